// The list of transfers out: every kc_dcdj row under its header, the date
// shown as yyyy-mm-dd, and the totals of quantity, retail value and cost. The
// cost figures are the column jhje, its header jhje_t and its total jhje_f,
// which the page hides from users who may not see costs. Deleting a row and
// updating deletes the document's header row by its number.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/remove/dw/dcsp_brow_objects.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/registry.hpp"

namespace remove_lib {

namespace {

using base::column_total;
using base::text_column;

}  // namespace

rt::dw::dw_object dw_dcdj_brow() {
    rt::dw::dw_object d;
    d.name = "dw_dcdj_brow";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT dcbh, dcdh, amount, money, dcrq, jsr, shy, jsdh, pos, bz, jhje FROM kc_dcdj";
    d.columns = {text_column("dcbh", 30, "调出单号"),     text_column("dcdh", 30, "调出店号"),
                 base::long_column("amount", "调出数量"), base::money_column("money", "零售总价"),
                 text_column("dcrq", 30, "调出日期"),     text_column("jsr", 30, "经 手 人"),
                 text_column("shy", 30, "送 货 员"),      text_column("jsdh", 30, "接收店号"),
                 text_column("pos", 10, "机器号"),        text_column("bz", 4099, "备注"),
                 base::money_column("jhje", "进货金额")};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("dcbh").key = true;
    col("amount").format = "#########";
    col("dcrq").format = "yyyy-mm-dd";
    // Shown left to right in this order, whatever the order of the SELECT.
    const std::pair<const char*, int> shown[] = {
        {"dcbh", 480}, {"dcdh", 260}, {"jsdh", 260}, {"amount", 260}, {"money", 300}, {"jhje", 300},
        {"dcrq", 300}, {"jsr", 260},  {"shy", 260},  {"pos", 200},    {"bz", 600}};
    base::side_by_side(d, shown);
    d.texts = {base::total_label("t_total", 9, 480)};
    d.computed = {column_total("compute_1", col("amount")), column_total("compute_2", col("money")),
                  column_total("jhje_f", col("jhje"))};
    d.summary_height = 72;
    d.sort = "dcbh A";
    d.update = {.table = "kc_dcdj", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

void register_dcsp_brow_objects() {
    for (auto make : {dw_dcdj_brow, dw_dcsp_brow, dw_dcdj_dcbh}) rt::dw::register_object(make());
}

}  // namespace remove_lib
