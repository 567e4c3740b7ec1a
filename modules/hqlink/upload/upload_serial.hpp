// The upload serial of the store's database (sys_upxh, one row): the
// database's source, named by its first upload, and the serial of its last
// upload. Each upload raises it by one, committed before the file is
// packed, and carries it inside the signed file (its own sys_upxh), so that
// head office orders the uploads of a source by it, never by the clock. A
// file that is not delivered after all puts its serial back, unless another
// upload of the database raised it meanwhile; a file lost after delivery
// leaves its serial missing at head office, which says so and waits for it
// (or is told to go on).
#pragma once

#include <optional>
#include <string>

namespace rt::db {
class transaction;
}

namespace hqlink {

struct upload_serial {
    std::string source;
    long serial = 0;
};

// Raises the database's serial and commits it; nothing, with why, when that
// fails. A database without the table gets it.
std::optional<upload_serial> raise_upload_serial(rt::db::transaction& sqlca, const std::string& ckdm,
                                                 std::string& why);
// Puts a raised serial back: its file was not delivered.
void lower_upload_serial(rt::db::transaction& sqlca, const upload_serial& s);

}  // namespace hqlink
