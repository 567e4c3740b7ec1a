// The goods lines of warehouse transfers (kc_tbsp), laid out like the list,
// with the quantity and amount totals of the lines in view. No condition of
// its own: the page adds the transfer's number, bound, for each retrieve.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/remove/dw/brow_objects.hpp"
#include "runtime/dw/datastore.hpp"

namespace remove_lib {

rt::dw::dw_object dw_tbsp_brow() {
    rt::dw::dw_object d;
    d.name = "dw_tbsp_brow";
    d.sort = "mxbh A";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT mxbh, sphh, barcode, name, brand, unit, tbsl, price, tbje, bz, tbbh FROM kc_tbsp";
    d.columns = {base::text_column("mxbh", 30, "明细编号"),    base::text_column("sphh", 30, "商品货号"),
                 base::text_column("barcode", 30, "条 形 码"), base::text_column("name", 100, "商品名称"),
                 base::text_column("brand", 30, "品牌"),       base::text_column("unit", 10, "单位"),
                 base::long_column("tbsl", "调拔数量"),        base::money_column("price", "零售价"),
                 base::money_column("tbje", "调拔金额"),       base::text_column("bz", 4099, "备注"),
                 base::text_column("tbbh", 30, "调拔单号")};
    d.column("mxbh")->key = true;
    d.column("tbsl")->format = "#########";
    d.column("price")->format = "[General]";
    const int widths[] = {480, 300, 400, 500, 250, 150, 250, 250, 300, 600, 480};
    base::side_by_side(d, widths);
    d.texts = {base::total_label("t_1", 9, 300)};
    d.computed = {base::column_total("compute_2", *d.column("tbsl")),
                  base::column_total("compute_1", *d.column("tbje"))};
    d.summary_height = 72;
    d.update = {.table = "kc_tbsp", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace remove_lib
