// The list of notes: one line per note under the list's captions, the flag as
// a check box ticked for a note marked done, and the totals of pieces and
// trips under their columns.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/remove/dw/note_objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_note_brow(const note_kind& k) {
    rt::dw::dw_object d;
    d.name = k.brow_object;
    d.style = rt::dw::presentation::grid;
    d.columns = note_columns(k);
    std::string list;
    for (const auto& c : d.columns) list += (list.empty() ? "" : ", ") + c.name;
    d.select = "SELECT " + list + " FROM " + k.table;
    d.sort = k.number + " A";
    auto col = [&d](const std::string& n) -> rt::dw::column_def& { return *d.column(n); };
    col(k.flag).edit.kind = rt::dw::edit_kind::checkbox;
    col(k.flag).edit.codes = {{"", rt::value(0L)}, {"", rt::value(1L)}};
    const std::pair<const char*, int> shown[] = {{k.number.c_str(), 480},
                                                 {"ckdm", 200},
                                                 {"amount", 200},
                                                 {"sfmd", 480},
                                                 {"cs", 200},
                                                 {"riqi", 300},
                                                 {"times", 240},
                                                 {"jsr", 240},
                                                 {"czy", 240},
                                                 {"pos", 140},
                                                 {k.flag.c_str(), 240},
                                                 {k.person.c_str(), 240},
                                                 {k.person_date.c_str(), 300},
                                                 {k.person_time.c_str(), 300},
                                                 {k.transfer.c_str(), 480},
                                                 {"bz", 600}};
    base::side_by_side(d, shown);
    d.texts = {base::total_label("t_total", 9, 480)};
    d.computed = {base::column_total("compute_1", col("amount")), base::column_total("compute_2", col("cs"))};
    d.summary_height = 72;
    // A marking compares the flag and the marking's columns as read, so a note
    // that another computer marked meanwhile is not marked over.
    d.update = {.table = k.table, .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace remove_lib
