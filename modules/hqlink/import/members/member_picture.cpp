#include "modules/hqlink/import/members/member_picture.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/members/member_counts.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

namespace {

// What the merge compares of one member at head office, hashed.
struct pictured {
    bool known = true;           // false: written in a way the picture cannot follow; always merged
    std::uint64_t password = 0;  // of the trimmed password; 0 for none
    std::uint64_t data = 0;      // of the member data, as held
    std::uint64_t purchase = 0;  // of the last purchase's date, amount and assistant
    std::string zhgmrq;          // the last purchase's date, as held
};

struct member_picture {
    bool read = false;
    std::unordered_map<std::string, pictured> at;  // by trimmed member number
};

// FNV-1a over values each with its kind and length: a number is the same
// number whichever engine or column type holds it.
class hash {
  public:
    void add(const rt::value& v) {
        using t = rt::value_type;
        switch (v.type()) {
            case t::null:
                part('N', {});
                break;
            case t::string:
                part('S', v.string_or());
                break;
            case t::long_:
            case t::decimal:
            case t::double_:
                part('D', v.decimal_or().to_string());
                break;
            default:
                part('O', v.debug_string());
                break;
        }
    }
    void add_text(std::string_view s) { part('S', s); }
    std::uint64_t value() const { return h_ | 1; }  // never 0, which stands for none

  private:
    void part(char kind, std::string_view s) {
        bytes(std::string_view(&kind, 1));
        const std::string length = std::to_string(s.size()) + ":";
        bytes(length);
        bytes(s);
    }
    void bytes(std::string_view s) {
        for (unsigned char c : s) {
            h_ ^= c;
            h_ *= 1099511628211ull;
        }
    }
    std::uint64_t h_ = 1469598103934665603ull;
};

std::uint64_t password_hash(const rt::value& v) {
    const std::string p = trimmed(v);
    if (p.empty()) return 0;
    hash h;
    h.add_text(p);
    return h.value();
}

// The columns a picture is made of, in the order of the statements below:
// the number, the password, the member data, the last purchase.
constexpr std::size_t data_at = 2, purchase_at = data_at + member_data_columns.size();
constexpr const char* purchase_columns[] = {"zhgmrq", "zhxfje", "zhdgy"};

std::string picture_columns() {
    std::string s = "no, password";
    for (const char* c : member_data_columns) s += std::string(", ") + c;
    for (const char* c : purchase_columns) s += std::string(", ") + c;
    return s;
}

// A picture of a member from its items (by place, as picture_columns()).
template <class Item>
pictured picture_of(const Item& item) {
    pictured p;
    p.password = password_hash(item(1));
    hash data;
    for (std::size_t c = 0; c < member_data_columns.size(); ++c) data.add(item(data_at + c));
    p.data = data.value();
    hash purchase;
    for (std::size_t c = 0; c < 3; ++c) purchase.add(item(purchase_at + c));
    p.purchase = purchase.value();
    p.zhgmrq = item(purchase_at).string_or();
    return p;
}

bool read_picture(merge_frame& f, member_picture& picture, const std::string& failure) {
    picture.at.clear();
    auto cur = f.sqlca().open_cursor("SELECT " + picture_columns() + " FROM hy_member");
    if (!cur) return f.fail(failure + "\n" + f.sqlca().sqlerrtext);
    while (cur->fetch()) {
        const std::vector<rt::value>& row = cur->row();
        picture.at.insert_or_assign(trimmed(row[0]), picture_of([&row](std::size_t c) { return row[c]; }));
    }
    if (f.sqlca().sqlcode < 0) return f.fail(failure + "\n" + f.sqlca().sqlerrtext);
    picture.read = true;
    return true;
}

}  // namespace

bool members_to_merge(merge_frame& f, const member_counts& counts, std::vector<std::string>& numbers,
                      bool& every, const std::string& failure) {
    numbers.clear();
    every = false;
    const rt::dw::datastore& file = f.source();
    // Every column the tests read, or no telling the rows apart.
    for (const char* c : {"no", "password", "yfen", "ljxf", "name"})
        if (file.column_index(c) < 0) every = true;
    for (const char* c : member_data_columns)
        if (file.column_index(c) < 0) every = true;
    for (const char* c : purchase_columns)
        if (file.column_index(c) < 0) every = true;
    if (every || (counts.adds() && !counts.knows_every_member())) {
        every = true;
        return true;
    }
    auto& picture = f.kept_for_run<member_picture>("hy_member");
    if (!picture.read && !read_picture(f, picture, failure)) return false;

    auto cur = f.sqlca1().open_cursor("SELECT " + picture_columns() + ", yfen, ljxf FROM hy_member");
    if (!cur) return f.fail(failure + "\n" + f.sqlca1().sqlerrtext);
    const std::string& store = f.upload().ckdm;
    const std::string today = rt::today().yyyymmdd();
    const std::size_t figures_at = purchase_at + 3;
    while (cur->fetch()) {
        const std::vector<rt::value>& row = cur->row();
        const std::string no = trimmed(row[0]);
        const auto held = no.empty() ? picture.at.end() : picture.at.find(no);
        if (held == picture.at.end()) continue;  // head office has no such member: nothing changes
        const pictured& h = held->second;
        const auto changes = [&] {
            if (!h.known) return true;
            // A password of its own, other than head office's.
            const std::uint64_t password = password_hash(row[1]);
            if (password != 0 && h.password != 0 && password != h.password) return true;
            // The member data, from the member's own store, under a real name.
            const rt::value& name = row[data_at];
            if (trimmed(row[data_at + 7]) == store && !name.is_null() && name.string_or() != "无名") {
                hash data;
                for (std::size_t c = 0; c < member_data_columns.size(); ++c) data.add(row[data_at + c]);
                if (data.value() != h.data) return true;
            }
            // Today's last purchase, at least as recent as head office's.
            if (trimmed(row[purchase_at]) == today && row[purchase_at].string_or() >= h.zhgmrq) {
                hash purchase;
                for (std::size_t c = 0; c < 3; ++c) purchase.add(row[purchase_at + c]);
                if (purchase.value() != h.purchase) return true;
            }
            // Figures that moved since head office last added the count's.
            if (!counts.adds()) return false;
            const auto [yfen, ljxf] = counts.standing_at(no);
            return row[figures_at].decimal_or() != yfen || row[figures_at + 1].decimal_or() != ljxf;
        };
        if (changes()) numbers.push_back(row[0].string_or());
    }
    if (f.sqlca1().sqlcode < 0) return f.fail(failure + "\n" + f.sqlca1().sqlerrtext);
    return true;
}

void keep_members_pictured(merge_frame& f, const rt::dw::datastore& members) {
    auto& picture = f.kept_for_run<member_picture>("hy_member");
    if (!picture.read) return;
    std::vector<int> at;
    for (const std::string& c : [] {
             std::vector<std::string> names = {"no", "password"};
             for (const char* d : member_data_columns) names.emplace_back(d);
             for (const char* p : purchase_columns) names.emplace_back(p);
             return names;
         }())
        at.push_back(members.column_index(c));
    const bool whole = std::find(at.begin(), at.end(), -1) == at.end();
    std::vector<std::pair<std::string, pictured>> written;
    for (long r = 1; r <= members.row_count(); ++r) {
        if (members.get_row_status(r) != rt::dw::row_status::data_modified) continue;
        pictured p;
        if (whole)
            p = picture_of([&](std::size_t c) { return members.get_item(r, at[c]); });
        else
            p.known = false;
        written.emplace_back(trimmed(members.get_item(r, "no")), std::move(p));
    }
    if (written.empty()) return;
    f.after_commit([&picture, written = std::move(written)] {
        for (const auto& [no, p] : written) picture.at.insert_or_assign(no, p);
    });
}

}  // namespace hqlink
