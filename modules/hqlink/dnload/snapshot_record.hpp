// Head office's record of each snapshot it sends down: its number, which the
// snapshot carries in its sys_dnload row and the store's receive keeps, so
// that the store's uploads name the snapshot their member figures count from;
// and what it gave each member with a figure (sys_dnbh, hy_dnjf). The import
// takes a file's count and what it started from from this record, never
// from the file, and refuses a count head office never made.
//
// What a snapshot gave goes once it is kept_record_days old and no store's
// figures count from it any more (hy_upjs); its number stays, marked gone.
#pragma once

#include <string>

namespace rt::db {
class transaction;
}

namespace hqlink {

// Numbers the snapshot written on sqlca1 (committed there) and records it at
// head office in one unit of work on sqlca, committed, before the file
// leaves; `file` its name. "" when done, else why.
std::string record_snapshot(rt::db::transaction& sqlca, rt::db::transaction& sqlca1, const std::string& file);

}  // namespace hqlink
