// The password step that the member and user merges share. Keeping: each
// uploaded row whose password differs from head office's (both present,
// blanks trimmed) is appended to the window's list dw_pwd with whose it is
// (a member number or a user name) and the uploading store. Writing: after
// the run's last file, whatever became of that file, every kept row of a
// kind is written to its own table in one unit of work per table, the last
// row of a member or user deciding. Passwords go as stored (salted hashes)
// and are never shown or logged. dw_pwd is never emptied while the window
// is open, so a later run writes the earlier runs' rows again first.
#pragma once

#include <functional>
#include <string>

#include "modules/hqlink/import/driver/merge_frame.hpp"

namespace hqlink {

enum class password_owner { member, user };

// Keeps the differing passwords of the file's rows (source(): `key`,
// `password`); `at` gives the row of target() (loaded by the merge) of a
// key, 0 for none or for a row the upload may not change.
void keep_passwords(merge_frame& f, password_owner who, const std::string& key,
                    const std::function<long(const std::string&)>& at);

// Writes the kept passwords: members to hy_member by `no` ("会员数据库更新失败!!!"
// on failure), users to sys_user by `username`, a user only while head
// office still has that user at the store whose upload the password came in
// ("用户数据库更新失败!!!").
void write_kept_passwords(rt::db::transaction& sqlca, rt::dw::datastore& dw_pwd);

// Login names compare as the key column does: without regard to the case of
// letters.
std::string user_key(const std::string& username);

}  // namespace hqlink
