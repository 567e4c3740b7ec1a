// The lists of the gifts given (the page's and the query window's), the query
// form no window shows, and the two code lists of the gift lines.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/giftdesk/giving/dw/giving_objects.hpp"
#include "modules/giftdesk/giving/dw/zpzs_columns.hpp"
#include "runtime/dw/registry.hpp"

namespace giftdesk {

namespace {

// Every column of kc_zpzs in the order given, with the day and time shown
// as such and the totals of quantities and points under their columns.
rt::dw::dw_object all_columns(const char* name, std::initializer_list<const char*> order) {
    rt::dw::dw_object d;
    d.name = name;
    d.style = rt::dw::presentation::grid;
    d.select = zpzs_select();
    d.sort = "mxbh A";
    // The columns keep table order to match zpzs_select(); the order given goes only into the
    // layout below.
    d.columns = zpzs_columns();
    std::vector<std::pair<const char*, int>> layout;
    // Only a column longer than 60 gets the wide cell: bz with 4099 gets 600, while name with
    // exactly 60 stays at 300. Each name given must be a column of zpzs_columns(), since the
    // pointer is used at once.
    for (const char* c : order) layout.emplace_back(c, d.column(c)->length > 60 ? 600 : 300);
    base::side_by_side(d, layout);
    d.column("zsrq")->format = "yyyy-mm-dd";
    show_as_time(d, "zssj");
    d.computed = {base::column_total("sum_amount", *d.column("amount")),
                  base::column_total("sum_jfed", *d.column("jfed"))};
    d.texts = {base::total_label("t_total", 10, 300)};
    d.summary_height = 72;
    return d;
}

rt::dw::dw_object distinct(const char* name, const char* column, const char* header) {
    rt::dw::dw_object d;
    d.name = name;
    // The column name goes into the SQL as text, so callers pass fixed names: "barcode" gives
    // SELECT DISTINCT barcode FROM kc_zpxx, sorted by "barcode A".
    d.select = std::string("SELECT DISTINCT ") + column + " FROM kc_zpxx";
    d.sort = std::string(column) + " A";
    d.columns = {base::text_column(column, 30, header)};
    d.complete_layout();
    return d;
}

}  // namespace

rt::dw::dw_object dw_giftdesk_sale() {
    rt::dw::dw_object d =
        all_columns("dw_giftdesk_sale",
                    {"mxbh", "ckdm", "barcode", "sphh", "name", "size", "unit", "amount", "jfed", "cardno",
                     "khxm", "lxdh", "zsrq",    "zssj", "syy",  "dgy",  "pos",  "xsbh",   "sybh", "bz"});
    // With key_only a delete finds its row by mxbh alone, so a record whose other fields changed
    // since it was read is still deleted.
    d.update = {.table = "kc_zpzs", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

// Defined with its key, never written.
rt::dw::dw_object dw_zpzs_brow() {
    // Unlike the page's list, pos, xsbh and sybh come before the day, time and people here, and no
    // update table is set.
    return all_columns("dw_zpzs_brow",
                       {"mxbh", "ckdm", "barcode", "sphh", "name", "size", "unit", "amount", "jfed", "cardno",
                        "khxm", "lxdh", "pos",     "xsbh", "sybh", "zsrq", "zssj", "syy",    "dgy",  "bz"});
}

rt::dw::dw_object dw_zpzs_query() {
    rt::dw::dw_object d;
    d.name = "dw_zpzs_query";
    d.sort = "ckdm A, zsrq A, barcode A";
    d.style = rt::dw::presentation::freeform;
    struct field {
        const char* column;
        const char* label;
    };
    const field fields[] = {{"ckdm", "店    号："}, {"zsrq", "赠送日期："}, {"barcode", "条 形 码："},
                            {"sphh", "货    号："}, {"name", "商品名称："}, {"cardno", "会员卡号："},
                            {"khxm", "客户姓名："}, {"lxdh", "联系电话："}, {"syy", "收 银 员："},
                            {"dgy", "导 购 员："},  {"xsbh", "销售编号："}, {"sybh", "收银编号："}};
    // The SELECT list grows in the same loop as the columns, so a field added to the table above
    // appears in both at the same position.
    std::string list;
    int tab = 10;
    for (const field& f : fields) {
        list += (list.empty() ? "" : ", ") + std::string(f.column);
        rt::dw::column_def c =
            base::text_column(f.column, std::string(f.column) == "name" ? 60 : 30, f.label);
        // The tab order also gives the row: tab 10 is placed at y 16, tab 20 at 104, and the
        // twelfth field, tab 120, at 984.
        base::place_field(c, 360, 16 + (tab / 10 - 1) * 88, 900, tab);
        base::drop_down(c, "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
        d.columns.push_back(std::move(c));
        tab += 10;
    }
    d.select = "SELECT " + list + " FROM kc_zpzs";
    // Set after the loop, because column() can find zsrq only once it is in d.columns.
    d.column("zsrq")->edit.date_text = true;  // a day typed as one, kept as yyyymmdd
    return d;
}

rt::dw::dw_object dw_giftdesk_barcode() {
    return distinct("dw_giftdesk_barcode", "barcode", "条形码");
}

rt::dw::dw_object dw_giftdesk_sphh() {
    return distinct("dw_giftdesk_sphh", "sphh", "货号");
}

void register_giving_objects() {
    // Each factory runs once here, and its object is registered under the d.name it set.
    for (auto make : {dw_zpzs_add, dw_zpzs_add_spxx, dw_giftdesk_sale, dw_zpzs_brow, dw_zpzs_query,
                      dw_giftdesk_barcode, dw_giftdesk_sphh})
        rt::dw::register_object(make());
}

}  // namespace giftdesk
