/*
 * Carries changed passwords from an upload's rows into head office's rows of the same key.
 * take_passwords() first gathers the differences, then writes them to target(); saving is left to
 * the calling merge.
 */
#include "modules/hqlink/import/driver/password_step.hpp"

#include <utility>
#include <vector>

#include "runtime/core/text.hpp"

namespace hqlink {

// " Anna " gives "anna". take_passwords() hands `at` the name trimmed but with its case kept, so a
// lookup that ignores case must apply this itself.
std::string user_key(const std::string& username) {
    return rt::lower(rt::trim(username));
}

void take_passwords(merge_frame& f, const std::string& key, const std::function<long(const std::string&)>& at,
                    const std::string& failure) {
    if (f.failed()) return;
    rt::dw::datastore& dw_3 = f.source();
    rt::dw::datastore& dw_4 = f.target();
    if (dw_3.column_index(key) < 0 || dw_3.column_index("password") < 0 || dw_4.column_index("password") < 0)
        return;
    // Compared with head office's passwords as read, then written.
    std::vector<std::pair<long, std::string>> taken;
    for (long r = 1; r <= dw_3.row_count(); ++r) {
        const std::string name = trimmed(dw_3.get_item(r, key));
        const std::string pwd = trimmed(dw_3.get_item(r, "password"));
        // A newer upload of the store brought its passwords already.
        if (name.empty() || f.overtaken(r)) continue;
        const long row = at(name);
        if (row == 0) continue;
        const std::string held = trimmed(dw_4.get_item(row, "password", rt::dw::buffer::primary, true));
        if (pwd.empty() || held.empty() || pwd == held) continue;
        taken.emplace_back(row, pwd);
    }
    // Written in file order: where two passwords were gathered for one row, "a" then "b" leaves
    // "b".
    for (const auto& [row, pwd] : taken)
        if (dw_4.set_item(row, "password", rt::value(pwd)) != 1)
            f.fail(failure + "\npassword: " + dw_4.last_error());
}

}  // namespace hqlink
