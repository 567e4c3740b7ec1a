// The goods lines of a purchase order: goods number and barcode as drop-downs
// over the goods lists, name, quantity and remark, and under the quantities
// their sum sum_amount beside "合  计". The line's key and the values it takes
// from the header are held but not shown.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/order/dw/objects.hpp"

namespace order_lib {

rt::dw::dw_object dw_order_spmx() {
    using base::text_column;
    rt::dw::dw_object d;
    d.name = "dw_order_spmx";
    d.style = rt::dw::presentation::grid;
    d.select =
        "SELECT spbh, ckdm, cjdm, riqi, sphh, barcode, name, amount, yqdhr, ddbh, bz FROM dd_spxx "
        "WHERE ddbh = :ls_ddbh ORDER BY spbh";
    d.arguments = {{"ls_ddbh", rt::value_type::string}};
    d.columns = {text_column("spbh", 20),
                 text_column("ckdm", 30),
                 text_column("cjdm", 30),
                 text_column("riqi", 30),
                 text_column("sphh", 20, "货号"),
                 text_column("barcode", 20, "条形码"),
                 text_column("name", 200, "商品名称"),
                 base::long_column("amount", "数量"),
                 text_column("yqdhr", 30),
                 text_column("ddbh", 30),
                 text_column("bz", 200, "备注")};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("spbh").key = true;
    for (const char* hidden : {"spbh", "ckdm", "cjdm", "riqi", "yqdhr", "ddbh"}) col(hidden).visible = false;
    col("amount").format = "#########";
    base::drop_down(col("sphh"), "dw_spxx_sphh", "sphh", "sphh");
    base::drop_down(col("barcode"), "dw_spxx_barcode", "barcode", "barcode");
    const std::pair<const char*, int> layout[] = {
        {"sphh", 453}, {"barcode", 453}, {"name", 485}, {"amount", 261}, {"bz", 402}};
    base::side_by_side(d, layout, 9, true);
    d.computed = {base::column_total("sum_amount", col("amount"))};
    d.texts = {base::total_label("t_total", 9, 453)};
    d.summary_height = 72;
    d.update = {.table = "dd_spxx", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace order_lib
