#include "modules/hqlink/import/members/member_picture.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/members/member_counts.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"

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

bool read_picture(merge_frame& f, member_picture& picture, const std::string& failure) {
    picture.at.clear();
    picture.next = 0;
    auto cur = f.sqlca().open_cursor("SELECT " + picture_columns() + " FROM hy_member");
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
    // One picture a number (the last read, should trimming make two alike).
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
        const pictured* held = trimmed_no.empty() ? nullptr : picture.find(trimmed_no);
        if (!held) continue;  // head office has no such member: nothing changes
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
