/*
 * Builds three data-window objects as plain values and registers them by name, for the windows and
 * pages to pick up with set_dataobject(). The two kc_tssp objects start from one column list, and
 * each builder changes its own copy: the form adds labels, positions and drop-downs, the list a
 * display order, a sort and a total. Each SELECT is generated from the columns before they are
 * laid out, so the order on screen is free to differ from the order read.
 */
#include "modules/giftdesk/requests/dw/request_objects.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"

namespace giftdesk {

namespace {

using base::long_column;
using base::money_column;
using base::text_column;

// The fifteen columns of kc_tssp in the table's order.
std::vector<rt::dw::column_def> tssp_columns() {
    // A scratch object, used for its lookup by name; the columns alone are returned, so anything
    // else set on it would be lost.
    rt::dw::dw_object d;
    // This order also becomes the SELECT's order through select_list(), which keeps result columns
    // and definitions in step.
    d.columns = {text_column("mxbh", 30, "明细编号"), text_column("barcode", 30, "条码"),
                 text_column("sphh", 30, "货号"),     text_column("name", 40, "名称"),
                 text_column("size", 20, "尺码"),     money_column("nsprice", "零售价"),
                 text_column("khxm", 30, "客户姓名"), text_column("mobile", 30, "手机"),
                 text_column("phone", 30, "电话"),    text_column("fzr", 30, "负责人"),
                 text_column("riqi", 20, "日期"),     text_column("ckdm", 30, "店号"),
                 text_column("pos", 10, "机器号"),    text_column("bz", 4099, "备注"),
                 long_column("amount", "数量")};
    // Both kc_tssp objects inherit this flag, and their updates find the row by it.
    d.column("mxbh")->key = true;
    d.column("amount")->format = "#########";
    // "yyyymmdd" reads yyyy-mm-dd, sliced as the text stands.
    const int riqi = d.column_index("riqi");
    // Only the shown text gets dashes; the item keeps its eight digits, as wf_new_record() stores
    // them. The lambda holds the column's index, so a builder must not reorder the columns
    // afterwards. An empty date returns early and shows as blank.
    d.column("riqi")->display_expr = [riqi](const rt::dw::row_view& r) {
        const std::string t(r.text(riqi));
        if (t.empty()) return t;
        return rt::dashed_day(t);
    };
    d.column("riqi")->edit.date_text = true;
    return d.columns;
}

// Joins the names with ", " and puts no separator before the first, giving "mxbh, barcode, sphh"
// for the first three columns of kc_tssp.
std::string select_list(const std::vector<rt::dw::column_def>& columns) {
    std::string list;
    for (const auto& c : columns) list += (list.empty() ? "" : ", ") + c.name;
    return list;
}

}  // namespace

// Two columns of labelled fields: goods (barcode, goods number, name, size,
// retail price, quantity), the customer (name, mobile, phone), the person in
// charge, the store and the date; the remark across both columns below.
rt::dw::dw_object dw_tssp_add() {
    rt::dw::dw_object d;
    d.name = "dw_tssp_add";
    d.style = rt::dw::presentation::freeform;
    d.columns = tssp_columns();
    // Reads a single request by key. When no row comes back, w_tssp_add treats the request as gone
    // while modifying, and leaves the form empty while copying.
    d.select = "SELECT " + select_list(d.columns) + " FROM kc_tssp WHERE mxbh = :ls_mxbh";
    d.arguments = {{"ls_mxbh", rt::value_type::string}};
    constexpr int left = 260, right = 1100, wide = 560, step = 110;
    struct field {
        const char* column;
        const char* label;
        int x, line, tab;
    };
    // Thirteen fields, which with the hidden mxbh and pos make up the fifteen columns. Each name
    // must exist in tssp_columns(), because the loop dereferences the lookup directly.
    const field fields[] = {
        {"barcode", "条    码：", left, 0, 10}, {"sphh", "货    号：", right, 0, 20},
        {"name", "名    称：", left, 1, 30},    {"size", "尺    码：", right, 1, 40},
        {"nsprice", "零 售 价：", left, 2, 50}, {"amount", "数    量：", right, 2, 60},
        {"khxm", "客户姓名：", left, 3, 70},    {"fzr", "负 责 人：", right, 3, 80},
        {"mobile", "手    机：", left, 4, 90},  {"phone", "电    话：", right, 4, 100},
        {"ckdm", "店    号：", left, 5, 110},   {"riqi", "日    期：", right, 5, 120},
        {"bz", "备    注：", left, 6, 130},
    };
    for (const field& f : fields) {
        rt::dw::column_def& c = *d.column(f.column);
        c.header = f.label;
        base::place_field(c, f.x, 16 + f.line * step, wide, f.tab);
    }
    d.column("nsprice")->format = "#########.00";
    // The remark spans both columns: 1100 + 560 - 260 = 1400 wide, so from 260 it ends at 1660,
    // level with the right-hand fields.
    d.column("bz")->box.width = right + wide - left;
    d.column("bz")->box.height = 200;
    // Hidden but still read and saved: mxbh is the key, and wf_new_record() fills pos with the
    // till.
    for (const char* hidden : {"mxbh", "pos"}) {
        d.column(hidden)->visible = false;
        d.column(hidden)->tab_order = 0;
    }
    // w_tssp_add reads both child lists once when it opens, so that the values held by these
    // fields show.
    base::drop_down(*d.column("ckdm"), "dw_cku_list", "ckdm", "ckdm");
    base::drop_down(*d.column("fzr"), "dw_ygxx_list", "name", "name");
    d.update = {.table = "kc_tssp", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    // The remark starts at 676 and is 200 high, ending at 876; a height of 896 leaves 20 below it.
    d.detail_height = 16 + 6 * step + 220;
    return d;
}

rt::dw::dw_object dw_tssp_brow() {
    rt::dw::dw_object d;
    d.name = "dw_tssp_brow";
    d.sort = "mxbh A";
    d.style = rt::dw::presentation::grid;
    d.columns = tssp_columns();
    d.select = "SELECT " + select_list(d.columns) + " FROM kc_tssp";
    // Replaces the whole-number format from tssp_columns() in this list's copy; the entry form
    // keeps the other one.
    d.column("amount")->format = "#########.00";
    // Display order only: amount is read last of the fifteen columns but stands sixth here.
    const std::pair<const char*, int> shown[] = {
        {"mxbh", 430},   {"barcode", 480}, {"sphh", 503}, {"name", 517},   {"size", 288},
        {"amount", 197}, {"nsprice", 343}, {"khxm", 375}, {"mobile", 517}, {"phone", 517},
        {"fzr", 370},    {"riqi", 375},    {"ckdm", 347}, {"pos", 293},    {"bz", 690}};
    base::side_by_side(d, shown);
    d.texts = {base::total_label("t_total", 9, 430)};
    d.computed = {base::column_total("compute_1", *d.column("amount"))};
    d.summary_height = 72;
    d.update = {.table = "kc_tssp", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

// Has its own column list, as it reads hy_jfdh, but is assembled like dw_tssp_brow. Of the ten
// columns nine are shown; sybh is read, hidden and left out of the layout.
rt::dw::dw_object dw_jfdh_brow() {
    rt::dw::dw_object d;
    d.name = "dw_jfdh_brow";
    d.sort = "mxbh A";
    d.style = rt::dw::presentation::grid;
    d.columns = {text_column("mxbh", 30, "明细编号"),
                 text_column("cardno", 30, "会员号"),
                 text_column("name", 30, "姓名"),
                 money_column("jfen", "兑换积分"),
                 text_column("riqi", 20, "日期"),
                 text_column("ckdm", 20, "店号"),
                 text_column("pos", 10, "机器号"),
                 text_column("czy", 20, "操作员"),
                 text_column("sybh", 30),
                 text_column("shij", 20, "时间")};
    d.column("mxbh")->key = true;
    d.column("jfen")->format = "###########.00";
    d.column("sybh")->visible = false;
    d.select = "SELECT " + select_list(d.columns) + " FROM hy_jfdh";
    const std::pair<const char*, int> shown[] = {{"mxbh", 430}, {"cardno", 380}, {"name", 330},
                                                 {"jfen", 330}, {"riqi", 280},   {"shij", 260},
                                                 {"ckdm", 220}, {"pos", 200},    {"czy", 260}};
    base::side_by_side(d, shown);
    rt::dw::text_def label = base::total_label("t_total", 9, 430);
    label.text = "合  计 ";
    d.texts = {label};
    d.computed = {base::column_total("compute_1", *d.column("jfen"))};
    d.summary_height = 72;
    d.update = {.table = "hy_jfdh", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

// Reached through register_tssp_add(), also for the points list. It must run before a
// uo_member_jfdh is created, whose constructor already names dw_jfdh_brow.
void register_request_objects() {
    rt::dw::register_object(dw_tssp_add());
    rt::dw::register_object(dw_tssp_brow());
    rt::dw::register_object(dw_jfdh_brow());
}

}  // namespace giftdesk
