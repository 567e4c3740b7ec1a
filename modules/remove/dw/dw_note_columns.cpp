// The columns of a note, shared by its form and its list.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/note_objects.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

using base::long_column;
using base::money_column;
using base::text_column;

// "hhmmss" shown as "hh:mm:ss", sliced as the text stands; nothing for an
// unset value.
void show_as_time(rt::dw::dw_object& d, const std::string& column) {
    // The index is taken now and captured by value, since the object passed in is a local of
    // note_columns() and is gone when the expression runs. It holds only while the columns keep
    // their order.
    const int c = d.column_index(column);
    d.column(column)->display_expr = [c](const rt::dw::row_view& r) {
        const std::string t(r.text(c));
        if (t.empty()) return t;
        // mid() counts from 1, so "093015" gives "09", "30" and "15", read as 09:30:15.
        return rt::left(t, 2) + ":" + rt::mid(t, 3, 2) + ":" + rt::right(t, 2);
    };
}

}  // namespace

// The object is only a holder that allows lookup by name; its columns alone are returned. The form
// and the list both build their SELECT from these names in this order, so a column added here must
// exist in the tables of both kinds of note.
std::vector<rt::dw::column_def> note_columns(const note_kind& k) {
    rt::dw::dw_object d;
    d.columns = {text_column(k.number, 30, k.number_caption),
                 text_column("ckdm", 30, "店号"),
                 long_column("amount", "件数"),
                 text_column("sfmd", 60, "始发地目的地"),
                 money_column("cs", "次数"),
                 text_column("jsr", 30, "经手人"),
                 text_column("czy", 30, "操作员"),
                 text_column("riqi", 30, "日期"),
                 text_column("times", 20, "时间"),
                 text_column("pos", 10, "POS"),
                 text_column("bz", 4099, "备注"),
                 text_column(k.transfer, 30, k.transfer_caption),
                 long_column(k.flag, k.flag_caption),
                 text_column(k.person, 30, k.person_caption),
                 text_column(k.person_date, 30, k.person_date_caption),
                 text_column(k.person_time, 30, k.person_time_caption)};
    d.column(k.number)->key = true;
    d.column("amount")->format = "#########";
    // Dates are kept as "yyyymmdd" and read yyyy-mm-dd.
    for (const std::string& date : {std::string("riqi"), k.person_date})
        d.column(date)->format = "yyyy-mm-dd";
    for (const std::string& time : {std::string("times"), k.person_time}) show_as_time(d, time);
    return d.columns;
}

void register_note_objects() {
    // Each kind of note gets its own form and list under the names it carries. The two sfmd
    // objects take no kind, so they are registered once, outside the loop.
    for (const note_kind* kind : {&pickup_note(), &arrival_note()}) {
        rt::dw::register_object(dw_note_add(*kind));
        rt::dw::register_object(dw_note_brow(*kind));
    }
    rt::dw::register_object(dw_sfmd_brow());
    rt::dw::register_object(dw_sfmd_list());
}

}  // namespace remove_lib
