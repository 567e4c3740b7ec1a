#include "modules/hqlink/import/members/member_picture.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "modules/base/functions/batched_read.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/members/member_counts.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/sql_text.hpp"

namespace hqlink {

namespace {

// What the merge compares of one member at head office, hashed.
struct pictured {
    std::string no;              // trimmed
    bool known = true;           // false: written in a way the picture cannot follow; always merged
    std::uint64_t password = 0;  // of the trimmed password; 0 for none
    std::uint64_t data = 0;      // of the member data, as held
    std::uint64_t purchase = 0;  // of the last purchase's date, amount and assistant
    std::string zhgmrq;          // the last purchase's date, as held
};

// Head office's members by trimmed number, in order: a file lists its
// members in an order of its own, mostly the number's, so that a look-up
// first tries the member after the one found last.
struct member_picture {
    bool read = false;
    std::vector<pictured> at;
    std::size_t next = 0;

    const pictured* find(std::string_view no) {
        if (next < at.size() && at[next].no == no) return &at[next++];
        const auto it = std::lower_bound(at.begin(), at.end(), no,
                                         [](const pictured& p, std::string_view n) { return p.no < n; });
        if (it == at.end() || it->no != no) return nullptr;
        next = std::size_t(it - at.begin()) + 1;
        return &*it;
    }
    void put(pictured p) {
        const auto it = std::lower_bound(at.begin(), at.end(), p.no,
                                         [](const pictured& q, const std::string& n) { return q.no < n; });
        if (it != at.end() && it->no == p.no)
            *it = std::move(p);
        else
            at.insert(it, std::move(p));
    }
};

// A column of the current row read where it stands: its text (as
// value::string_or() gives it) and its amount (as value::decimal_or()).
std::string_view text_of(const rt::db::field& v, std::string& spare) {
    if (v.type == rt::value_type::string) return v.text;
    if (v.type == rt::value_type::null) return {};
    spare = v.to_value().string_or();
    return spare;
}
rt::decimal amount_of(const rt::db::field& v) {
    if (v.type == rt::value_type::decimal) return rt::decimal::from_units(v.whole);
    if (v.type == rt::value_type::null) return {};
    return v.to_value().decimal_or();
}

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
    // The same as add(f.to_value()), a text without copying it.
    void add(const rt::db::field& f) {
        if (f.type == rt::value_type::string)
            part('S', f.text);
        else if (f.type == rt::value_type::null)
            part('N', {});
        else
            add(f.to_value());
    }
    void add_text(std::string_view s) { part('S', s); }
    std::uint64_t value() const { return h_ | 1; }  // never 0, which stands for none

  private:
    void part(char kind, std::string_view s) {
        byte(static_cast<unsigned char>(kind));
        char length[24];
        const int n = std::snprintf(length, sizeof length, "%zu:", s.size());
        bytes(std::string_view(length, std::size_t(n)));
        bytes(s);
    }
    void byte(unsigned char c) {
        h_ ^= c;
        h_ *= 1099511628211ull;
    }
    void bytes(std::string_view s) {
        for (unsigned char c : s) byte(c);
    }
    std::uint64_t h_ = 1469598103934665603ull;
};

std::uint64_t text_hash(std::string_view trimmed_text) {
    if (trimmed_text.empty()) return 0;
    hash h;
    h.add_text(trimmed_text);
    return h.value();
}
std::uint64_t password_hash(const rt::value& v) {
    return text_hash(trimmed(v));
}
std::uint64_t password_hash(const rt::db::field& f, std::string& spare) {
    return text_hash(rt::trim_view(text_of(f, spare)));
}

// The columns a picture is made of, in the order of the statements below:
// the number, the password, the member data, the last purchase.
constexpr std::size_t data_at = 2, purchase_at = data_at + member_data_columns.size(),
                      picture_width = purchase_at + 3;
constexpr const char* purchase_columns[] = {"zhgmrq", "zhxfje", "zhdgy"};

std::string picture_columns() {
    std::string s = "no, password";
    for (const char* c : member_data_columns) s += std::string(", ") + c;
    for (const char* c : purchase_columns) s += std::string(", ") + c;
    return s;
}

// The hashes of a member's data and last purchase from its items (by place,
// as picture_columns()).
template <class Item>
std::uint64_t data_hash(const Item& item) {
    hash data;
    for (std::size_t c = 0; c < member_data_columns.size(); ++c) data.add(item(data_at + c));
    return data.value();
}
template <class Item>
std::uint64_t purchase_hash(const Item& item) {
    hash purchase;
    for (std::size_t c = 0; c < 3; ++c) purchase.add(item(purchase_at + c));
    return purchase.value();
}

// Adds to the picture the members that a statement reads (picture_columns()).
bool add_pictures(merge_frame& f, member_picture& picture, const std::string& sql,
                  std::span<const rt::value> params, const std::string& failure) {
    auto cur = f.sqlca().open_cursor(sql, params);
    if (!cur) return f.fail(failure + "\n" + f.sqlca().sqlerrtext);
    std::array<rt::db::field, picture_width> row;
    std::string spare;
    const auto item = [&row](std::size_t c) -> const rt::db::field& { return row[c]; };
    while (cur->fetch()) {
        for (std::size_t c = 0; c < row.size(); ++c) cur->read(c, row[c]);
        pictured p;
        p.no = std::string(rt::trim_view(text_of(row[0], spare)));
        p.password = password_hash(row[1], spare);
        p.data = data_hash(item);
        p.purchase = purchase_hash(item);
        p.zhgmrq = std::string(text_of(row[purchase_at], spare));
        picture.at.push_back(std::move(p));
    }
    if (f.sqlca().sqlcode < 0) return f.fail(failure + "\n" + f.sqlca().sqlerrtext);
    return true;
}

// In the number's order, one picture a number (the last read, should
// trimming make two alike).
void put_in_order(member_picture& picture) {
    std::stable_sort(picture.at.begin(), picture.at.end(),
                     [](const pictured& a, const pictured& b) { return a.no < b.no; });
    std::vector<pictured> once;
    once.reserve(picture.at.size());
    for (pictured& p : picture.at) {
        if (!once.empty() && once.back().no == p.no)
            once.back() = std::move(p);
        else
            once.push_back(std::move(p));
    }
    picture.at = std::move(once);
    picture.next = 0;
}

// Every member of head office, once a run.
bool read_picture(merge_frame& f, member_picture& picture, const std::string& failure) {
    picture.at.clear();
    if (!add_pictures(f, picture, "SELECT " + picture_columns() + " FROM hy_member", {}, failure))
        return false;
    put_in_order(picture);
    picture.read = true;
    return true;
}

// A file that lists this many members or fewer (the members a store touched
// in a day) has them looked up at head office by number; one that lists more
// (a whole member list) is compared with the picture of every member.
constexpr std::size_t members_looked_up = 4 * base::values_per_read;

// How many members a file lists, against members_looked_up.
enum class file_list { few, many, unread };

// The file's trimmed member numbers, each once, when it lists few.
file_list few_numbers(merge_frame& f, std::vector<rt::value>& numbers) {
    numbers.clear();
    auto cur = f.sqlca1().open_cursor("SELECT no FROM hy_member");
    if (!cur) return file_list::unread;
    std::vector<std::string> seen;
    rt::db::field no;
    std::string spare;
    while (cur->fetch()) {
        cur->read(0, no);
        const std::string_view trimmed_no = rt::trim_view(text_of(no, spare));
        if (trimmed_no.empty()) continue;
        if (seen.size() == members_looked_up) return file_list::many;
        seen.emplace_back(trimmed_no);
    }
    if (f.sqlca1().sqlcode < 0) return file_list::unread;
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    numbers.reserve(seen.size());
    for (std::string& s : seen) numbers.emplace_back(std::move(s));
    return file_list::few;
}

// The pictures of the members named, values_per_read numbers a statement.
bool read_pictures_of(merge_frame& f, const std::vector<rt::value>& numbers, member_picture& picture,
                      const std::string& failure) {
    const std::span<const rt::value> all(numbers);
    for (std::size_t at = 0; at < all.size(); at += base::values_per_read) {
        const auto batch = all.subspan(at, std::min(base::values_per_read, all.size() - at));
        const std::string sql = "SELECT " + picture_columns() + " FROM hy_member WHERE " +
                                rt::dw::in_list_condition("no", batch.size());
        if (!add_pictures(f, picture, sql, batch, failure)) return false;
    }
    put_in_order(picture);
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
    // Head office's picture of every member once a run serves a whole list;
    // a file of the day's members looks up only those, so that its cost
    // follows what the store did, not the size of the chain. A member such a
    // look-up does not find is merged as before the pictures (the merge
    // itself tells whether head office holds it).
    auto& whole = f.kept_for_run<member_picture>("hy_member");
    member_picture some;
    bool looked_up = false;
    if (!whole.read) {
        std::vector<rt::value> few;
        switch (few_numbers(f, few)) {
            case file_list::few:
                if (!read_pictures_of(f, few, some, failure)) return false;
                looked_up = true;
                break;
            case file_list::many:
                if (!read_picture(f, whole, failure)) return false;
                break;
            case file_list::unread:
                return f.fail(failure + "\n" + f.sqlca1().sqlerrtext);
        }
    }
    member_picture& picture = looked_up ? some : whole;

    // Each row's columns are read where they stand, and only those its tests
    // come to: most members of a whole list are tested by their number,
    // password and figures alone.
    auto cur = f.sqlca1().open_cursor("SELECT " + picture_columns() + ", yfen, ljxf FROM hy_member");
    if (!cur) return f.fail(failure + "\n" + f.sqlca1().sqlerrtext);
    const std::string& store = f.upload().ckdm;
    const std::string today = rt::today().yyyymmdd();
    constexpr std::size_t figures_at = picture_width;
    std::array<rt::db::field, picture_width + 2> row;
    std::string spare, no_spare, no;
    const auto item = [&row](std::size_t c) -> const rt::db::field& { return row[c]; };
    picture.next = 0;
    while (cur->fetch()) {
        cur->read(0, row[0]);
        const std::string_view trimmed_no = rt::trim_view(text_of(row[0], no_spare));
        if (trimmed_no.empty()) continue;
        const pictured* held = picture.find(trimmed_no);
        if (!held) {
            // Head office has no such member: nothing changes (unless its
            // number was only looked up).
            if (looked_up) numbers.emplace_back(text_of(row[0], no_spare));
            continue;
        }
        const pictured& h = *held;
        const auto changes = [&] {
            if (!h.known) return true;
            // A password of its own, other than head office's.
            cur->read(1, row[1]);
            const std::uint64_t password = password_hash(row[1], spare);
            if (password != 0 && h.password != 0 && password != h.password) return true;
            // The member data, from the member's own store, under a real name.
            cur->read(data_at + 7, row[data_at + 7]);
            if (rt::trim_view(text_of(row[data_at + 7], spare)) == store) {
                cur->read(data_at, row[data_at]);
                const rt::db::field& name = row[data_at];
                if (name.type != rt::value_type::null && text_of(name, spare) != "无名") {
                    for (std::size_t c = data_at + 1; c < purchase_at; ++c) cur->read(c, row[c]);
                    if (data_hash(item) != h.data) return true;
                }
            }
            // Today's last purchase, at least as recent as head office's.
            cur->read(purchase_at, row[purchase_at]);
            if (rt::trim_view(text_of(row[purchase_at], spare)) == today &&
                text_of(row[purchase_at], spare) >= h.zhgmrq) {
                for (std::size_t c = purchase_at + 1; c < picture_width; ++c) cur->read(c, row[c]);
                if (purchase_hash(item) != h.purchase) return true;
            }
            // Figures that moved since head office last added the count's.
            if (!counts.adds()) return false;
            cur->read(figures_at, row[figures_at]);
            cur->read(figures_at + 1, row[figures_at + 1]);
            no.assign(trimmed_no);
            const auto [yfen, ljxf] = counts.standing_at(no);
            return amount_of(row[figures_at]) != yfen || amount_of(row[figures_at + 1]) != ljxf;
        };
        if (changes()) numbers.emplace_back(text_of(row[0], no_spare));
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
    std::vector<pictured> written;
    for (long r = 1; r <= members.row_count(); ++r) {
        if (members.get_row_status(r) != rt::dw::row_status::data_modified) continue;
        pictured p;
        if (whole) {
            const auto item = [&](std::size_t c) { return members.get_item(r, at[c]); };
            p.password = password_hash(item(1));
            p.data = data_hash(item);
            p.purchase = purchase_hash(item);
            p.zhgmrq = item(purchase_at).string_or();
        } else {
            p.known = false;
        }
        p.no = trimmed(members.get_item(r, "no"));
        written.push_back(std::move(p));
    }
    if (written.empty()) return;
    f.after_commit([&picture, written = std::move(written)]() mutable {
        for (pictured& p : written) picture.put(std::move(p));
    });
}

}  // namespace hqlink
