// The uploads head office fetched into Dnload and has not wholly imported
// yet (sys_upfile, by file name): a file the import cut short, refused or
// never reached is listed again by the next fetch, of whatever day, until
// it is wholly in (or found imported), by whichever computer fetched it. Each change is
// its own unit of work on sqlca, between the files of a run.
#pragma once

#include <string>
#include <vector>

namespace rt::db {
class transaction;
}

namespace hqlink {

class waiting_uploads {
  public:
    waiting_uploads(rt::db::transaction& sqlca, const std::string& dnload);

    // The waiting files that lie in this computer's Dnload, by name (a
    // store's days in order, a later upload of a day after the earlier). A
    // record of a file not there may be another computer's, whose Dnload
    // holds it: it stays, until it is wholly in or kept_record_days old.
    std::vector<std::string> files();
    // A file fetched into Dnload for store `ckdm`.
    void add(const std::string& path, const std::string& ckdm);
    // A file wholly in: no longer waiting.
    void done(const std::string& path);

    // What failed of the above, one line each, for the end page: a file
    // whose record could not be written or read is not listed by the next
    // fetch from the record (only when the server still has it), one whose
    // record could not be removed is listed again, found imported.
    const std::vector<std::string>& failures() const { return failures_; }

  private:
    // The file's name when it lies in Dnload, else "".
    std::string name_in_dnload(const std::string& path) const;
    void run(const std::string& sql, const std::vector<std::string>& params, const std::string& what);
    void failed(const std::string& what);

    rt::db::transaction& sqlca_;
    std::string dnload_;
    std::vector<std::string> failures_;
};

}  // namespace hqlink
