/*
 * Builds a grid of two columns, 200 and 1500 wide, that reads from no table, and enters it in the
 * registry, which must happen before anything looks it up by name.
 */
#include "modules/hqlink/import/dw/objects.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/dw/registry.hpp"

namespace hqlink::dw {

using base::long_column;
using base::text_column;

rt::dw::dw_object dw_files_list() {
    rt::dw::dw_object d;
    d.name = "dw_files_list";
    d.style = rt::dw::presentation::grid;
    d.columns = {long_column("bh", "编号"), text_column("filename", 200, "文  件")};
    const int widths[] = {200, 1500};
    base::side_by_side(d, widths);
    d.complete_layout();
    return d;
}

void register_import_objects() {
    rt::dw::register_object(dw_files_list());
}

}  // namespace hqlink::dw
