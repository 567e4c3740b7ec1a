/*
 * Builds the data-window objects for gift transfers in, for the files they come from and for the
 * transfer queries. Each function returns a complete dw_object by value: statement, columns and,
 * where rows are shown, layout and total. The line and header columns come from shared helpers,
 * and the callers then set what differs, such as keys, hidden columns and the update table.
 * register_transfer_in_objects ties the names to these functions so that panes can ask for an
 * object by name.
 */
#include "modules/giftdesk/transfer_in/dw/transfer_in_objects.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "runtime/dw/registry.hpp"

namespace giftdesk {

namespace {

using base::drop_down;
using base::money_column;
using base::place_field;
using base::text_column;

// The twelve columns of a gift transfer line, `link` the document's number.
std::vector<rt::dw::column_def> line_columns(const char* link, const char* amount_header) {
    // The order is that of the statements: the nine columns of line_list, then the link, ckdm and
    // riqi. A column added here has to be added there at the same place.
    std::vector<rt::dw::column_def> c = {text_column("mxbh", 30),
                                         text_column("barcode", 30, "条形码"),
                                         text_column("sphh", 30, "货号"),
                                         text_column("name", 60, "商品名称"),
                                         text_column("size", 30, "规格"),
                                         text_column("unit", 30, "单位"),
                                         money_column("price", "进价"),
                                         money_column("nsprice", "零售价"),
                                         money_column("amount", amount_header),
                                         text_column(link, 30),
                                         text_column("ckdm", 30),
                                         text_column("riqi", 30)};
    c[0].key = true;
    return c;
}

const char* const line_list = "mxbh, barcode, sphh, name, size, unit, price, nsprice, amount";

// No key is set here: the two kc_zpdr objects mark drbh themselves, and zpdc_file_headers, which
// only reads, renames the first column and marks none.
std::vector<rt::dw::column_def> header_columns() {
    return {text_column("drbh", 30, "商品编号"), text_column("dcck", 30, "调入店号"),
            text_column("drck", 30, "接收店号"), money_column("amount", "调出数量"),
            text_column("riqi", 30, "调出日期"), text_column("jsr", 30, "经手人"),
            text_column("pos", 10, "机器号"),    text_column("shy", 30, "送货员"),
            text_column("bz", 4099, "备注")};
}

// A query list of lines joined with the other store of their header: the
// line columns qualified by their table, `other` the header's column.
rt::dw::dw_object line_query(const char* name, const char* lines, const char* headers, const char* link,
                             const char* other, const char* amount_header, const char* total_text,
                             const char* number_header, const char* ckdm_header, const char* other_header) {
    rt::dw::dw_object d;
    d.name = name;
    d.style = rt::dw::presentation::grid;
    d.columns = line_columns(link, amount_header);
    d.columns.push_back(text_column(other, 30, other_header));
    std::string list;
    // Stops one short of the end: the last column is the other store, which comes from the header
    // table and is qualified below.
    for (std::size_t i = 0; i + 1 < d.columns.size(); ++i) {
        d.columns[i].db_name = std::string(lines) + "." + d.columns[i].name;
        list += (list.empty() ? "" : ", ") + d.columns[i].db_name;
    }
    d.columns.back().db_name = std::string(headers) + "." + other;
    // For dw_zpdrmx_brow this ends in "kc_zpdr.dcck FROM kc_zpdrmx LEFT OUTER JOIN kc_zpdr ON
    // kc_zpdr.drbh = kc_zpdrmx.drbh". Both tables have columns such as drbh, amount and riqi, so
    // unqualified names would be ambiguous.
    d.select = "SELECT " + list + ", " + d.columns.back().db_name + " FROM " + lines + " LEFT OUTER JOIN " +
               headers + " ON " + headers + "." + link + " = " + lines + "." + link;
    d.sort = std::string(link) + " A, mxbh A";
    for (auto& c : d.columns) c.updatable = false;
    d.column(link)->header = number_header;
    d.column("ckdm")->header = ckdm_header;
    d.column("riqi")->header = "日期";
    // Hidden, not dropped: mxbh is still needed by the sort. The layout below places the remaining
    // eleven columns, with the document number first although the statement reads it tenth.
    for (const char* hidden : {"mxbh", "price"}) d.column(hidden)->visible = false;
    d.column("riqi")->format = "yyyy-mm-dd";
    const std::pair<const char*, int> layout[] = {
        {link, 420},      {"barcode", 340}, {"sphh", 300}, {"name", 500}, {"size", 260}, {"unit", 160},
        {"nsprice", 260}, {"amount", 260},  {"ckdm", 260}, {other, 260},  {"riqi", 280}};
    base::side_by_side(d, layout);
    d.computed = {base::column_total("sum_amount", *d.column("amount"))};
    d.texts = {{.name = "t_total",
                .text = total_text,
                .box = {.band = rt::dw::band::summary, .x = 9, .y = 4, .width = 420, .height = 64}}};
    d.summary_height = 72;
    d.complete_layout();
    return d;
}

}  // namespace

rt::dw::dw_object dw_giftdesk_zpdr() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_zpdr";
    d.sort = "drbh A";
    d.style = rt::dw::presentation::grid;
    // Has no WHERE and no argument, so a plain retrieve reads every transfer in; the page's query
    // narrows it by adding a condition on drbh.
    d.select = "SELECT drbh, dcck, drck, amount, riqi, jsr, pos, shy, bz FROM kc_zpdr";
    d.columns = header_columns();
    d.column("drbh")->key = true;
    d.column("riqi")->format = "yyyy-mm-dd";
    const std::pair<const char*, int> layout[] = {{"drbh", 420},   {"dcck", 250}, {"drck", 250},
                                                  {"amount", 280}, {"riqi", 300}, {"jsr", 250},
                                                  {"shy", 250},    {"pos", 200},  {"bz", 800}};
    base::side_by_side(d, layout);
    d.texts = {base::total_label("t_1", 9, 300)};
    d.computed = {base::column_total("sum_amount", *d.column("amount"))};
    d.summary_height = 72;
    // Rows are matched by drbh alone, so a change to another column since the read does not stop a
    // deletion; the form and the line grid also compare the modified columns.
    d.update = {.table = "kc_zpdr", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_giftdesk_drmxadd() {
    rt::dw::dw_object d;
    d.name = base::names::dw_giftdesk_drmxadd;
    d.style = rt::dw::presentation::grid;
    d.select = std::string("SELECT ") + line_list +
               ", drbh, ckdm, riqi FROM kc_zpdrmx WHERE drbh = :ls_drbh "
               "ORDER BY mxbh";
    // Bound to :ls_drbh in the statement; the page passes the drbh of its current row on each row
    // change.
    d.arguments = {{"ls_drbh", rt::value_type::string}};
    d.columns = line_columns("drbh", "调出数量");
    // These stay in the statement and the update although not shown, so a line inserted through
    // this object can still carry its number, document, store, date and prices.
    for (const char* hidden : {"mxbh", "price", "nsprice", "drbh", "ckdm", "riqi"})
        d.column(hidden)->visible = false;
    const std::pair<const char*, int> layout[] = {{"barcode", 340}, {"sphh", 300}, {"name", 500},
                                                  {"size", 260},    {"unit", 160}, {"amount", 280}};
    base::side_by_side(d, layout, 10);
    d.computed = {base::column_total("sum_amount", *d.column("amount"))};
    d.texts = {base::total_label("t_total", 10, 300)};
    d.summary_height = 72;
    d.update = {.table = "kc_zpdrmx", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_giftdesk_dradd() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_dradd";
    d.style = rt::dw::presentation::freeform;
    d.select = "SELECT drbh, dcck, drck, amount, riqi, jsr, pos, shy, bz FROM kc_zpdr WHERE drbh = :ls_drbh";
    d.arguments = {{"ls_drbh", rt::value_type::string}};
    d.columns = header_columns();
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("drbh").key = true;
    const std::pair<const char*, const char*> labels[] = {
        {"dcck", "调入店号："}, {"drck", "接收店号："}, {"amount", "调出数量："}, {"riqi", "调出日期："},
        {"jsr", "经 手 人："},  {"shy", "送 货 员："},  {"bz", "备    注："}};
    for (const auto& [c, label] : labels) col(c).header = label;
    // Not for the user to fill in: tab order 0 keeps the cursor out of both fields.
    for (const char* hidden : {"drbh", "pos"}) {
        col(hidden).visible = false;
        col(hidden).tab_order = 0;
    }
    // Three rows of fields at heights 8, 100 and 192, entered from left to right and top to bottom
    // as the last numbers rise from 10 to 70. The remark's width of 2240 takes it to 2620, the
    // right edge of the fields above it.
    place_field(col("dcck"), 380, 8, 620, 10);
    place_field(col("riqi"), 1260, 8, 420, 20);
    place_field(col("jsr"), 2060, 8, 560, 30);
    place_field(col("drck"), 380, 100, 620, 40);
    place_field(col("shy"), 1260, 100, 420, 50);
    place_field(col("amount"), 2060, 100, 560, 60);
    place_field(col("bz"), 380, 192, 2240, 70);
    drop_down(col("dcck"), "dw_cku_list", "ckmc", "ckdm");
    drop_down(col("drck"), "dw_cku_list", "ckmc", "ckdm");
    // The staff lists give name for both columns, so these fields hold the name itself, while the
    // store lists pair ckmc with ckdm.
    drop_down(col("jsr"), "dw_ygxx_list", "name", "name");
    drop_down(col("shy"), "dw_ygxx_list", "name", "name");
    d.column("riqi")->format = "yyyy-mm-dd";
    d.update = {.table = "kc_zpdr", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.detail_height = 280;
    return d;
}

// The whole table without an argument, sorted by line number; no layout is set, as its rows are
// read by code. It names its own update table, kc_zpdcmx, and matches rows by mxbh alone.
rt::dw::dw_object dw_giftdesk_dcmx_update() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_dcmx_update";
    d.sort = "mxbh A";
    d.style = rt::dw::presentation::grid;
    d.select = std::string("SELECT ") + line_list + ", dcbh, ckdm, riqi FROM kc_zpdcmx";
    d.columns = line_columns("dcbh", "调出数量");
    d.update = {.table = "kc_zpdcmx", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

rt::dw::dw_object zpdc_file_headers() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_zpdc";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT dcbh, dcck, drck, amount, riqi, jsr, pos, shy, bz FROM kc_zpdc";
    d.columns = header_columns();
    // header_columns calls its first column drbh, but this table's number is dcbh, so both the
    // name used by code and the database name have to change to fit the statement.
    d.columns[0].name = d.columns[0].db_name = "dcbh";
    for (auto& c : d.columns) c.updatable = false;
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_giftdesk_zpdr_drbh() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_zpdr_drbh";
    d.sort = "drbh A";
    d.style = rt::dw::presentation::grid;
    // One column only, because the page puts this statement inside "drbh IN (...)". The join lets
    // a condition name kc_zpdrmx.sphh, and DISTINCT gives a document with three matching lines
    // once; without such a condition a header that has no lines is found too.
    d.select =
        "SELECT DISTINCT kc_zpdr.drbh FROM kc_zpdr LEFT OUTER JOIN kc_zpdrmx ON kc_zpdr.drbh = "
        "kc_zpdrmx.drbh";
    d.columns = {text_column("drbh", 30, "商品编号")};
    d.columns[0].db_name = "kc_zpdr.drbh";
    d.columns[0].updatable = false;
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_zpdrmx_brow() {
    return line_query("dw_zpdrmx_brow", "kc_zpdrmx", "kc_zpdr", "drbh", "dcck", "调入数量", "合  计",
                      "调入单号", "接收店号", "调入店号");
}

// The counterpart for transfers out, joined by dcbh. It adds the header's drck because zpdc_save
// already writes the sending store into each line's ckdm.
rt::dw::dw_object dw_zpdcmx_brow() {
    return line_query("dw_zpdcmx_brow", "kc_zpdcmx", "kc_zpdc", "dcbh", "drck", "调出数量", "合 计",
                      "调出编号", "调出店号", "接收店号");
}

// register_zpdr calls this before it registers the page, whose panes ask for these objects by
// name. zpdc_file_headers is not among them and is had only by calling it.
void register_transfer_in_objects() {
    rt::dw::register_object("dw_giftdesk_zpdr", [] { return dw_giftdesk_zpdr(); });
    rt::dw::register_object(base::names::dw_giftdesk_drmxadd, [] { return dw_giftdesk_drmxadd(); });
    rt::dw::register_object("dw_giftdesk_dradd", [] { return dw_giftdesk_dradd(); });
    rt::dw::register_object("dw_giftdesk_dcmx_update", [] { return dw_giftdesk_dcmx_update(); });
    rt::dw::register_object("dw_giftdesk_zpdr_drbh", [] { return dw_giftdesk_zpdr_drbh(); });
    rt::dw::register_object("dw_zpdrmx_brow", [] { return dw_zpdrmx_brow(); });
    rt::dw::register_object("dw_zpdcmx_brow", [] { return dw_zpdcmx_brow(); });
}

}  // namespace giftdesk
