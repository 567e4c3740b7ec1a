// Two head-office computers may import the same night's files at once: they
// share the night store by store. Before a store's file is taken in, this
// computer claims the store: a lock of the database server's (held by this
// connection, so that it goes with the connection, whatever ends it), and a
// row of sys_updr saying who holds it since when. A file of a store another
// computer holds is passed over here (named on the end page, with who and
// since when) and taken in there: so no file is imported by two computers
// at once, and a store's files go in one after the other. The row only
// informs: a row left by a computer that stopped holds nothing back.
//
// The tables whose rows the files of several stores change (members and
// their cards, accounts, credit accounts, messages) are merged by one
// computer at a time (lock_shared_rows(), for the table's unit of work), so
// that neither finds a row changed under it.
//
// On an engine without such locks (SQLite, whose database one program folder
// uses, and that folder's exchange lock one import at a time) every claim
// is granted and nothing is written.
#pragma once

#include <string>
#include <vector>

namespace rt::db {
class transaction;
}

namespace hqlink {

class store_claims {
  public:
    // `computer`: how the end pages of the others name this one.
    store_claims(rt::db::transaction& sqlca, std::string computer);
    ~store_claims();
    store_claims(const store_claims&) = delete;
    store_claims& operator=(const store_claims&) = delete;

    enum class outcome { claimed, held_elsewhere, failed };
    // Claims the store for this computer (its own unit of work). Held by
    // another: `holder` names it and since when. Failed: error().
    outcome claim(const std::string& ckdm, std::string& holder);
    // Lets the store go (its own unit of work).
    void release(const std::string& ckdm);

    // Waits, inside the unit of work open on sqlca, until no other computer
    // merges a table of shared rows, and holds that until the unit ends.
    // False with error().
    bool lock_shared_rows();

    const std::string& error() const { return error_; }

    // "<host> POS <nn>": this computer, as the others name it.
    static std::string this_computer();

  private:
    rt::db::transaction& sqlca_;
    std::string computer_;
    std::vector<std::string> held_;
    std::string error_;
};

}  // namespace hqlink
