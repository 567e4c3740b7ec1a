// The goods lines of one transfer out (kc_dcsp rows of the number ls_dcbh),
// with the totals of quantity and value. The line's number, document, store
// and date are carried but not shown; store and date are never written.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/remove/dw/dcsp_brow_objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_dcsp_brow() {
    using base::text_column;
    rt::dw::dw_object d;
    d.name = "dw_dcsp_brow";
    d.style = rt::dw::presentation::grid;
    d.select =
        "SELECT mxbh, dcbh, barcode, sphh, name, unit, brand, amount, money, bz, ckdm, dcrq FROM kc_dcsp "
        "WHERE kc_dcsp.dcbh = :ls_dcbh";
    d.arguments = {{"ls_dcbh", rt::value_type::string}};
    d.columns = {text_column("mxbh", 30),
                 text_column("dcbh", 30),
                 text_column("barcode", 30, "条 形 码"),
                 text_column("sphh", 30, "商品货号"),
                 text_column("name", 100, "商品名称"),
                 text_column("unit", 10, "单位"),
                 text_column("brand", 30, "品牌"),
                 base::long_column("amount", "数量"),
                 base::money_column("money", "金额"),
                 text_column("bz", 4099, "备注"),
                 text_column("ckdm", 30),
                 text_column("dcrq", 30)};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("mxbh").key = true;
    col("amount").format = "#########";
    for (const char* carried : {"mxbh", "dcbh", "ckdm", "dcrq"}) col(carried).visible = false;
    for (const char* fixed : {"ckdm", "dcrq"}) col(fixed).updatable = false;
    const std::pair<const char*, int> shown[] = {{"barcode", 400}, {"sphh", 300},  {"name", 500},
                                                 {"unit", 150},    {"brand", 250}, {"amount", 250},
                                                 {"money", 300},   {"bz", 600}};
    int x = 9;
    for (const auto& [name, width] : shown) {
        col(name).box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = width, .height = 64};
        x += width + 10;
    }
    d.texts = {{.name = "t_total",
                .text = "合  计",
                .box = {.band = rt::dw::band::summary, .x = 9, .y = 4, .width = 400, .height = 64}}};
    d.computed = {base::column_total("compute_1", col("amount")),
                  base::column_total("compute_2", col("money"))};
    d.summary_height = 72;
    d.update = {.table = "kc_dcsp", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace remove_lib
