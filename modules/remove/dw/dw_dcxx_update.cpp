// The three transfer-out tables whole, every column updatable, for the
// transfer file and the page's delete.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "runtime/dw/registry.hpp"

namespace remove_lib {

namespace {

using base::long_column;
using base::money_column;
using base::text_column;
using base::whole_table;

}  // namespace

// Only the table name and the columns are given here; whole_table() makes the rest of the object
// from them. The row's own number stands first, as mxbh and bh do in the two objects below.
rt::dw::dw_object dw_dcdj_update() {
    return whole_table(
        "dw_dcdj_update", "kc_dcdj",
        {text_column("dcbh", 30), text_column("dcdh", 30), long_column("amount"), money_column("money"),
         text_column("dcrq", 30), text_column("jsr", 30), text_column("shy", 30), text_column("jsdh", 30),
         text_column("pos", 10), text_column("bz", 4099), money_column("jhje")});
}

// Repeats the names, order and lengths of dcsp_line_columns() without captions. The two lists are
// separate, so a new goods line column has to be added to both.
rt::dw::dw_object dw_dcsp_update() {
    return whole_table(base::names::dw_dcsp_update, "kc_dcsp",
                       {text_column("mxbh", 30), text_column("dcbh", 30), text_column("barcode", 30),
                        text_column("sphh", 30), text_column("name", 100), text_column("unit", 10),
                        text_column("brand", 30), long_column("amount"), money_column("money"),
                        text_column("bz", 4099), text_column("ckdm", 30), text_column("dcrq", 30)});
}

rt::dw::dw_object dw_dcmx_update() {
    std::vector<rt::dw::column_def> c = {
        text_column("bh", 30),   text_column("dcbh", 30),    text_column("dcrq", 30), text_column("mxbh", 30),
        text_column("ckdm", 30), text_column("barcode", 30), text_column("color", 20)};
    // The size columns follow the seven fixed ones, numbered from 1 up to and including
    // size_slot_count, with their names taken from slot().
    for (int n = 1; n <= base::size_slot_count; ++n) c.push_back(long_column(base::slot(n)));
    return whole_table(base::names::dw_dcmx_update, "kc_dcmx", std::move(c));
}

void register_dcsp_objects() {
    // The list is deduced as plain function pointers, so whatever is added must take no arguments
    // and return a dw_object.
    for (auto make : {dw_dcdj_add, dw_dcsp_add, dw_dcsp_spmx, dw_dcdj_update, dw_dcsp_update, dw_dcmx_update})
        rt::dw::register_object(make());
}

}  // namespace remove_lib
