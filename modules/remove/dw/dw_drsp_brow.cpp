// The goods lines and size rows of transfers in: those of one document
// (ls_drbh) for the page's panes and the import, and every row for the
// delete, which narrows them with bound conditions. Lines and size rows come
// in key order, the order the import made them.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/remove/dw/drsp_objects.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

using base::long_column;
using base::slot;
using base::text_column;

// In the order of line_columns(), twelve names in both; dw_drsp_brow uses the two together, so
// they have to change together.
const char* const line_list = "mxbh, drbh, barcode, sphh, name, unit, brand, amount, money, bz, ckdm, drrq";

// No key is marked here: dw_drsp_brow marks mxbh on its own copy, while dw_drsp_update hands the
// columns to whole_table() as they are.
std::vector<rt::dw::column_def> line_columns() {
    return {text_column("mxbh", 30, "明细编号"),    text_column("drbh", 30, "调入单号"),
            text_column("barcode", 30, "条 形 码"), text_column("sphh", 30, "商品货号"),
            text_column("name", 100, "商品名称"),   text_column("unit", 10, "单位"),
            text_column("brand", 30, "品牌"),       long_column("amount", "数量"),
            base::money_column("money", "金额"),    text_column("bz", 4099, "备注"),
            text_column("ckdm", 30, "接收店号"),    text_column("drrq", 30, "调入日期")};
}

std::vector<rt::dw::column_def> size_columns() {
    std::vector<rt::dw::column_def> c = {text_column("bh", 30, "编号"),
                                         text_column("drbh", 30),
                                         text_column("drrq", 30),
                                         text_column("mxbh", 30, "明细编号"),
                                         text_column("ckdm", 30, "仓库代码"),
                                         text_column("barcode", 30, "条型码"),
                                         text_column("color", 20, "颜色")};
    // The caption is 尺码 followed by the slot's name without its first two characters. substr()
    // throws if a name is shorter than that, so slot() has to keep a prefix of two characters.
    for (int n = 1; n <= base::size_slot_count; ++n)
        c.push_back(long_column(slot(n), "尺码" + slot(n).substr(2)));
    return c;
}

// The fixed names follow the order of size_columns(). No comma is written after color, so
// slot_list() has to begin with its own.
std::string size_list() {
    return "bh, drbh, drrq, mxbh, ckdm, barcode, color" + base::slot_list();
}

}  // namespace

rt::dw::dw_object dw_drsp_brow() {
    rt::dw::dw_object d;
    d.name = base::names::dw_drsp_brow;
    d.style = rt::dw::presentation::grid;
    // mxbh is text, so the lines sort by character and not by number: "10" would come before "9".
    // Numbers of equal length are what make this order the same as the counting order.
    d.select =
        std::string("SELECT ") + line_list + " FROM kc_drsp WHERE kc_drsp.drbh = :ls_drbh ORDER BY mxbh";
    d.arguments = {{"ls_drbh", rt::value_type::string}};
    d.columns = line_columns();
    d.column("mxbh")->key = true;
    d.column("amount")->format = "#########";
    // One width for each of the twelve columns, matched by position: 480 for mxbh, 480 for drbh,
    // 400 for barcode and so on. A column added to line_columns() needs its width at the same
    // place here.
    const int widths[] = {480, 480, 400, 300, 500, 150, 250, 250, 300, 600, 250, 300};
    base::side_by_side(d, widths);
    d.texts = {base::total_label("t_1", 9, 300)};
    d.computed = {base::column_total("compute_1", *d.column("amount")),
                  base::column_total("compute_2", *d.column("money"))};
    d.summary_height = 72;
    d.update = {.table = "kc_drsp", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_drmx_brow() {
    rt::dw::dw_object d;
    d.name = base::names::dw_drmx_brow;
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT " + size_list() + " FROM kc_drmx WHERE kc_drmx.drbh = :ls_drbh ORDER BY bh";
    d.arguments = {{"ls_drbh", rt::value_type::string}};
    d.columns = size_columns();
    d.column("bh")->key = true;
    // The numbers, date, store and barcode stay in the row for the update but are not shown, which
    // leaves the colour and the sizes in view.
    for (const char* hidden : {"bh", "drbh", "drrq", "mxbh", "ckdm", "barcode"})
        d.column(hidden)->visible = false;
    base::lay_out_size_grid(d, true);
    // Appended and not assigned, so that texts already placed by lay_out_size_grid() are kept.
    d.texts.push_back(base::total_label("t_1", 10, 240));
    d.summary_height = 72;
    d.update = {.table = "kc_drmx", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

// Shares line_columns() with dw_drsp_brow, so a change of length or type there reaches both
// objects.
rt::dw::dw_object dw_drsp_update() {
    return base::whole_table("dw_drsp_update", "kc_drsp", line_columns());
}

rt::dw::dw_object dw_drmx_update() {
    return base::whole_table("dw_drmx_update", "kc_drmx", size_columns());
}

void register_drsp_objects() {
    // The functions run here, one after the other, and the finished objects are handed over by
    // name; dw_drdj_brow, dw_drdj_drbh and dw_drdj_query are registered along with the line and
    // size objects.
    for (auto make : {dw_drdj_brow, dw_drsp_brow, dw_drmx_brow, dw_drsp_update, dw_drmx_update, dw_drdj_drbh,
                      dw_drdj_query})
        rt::dw::register_object(make());
}

}  // namespace remove_lib
