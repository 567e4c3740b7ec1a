// The places list kc_sfmd: the grid of the places window, every column
// editable and written back by the place's position bh, and the list of
// places with their trips that the route fields of the notes drop down. Both
// read the places in the order of their positions.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/note_objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_sfmd_brow() {
    rt::dw::dw_object d;
    d.name = "dw_sfmd_brow";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT bh, sfmd, cs, bz FROM kc_sfmd ORDER BY bh";
    d.columns = {base::long_column("bh", "编号"), base::text_column("sfmd", 60, "始发地目的地"),
                 base::money_column("cs", "次数"), base::text_column("bz", 100, "备注")};
    d.column("bh")->key = true;
    const std::pair<const char*, int> shown[] = {{"bh", 180}, {"sfmd", 700}, {"cs", 260}, {"bz", 700}};
    base::side_by_side(d, shown, 9, true);
    d.update = {.table = "kc_sfmd", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_sfmd_list() {
    rt::dw::dw_object d;
    d.name = "dw_sfmd_list";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT sfmd, cs FROM kc_sfmd ORDER BY bh";
    d.columns = {base::text_column("sfmd", 60, "始发地目的地"), base::money_column("cs", "次数")};
    d.complete_layout();
    return d;
}

}  // namespace remove_lib
