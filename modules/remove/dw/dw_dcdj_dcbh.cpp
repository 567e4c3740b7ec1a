// The first step of a search for transfers out: the numbers of the documents,
// each once. The lines are joined to their headers from the header's side, so
// that a document without lines is found as long as no condition asks for a
// line's column.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/dcsp_brow_objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_dcdj_dcbh() {
    rt::dw::dw_object d;
    d.name = "dw_dcdj_dcbh";
    d.sort = "dcbh A";
    d.style = rt::dw::presentation::grid;
    d.select =
        "SELECT DISTINCT kc_dcdj.dcbh FROM kc_dcdj LEFT OUTER JOIN kc_dcsp ON kc_dcdj.dcbh = kc_dcsp.dcbh";
    d.columns = {base::text_column("dcbh", 30, "调出单号")};
    d.columns[0].db_name = "kc_dcdj.dcbh";
    d.columns[0].updatable = false;
    d.complete_layout();
    return d;
}

}  // namespace remove_lib
