// The list of transfers in: every kc_drdj row side by side under its header,
// the date shown as yyyy-mm-dd, and the totals of quantity, retail value and
// cost. The cost column is the cell jhje, its header jhje_t and its total
// jhje_f, so that a page can take all three away and keep the value.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/remove/dw/drsp_objects.hpp"
#include "runtime/dw/datastore.hpp"

namespace remove_lib {

namespace {

using base::long_column;
using base::money_column;
using base::text_column;

}  // namespace

rt::dw::dw_object dw_drdj_brow() {
    rt::dw::dw_object d;
    d.name = "dw_drdj_brow";
    d.sort = "drbh A";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT drbh, drdh, ckdm, amount, money, jhje, drrq, jsr, shy, pos, bz FROM kc_drdj";
    d.columns = {text_column("drbh", 30, "调入单号"), text_column("drdh", 30, "调入店号"),
                 text_column("ckdm", 30, "接收店号"), long_column("amount", "调入数量"),
                 money_column("money", "零售总价"),   money_column("jhje", "进货金额"),
                 text_column("drrq", 30, "调入日期"), text_column("jsr", 30, "经 手 人"),
                 text_column("shy", 30, "送 货 员"),  text_column("pos", 10, "机器号"),
                 text_column("bz", 4099, "备注")};
    d.column("drbh")->key = true;
    d.column("amount")->format = "#########";
    d.column("jhje")->format = "";
    d.column("drrq")->format = "yyyy-mm-dd";
    const int widths[] = {480, 250, 250, 250, 300, 300, 300, 250, 250, 200, 800};
    base::side_by_side(d, widths);
    d.texts = {base::total_label("t_1", 9, 300)};
    // jhje is shown without a format, and so is its total.
    d.computed = {base::column_total("amount_f", *d.column("amount")),
                  base::column_total("money_f", *d.column("money")),
                  base::column_total("jhje_f", *d.column("jhje"))};
    d.summary_height = 72;
    d.update = {.table = "kc_drdj", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_drdj_query() {
    rt::dw::dw_object d;
    d.name = "dw_drdj_query";
    d.sort = "drbh A";
    d.style = rt::dw::presentation::freeform;
    d.select = "SELECT drbh, drdh, drrq, jsr, shy, ckdm, pos FROM kc_drdj";
    struct field {
        const char* name;
        int length;
        const char* label;
    };
    const field fields[] = {{"drbh", 30, "调入单号："}, {"drdh", 30, "调入店号："},
                            {"drrq", 30, "调入日期："}, {"jsr", 30, "经 手 人："},
                            {"shy", 30, "送 货 员："},  {"ckdm", 30, "接收店号："},
                            {"pos", 10, "机 器 号："}};
    int y = 20;
    for (const field& f : fields) {
        rt::dw::column_def c = text_column(f.name, f.length, f.label);
        c.box = {.band = rt::dw::band::detail, .x = 400, .y = y, .width = 600, .height = 72};
        d.columns.push_back(std::move(c));
        y += 96;
    }
    d.column("drbh")->key = true;
    d.column("drrq")->edit.date_text = true;  // a day typed as one, kept as yyyymmdd
    d.header_height = 0;
    d.detail_height = y;
    d.update = {.table = "kc_drdj", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_drdj_drbh() {
    rt::dw::dw_object d;
    d.name = "dw_drdj_drbh";
    d.sort = "drbh A";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT kc_drdj.drbh FROM kc_drdj LEFT OUTER JOIN kc_drsp ON kc_drdj.drbh = kc_drsp.drbh";
    d.columns = {text_column("drbh", 30, "调入单号")};
    d.columns[0].db_name = "kc_drdj.drbh";
    d.columns[0].updatable = false;
    d.complete_layout();
    return d;
}

}  // namespace remove_lib
