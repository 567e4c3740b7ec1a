// The page's objects over the gift transfers out:
//   dw_giftdesk_zpdc       every header, the date shown as yyyy-mm-dd, the
//                          quantities totalled under "合  计"; deleting a row
//                          and updating deletes that header by its number
//   dw_giftdesk_zpdc_dcbh  the first step of a search: the numbers of the
//                          documents whose header or lines meet its
//                          conditions. The lines are joined from the header's
//                          side, so a document without lines is found as long
//                          as no condition asks for a line's column.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/giftdesk/transfer/dw/transfer_objects.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"

namespace giftdesk {

using base::text_column;

rt::dw::dw_object dw_giftdesk_zpdc() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_zpdc";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT dcbh, dcck, drck, amount, riqi, jsr, pos, shy, bz FROM kc_zpdc";
    d.columns = {text_column("dcbh", 30, "商品编号"), text_column("dcck", 30, "调出店号"),
                 text_column("drck", 30, "接收店号"), base::money_column("amount", "调出数量"),
                 text_column("riqi", 30, "调出日期"), text_column("jsr", 30, "经手人"),
                 text_column("pos", 10, "机器号"),    text_column("shy", 30, "送货员"),
                 text_column("bz", 4099, "备注")};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("dcbh").key = true;
    const int date = d.column_index("riqi");
    col("riqi").display_expr = [date](const rt::dw::row_view& r) {
        if (r.is_null(date)) return std::string();
        const std::string t(r.text(date));
        return rt::dashed_day(t);
    };
    col("riqi").edit.date_text = true;
    const std::pair<const char*, int> shown[] = {{"dcbh", 480},   {"dcck", 260}, {"drck", 260},
                                                 {"amount", 280}, {"riqi", 300}, {"jsr", 260},
                                                 {"pos", 200},    {"shy", 260},  {"bz", 600}};
    base::side_by_side(d, shown);
    d.texts = {base::total_label("t_total", 9, 480)};
    d.computed = {base::column_total("compute_1", col("amount"))};
    d.summary_height = 72;
    // A new document has the highest number: the last row.
    d.sort = "dcbh A";
    d.update = {.table = "kc_zpdc", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_giftdesk_zpdc_dcbh() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_zpdc_dcbh";
    d.sort = "dcbh A";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT kc_zpdc.dcbh FROM kc_zpdc LEFT OUTER JOIN kc_zpdcmx ON kc_zpdc.dcbh = kc_zpdcmx.dcbh";
    d.columns = {text_column("dcbh", 30, "商品编号")};
    d.columns[0].db_name = "kc_zpdc.dcbh";
    d.columns[0].updatable = false;
    d.complete_layout();
    return d;
}

}  // namespace giftdesk
