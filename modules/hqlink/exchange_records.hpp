// What the exchange's own records share (schema/exchange_records.cpp lists
// them): how long head office keeps the records a late file may still need,
// and the name of something the exchange makes once and must tell from
// every other of its kind at any site.
#pragma once

#include <string>

namespace rt::db {
class transaction;
}

namespace hqlink {

// Days head office keeps what a late store file may still need: the member
// figures of a store's count after the first file of a newer count came in,
// what a snapshot gave its members after it was made (while no store counts
// from it any more), and the record of a refused file.
inline constexpr int kept_record_days = 90;

// The moment it was made and a random part, "yyyymmddhhmmss-xxxxxxxx" (23
// characters): it names the head-office snapshots, the receives of a store
// before head office numbered its snapshots, and the sources of the upload
// serials (the databases that upload).
std::string exchange_stamp();

// Gives a head-office database made before the exchange's records were
// declared the tables of them it lacks (the import and the send-down
// write them); false when they cannot be made. Ends sqlca's unit of work.
bool head_office_records(rt::db::transaction& sqlca);

}  // namespace hqlink
