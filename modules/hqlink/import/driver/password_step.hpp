// The password step that the member and user merges share: each uploaded
// row whose password differs from head office's (both present, blanks
// trimmed) gives head office's row the uploaded password, in the merge's own
// unit of work, which records its table: a password is in exactly when its
// table is, whatever stops the import, and a later file of the run decides
// between stores. Passwords go as stored (salted hashes) and are never shown
// or logged.
#pragma once

#include <functional>
#include <string>

#include "modules/hqlink/import/driver/merge_frame.hpp"

namespace hqlink {

// Takes the differing passwords of the file's rows (source(): `key`,
// `password`) into target() (loaded by the merge, saved by it); `at` gives
// the row of target() of a key, 0 for none or for a row the upload may not
// change. The last row of a key in the file decides; a password that does
// not fit fails the table with `failure`.
void take_passwords(merge_frame& f, const std::string& key, const std::function<long(const std::string&)>& at,
                    const std::string& failure);

// Login names compare as the key column does: without regard to the case of
// letters.
std::string user_key(const std::string& username);

}  // namespace hqlink
