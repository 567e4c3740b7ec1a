/*
 * Describes the four data windows that w_clockin works with: query, columns and layout, and for
 * two of them an update rule. The window looks them up by registered name, so register_objects()
 * has to run before it is constructed. dw_ban_listbox refers to dw_ban_list by name as well. A
 * swipe takes its shift times from dw_ban_brow and is written to yg_kqgl through dw_kqgl_brow.
 */
#include "programs/clockin/dw/objects.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"

namespace clockin_dw {

using base::long_column;
using base::money_column;
using base::text_column;

namespace {

// Whole minutes, kept as decimals.
rt::dw::column_def minutes_column(std::string name, std::string header) {
    rt::dw::column_def c = money_column(std::move(name), std::move(header));
    c.format = "#########";
    return c;
}

// A text column shown in pieces of its stored text joined by a separator:
// "yyyymmdd" as "yyyy-mm-dd" ({4, 2, 2}, "-"), "hhmmss" as "hh:mm:ss".
void show_in_pieces(rt::dw::dw_object& d, const char* column, std::vector<int> pieces,
                    const char* separator) {
    // Needs d.columns filled already: the index is taken once and kept by the expression. The
    // separator is kept as a bare pointer, so it must outlive the object, as a literal does.
    const int i = d.column_index(column);
    d.column(column)->display_expr = [i, pieces, separator](const rt::dw::row_view& r) {
        if (r.is_null(i)) return std::string();
        const std::string t(r.text(i));
        std::string shown;
        // Positions count from 1. With {4, 2, 2} and "-", "20240315" gives "2024" at 1, "-03" at 5
        // and "-15" at 7; text beyond the last piece is not shown.
        std::int64_t at = 1;
        for (int n : pieces) {
            shown += (at > 1 ? separator : "") + rt::mid(t, at, n);
            at += n;
        }
        return shown;
    };
}

}  // namespace

rt::dw::dw_object dw_ban_brow() {
    rt::dw::dw_object d;
    d.name = "dw_ban_brow";
    d.sort = "bh A";
    d.select = "SELECT bh, ckdm, bcname, sbsj, xbsj, xh, ts FROM yg_ban WHERE yg_ban.ckdm = :ls_ckdm";
    d.arguments = {{.name = "ls_ckdm", .type = rt::value_type::string}};
    d.columns = {long_column("bh"),
                 text_column("ckdm", 30),
                 text_column("bcname", 30, "班次"),
                 text_column("sbsj", 30, "上班时间"),
                 text_column("xbsj", 30, "下班时间"),
                 long_column("xh"),
                 money_column("ts")};
    d.column("bh")->key = true;
    // Read so that clock_in can copy it into the attendance row, but left out of updates to
    // yg_ban.
    d.column("ts")->updatable = false;
    d.update = {.table = "yg_ban", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    const int widths[] = {160, 200, 300, 260, 260, 120, 160};
    base::side_by_side(d, widths);
    return d;
}

rt::dw::dw_object dw_ban_listbox() {
    rt::dw::dw_object d;
    d.name = "dw_ban_listbox";
    d.sort = "bcname A";
    d.style = rt::dw::presentation::freeform;
    // One row per shift of the store: none makes w_clockin close, and of several it keeps the
    // first as the entry row.
    d.select = "SELECT bcname FROM yg_ban WHERE yg_ban.ckdm = :ls_ckdm";
    d.arguments = {{.name = "ls_ckdm", .type = rt::value_type::string}};
    rt::dw::column_def shift = text_column("bcname", 30, "班次：");
    // The same column twice: the value stored is the text that is shown, and find_shift later
    // searches by that name.
    base::drop_down(shift, "dw_ban_list", "bcname", "bcname");
    base::place_field(shift, 300, 8, 1200, 10);
    d.columns = {shift};
    d.detail_height = 90;
    return d;
}

rt::dw::dw_object dw_ban_list() {
    rt::dw::dw_object d;
    d.name = "dw_ban_list";
    d.sort = "ckdm A, xh A, bcname A";
    // Reads all stores; w_clockin::filter_shifts narrows the list by ckdm, so that column must
    // stay although it is hidden.
    d.select = "SELECT bcname, ckdm, xh, sbsj, xbsj FROM yg_ban";
    d.columns = {text_column("bcname", 30, "班次"), text_column("ckdm", 30), long_column("xh"),
                 text_column("sbsj", 30), text_column("xbsj", 30)};
    for (const char* hidden : {"ckdm", "xh", "sbsj", "xbsj"}) d.column(hidden)->visible = false;
    const int widths[] = {400};
    base::side_by_side(d, widths);
    return d;
}

rt::dw::dw_object dw_kqgl_brow() {
    rt::dw::dw_object d;
    d.name = "dw_kqgl_brow";
    d.sort = "kqrq A, sbsj A, bh A";
    // Has no WHERE of its own: w_clockin keeps this text and adds the day, or the day, staff
    // number and sxb = 1, before it retrieves.
    d.select =
        "SELECT bh, ygbh, name, kqrq, bc, sbsj, xbsj, sxb, cdfs, ztfs, jbfs, ckdm, pos, bz, ts, issc, isdr "
        "FROM yg_kqgl";
    d.columns = {text_column("bh", 30, "编号"),
                 text_column("ygbh", 20, "员工编号"),
                 text_column("name", 30, "姓名"),
                 text_column("kqrq", 20, "日期"),
                 text_column("bc", 50, "班次"),
                 text_column("sbsj", 15, "上班时间"),
                 text_column("xbsj", 15, "下班时间"),
                 long_column("sxb"),
                 minutes_column("cdfs", "迟到"),
                 minutes_column("ztfs", "早退"),
                 minutes_column("jbfs", "加班"),
                 text_column("ckdm", 30),
                 text_column("pos", 30),
                 text_column("bz", 200, "备注"),
                 money_column("ts"),
                 long_column("issc"),
                 long_column("isdr")};
    d.column("bh")->key = true;
    // An sxb of 1 marks a row still open, which clock_out sets to 0. clock_in does not set issc
    // and isdr, so new rows get them from here.
    for (const char* one : {"sxb", "issc", "isdr"}) d.column(one)->initial = rt::value(1L);
    for (const char* hidden : {"sxb", "ckdm", "pos", "ts", "issc", "isdr"}) d.column(hidden)->visible = false;
    // Display only: the stored text stays undivided, and w_clockin's condition on kqrq compares it
    // as yyyymmdd.
    show_in_pieces(d, "kqrq", {4, 2, 2}, "-");
    show_in_pieces(d, "sbsj", {2, 2, 2}, ":");
    show_in_pieces(d, "xbsj", {2, 2, 2}, ":");
    // A row closed on another computer since it was read fails the save
    // instead of being closed twice.
    d.update = {.table = "yg_kqgl", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    // Widths go by name because hidden columns lie between the shown ones.
    const std::pair<const char*, int> shown[] = {{"bh", 330},   {"ygbh", 230}, {"name", 230}, {"kqrq", 300},
                                                 {"bc", 230},   {"sbsj", 250}, {"xbsj", 250}, {"cdfs", 130},
                                                 {"ztfs", 130}, {"jbfs", 130}, {"bz", 400}};
    base::side_by_side(d, shown);
    return d;
}

void register_objects() {
    rt::dw::register_object("dw_ban_brow", dw_ban_brow);
    rt::dw::register_object("dw_ban_listbox", dw_ban_listbox);
    rt::dw::register_object("dw_ban_list", dw_ban_list);
    rt::dw::register_object("dw_kqgl_brow", dw_kqgl_brow);
}

}  // namespace clockin_dw
