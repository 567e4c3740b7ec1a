// Which members of a store's file the member merge has anything to do with.
// A file may carry the chain's whole member list (a store whose database
// holds no record of what its last receive gave carries every member), of
// which the store changed a few: head office reads and writes only the
// members whose file row changes something there (a password, the member
// data of the member's own store, today's last purchase, or figures that
// moved since head office last added them), so that a file costs what the
// store did, not the size of the chain.
//
// To tell them without reading head office's members for each file, the
// run keeps a picture of them (a hash of what the merge compares, by
// member number), read once on the first file and kept in step with what
// the merges write; the figures come from the count's own records
// (member_counts). A member the picture says nothing new of is left out;
// one it cannot judge (a file without a column the tests read) is merged as
// before. A picture grown stale by another computer's or a clerk's change
// only takes a member in that changes nothing, or leaves out one whose file
// row is what head office held before that change.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/datastore.hpp"

namespace hqlink {

class merge_frame;
class member_counts;

// The numbers, as the file holds them, of the file's members the merge may
// change something by; `every` when the file's rows cannot be told apart so
// (it lacks a column the tests read). False fails the table with `failure`.
bool members_to_merge(merge_frame& f, const member_counts& counts, std::vector<std::string>& numbers,
                      bool& every, const std::string& failure);

// Keeps the run's picture in step with the rows of `members` (head office's,
// as saved) once the table's unit of work is committed.
void keep_members_pictured(merge_frame& f, const rt::dw::datastore& members);

}  // namespace hqlink
