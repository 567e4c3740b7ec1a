// What the three objects share: the seventeen columns of sys_message with
// their types and code tables, and the display of dates and times.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/message/dw/objects.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"

namespace message_lib {

std::string shown_date(const std::string& d) {
    if (d.empty()) return {};
    return rt::dashed_day(d);
}

std::string shown_time(const std::string& t) {
    if (t.empty()) return {};
    // Cut by position, with mid counting from 1: "093015" gives "09", "30" and "15", shown as
    // 09:30:15.
    return rt::left(t, 2) + ":" + rt::mid(t, 3, 2) + ":" + rt::right(t, 2);
}

namespace {

// Finds the definition by name: first the two yes/no flags, then the reply state, then the table
// of text columns. long_text sets the width of nr and bz alone, which is how the list and the
// forms differ.
rt::dw::column_def message_column(const std::string& name, int long_text) {
    using base::long_column;
    using base::text_column;
    const std::vector<std::pair<std::string, rt::value>> yes_no = {{"是", 1L}, {"否", 0L}};
    if (name == "at" || name == "sfhf") {
        // An empty header goes to the columns the users do not see, such as at, which the list
        // hides and the forms do not place.
        rt::dw::column_def c = long_column(name, name == "sfhf" ? "是否需要回复" : "");
        c.edit.kind = rt::dw::edit_kind::radio_buttons;
        c.edit.codes = yes_no;
        return c;
    }
    if (name == "hfzt") {
        rt::dw::column_def c = long_column(name, "回复状态");
        c.edit.kind = rt::dw::edit_kind::ddlb;
        c.edit.codes = {{"已回复", 1L}, {"未回复", 0L}};
        return c;
    }
    struct text_spec {
        const char* name;
        int length;
        const char* header;
    };
    for (const text_spec& t :
         {text_spec{"bh", 30, ""}, text_spec{"sjr", 40, "收件人"}, text_spec{"fjr", 40, "发件人"},
          text_spec{"zt", 40, "主题"}, text_spec{"nr", long_text, "内容"}, text_spec{"rq", 30, "日期"},
          text_spec{"sj", 30, "时间"}, text_spec{"tag", 30, ""}, text_spec{"zrr", 30, "指定责任人"},
          text_spec{"hfqx", 30, "回复期限"}, text_spec{"hfrq", 30, "回复日期"},
          text_spec{"hfsj", 30, "回复时间"}, text_spec{"bz", long_text, "备注"}, text_spec{"obh", 30, ""}})
        if (name == t.name) {
            rt::dw::column_def c = text_column(name, t.length, t.header);
            // bh is the sole key, and the objects update with key_only, so a changed row is found
            // again by its bh alone.
            c.key = name == "bh";
            return c;
        }
    // A name outside the table still becomes a text column, of length 0, and also enters the
    // SELECT list; a new column of sys_message therefore needs its entry above.
    return text_column(name, 0);
}

}  // namespace

message_select message_columns(std::initializer_list<const char*> order, int long_text) {
    message_select out;
    for (const char* name : order) {
        // The select list and the columns grow in the same loop, so the n-th column describes the
        // n-th selected item. For bh and sjr the text becomes "SELECT bh, sjr FROM sys_message",
        // to which the compose form appends its WHERE.
        out.select += (out.select.empty() ? "SELECT " : ", ") + std::string(name);
        out.columns.push_back(message_column(name, long_text));
    }
    out.select += " FROM sys_message";
    // Dates and times as the users read them; the items keep the stored text.
    for (std::size_t i = 0; i < out.columns.size(); ++i) {
        // The position is captured by value because the expressions outlive this loop and the
        // columns are moved into the object later. Inserting or reordering columns afterwards
        // would make them read another item.
        const int at = int(i);
        const std::string& n = out.columns[i].name;
        if (n == "rq" || n == "hfqx" || n == "hfrq") {
            out.columns[i].display_expr = [at](const rt::dw::row_view& r) {
                return r.is_null(at) ? std::string() : shown_date(std::string(r.text(at)));
            };
            // Typed as it shows, kept as yyyymmdd.
            out.columns[i].edit.date_text = true;
        } else if (n == "sj" || n == "hfsj")
            out.columns[i].display_expr = [at](const rt::dw::row_view& r) {
                return r.is_null(at) ? std::string() : shown_time(std::string(r.text(at)));
            };
    }
    return out;
}

void place_fields(rt::dw::dw_object& d, std::span<const form_field> fields) {
    // Hiding comes first, so a column that is missing from fields stays off the form while
    // remaining in the SELECT and in the row.
    for (auto& c : d.columns) c.visible = false;
    for (const form_field& f : fields) {
        // Each field must name a column the object already has, so the columns have to be in d
        // before this call. The label given here replaces the header from message_column.
        rt::dw::column_def& c = *d.column(f.name);
        c.visible = true;
        c.header = f.label;
        c.box = {.band = rt::dw::band::detail, .x = f.x, .y = f.y, .width = f.width, .height = f.height};
        c.tab_order = f.tab;
        c.edit.limit = f.limit;
    }
}

void colour_deadline(rt::dw::dw_object& d) {
    const int sfhf = d.column_index("sfhf");
    d.column("hfqx")->background_expr = [sfhf](const rt::dw::row_view& r) -> std::int32_t {
        // A null flag counts as 0 and gives grey. The colour holds red in the lowest byte, so the
        // grey is red 218, green 208, blue 200.
        return r.get(sfhf).long_or(0) == 1 ? 0xffffff : 218 + 256 * 208 + 65536 * 200;
    };
}

void register_objects() {
    for (auto make : {dw_message_send, dw_message_brow, dw_message_display}) rt::dw::register_object(make());
}

}  // namespace message_lib
