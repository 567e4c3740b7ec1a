// The store side of receiving the head-office snapshot: the store's own rows
// carried into the snapshot, and the snapshot put in the place of the store's
// database file.
//
// The only place where a running program replaces its own database, so it is
// built that a complete database stands under the store's file name at every
// moment: the new database is written beside the old one, checked, the old
// one kept as a backup, and the new one renamed over it; any failure leaves
// the old database in use. Nobody else may have the file open meanwhile (the
// point-of-sale program on the same folder would go on writing into the old
// file): the run holds the file in sole use from before the store's rows are
// read until sqlca is connected to the new file.
//
//   store_replacement r(sqlca, sqlca1, x);     // sqlca1 on the snapshot
//   if (!r.take_sole_use()) refuse(r.error());  // nothing has changed
//   if (!r.keep_store_rows(ll_user)) ...        // snapshot rolled back
//   if (!r.replace()) ...                       // the old database in use
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "modules/base/exchange/exchange_file.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

class store_replacement {
  public:
    // The stages in the order they run; at_stage sees each before it runs.
    enum class stage {
        company,    // the company rows
        terminals,  // the terminal rows
        users,      // the user rows
        records,    // the record of imported transfer files
        options,    // the settings of the store's own devices (all its settings when none came)
        menu,       // the store's menu, when none came
        keys,       // the stores' registered keys the store knew, when none came
        update,     // the kept rows written into the snapshot and committed
        new_file,   // the snapshot copied beside the store's database
        check,      // the new file checked
        journal,    // the old database's journals
        backup,     // the old database kept as a backup
        swap,       // the new file renamed over the old one
        reconnect,  // sqlca connected to the new database
    };

    // The store's database file that sqlca works on, when it may be replaced:
    // only the standalone mode (DBMS "ODBC" on a data source of the program
    // folder) is a file of this computer. "" and the path, or what stands in
    // the way, for the user.
    static std::string replaceable(const rt::db::transaction& sqlca, std::string& path);

    // The tables that the snapshot must hold before anything is done with it.
    static base::exchange_layout snapshot_layout();

    // Deletes what a receive killed part-way left beside the store's
    // database that sqlca is connected to: the new database not yet renamed
    // over it and the half-written copies of it. Only while sqlca holds the
    // file, so that no replacement can be running (it needs sole use).
    static void clear_killed_run(const rt::db::transaction& sqlca);

    store_replacement(rt::db::transaction& sqlca, rt::db::transaction& sqlca1, base::exchange_file& x);
    ~store_replacement();
    store_replacement(const store_replacement&) = delete;
    store_replacement& operator=(const store_replacement&) = delete;

    // Sole use of the store's database file; false when another connection,
    // of this program or another, has it open, or sqlca's database cannot be
    // replaced.
    bool take_sole_use();

    // Carries the store's company row, terminals, record of imported files,
    // the settings of its own devices and, when `ll_user` is 1, its users
    // into the snapshot (the snapshot's own rows of all but the users give
    // way), and its settings and menu when the snapshot brings none; commits,
    // marks the snapshot as imported and disconnects sqlca1. A store-side
    // read that fails stops before the snapshot is touched; a failed write
    // rolls the snapshot back.
    bool keep_store_rows(long ll_user);

    // Puts the snapshot in the place of the store's database and connects
    // sqlca to it; the old database stays as a backup beside it, the last
    // kept_backups of them. On failure the old database is back in place and
    // sqlca connected to it (error() says so when even that failed).
    bool replace();

    // How many backups of the store's database a receive leaves.
    static constexpr std::size_t kept_backups = 3;

    // The text for the user of the first failure.
    const std::string& error() const { return error_; }

    // Told the progress bar's position and the status line as the run goes.
    std::function<void(int, const std::string&)> on_progress;
    // Called before each stage; false makes that stage fail. For the tests,
    // which also stop the program there to see what a crash leaves.
    std::function<bool(stage)> at_stage;

  private:
    bool fail(std::string text);
    bool enter(stage s);
    void progress(int position, const std::string& status);
    bool carry(stage s, const char* dataobject, bool retrieve_snapshot, bool take_store_rows,
               const char* failure_text);
    bool snapshot_holds(const char* table, bool& holds);
    bool carry_settings();
    bool carry_keys();
    bool ensure_site_tables();
    void prune_backups();
    bool write_snapshot();
    bool read_upload_serial();
    bool record_receive();
    bool new_file_checked();
    bool back_to_old(const std::string& why);

    rt::db::transaction& sqlca_;
    rt::db::transaction& sqlca1_;
    base::exchange_file& x_;
    std::string path_;      // the store's database file
    std::string new_path_;  // the new database beside it
    std::string backup_;
    std::string store_code_;  // the store's own company row
    std::unique_ptr<rt::db::sole_use> hold_;
    struct kept;
    std::unique_ptr<kept> kept_;
    std::string error_;
};

}  // namespace hqlink
