// The header form of a gift transfer out, three fields a row: sending store,
// date, handler; receiving store, delivery person, total; the remark below.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/giftdesk/transfer/dw/transfer_objects.hpp"

namespace giftdesk {

using base::drop_down;
using base::place_field;
using base::text_column;

// Builds a fresh definition at each call: the columns are listed first, because col below looks
// them up by name to set key, place, drop-down and protection on them.
rt::dw::dw_object dw_giftdesk_dcadd() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_dcadd";
    d.style = rt::dw::presentation::freeform;
    // The nine names stand in the same order as d.columns; a column added to one must go into the
    // other at the same position.
    d.select = "SELECT dcbh, dcck, drck, amount, riqi, jsr, pos, shy, bz FROM kc_zpdc WHERE dcbh = :ls_dcbh";
    d.arguments = {{"ls_dcbh", rt::value_type::string}};
    d.columns = {text_column("dcbh", 30),
                 text_column("dcck", 30, "调出店号："),
                 text_column("drck", 30, "接收店号："),
                 base::money_column("amount", "调出数量："),
                 text_column("riqi", 30, "调出日期："),
                 text_column("jsr", 30, "经 手 人："),
                 text_column("pos", 10),
                 text_column("shy", 30, "送 货 员："),
                 text_column("bz", 4099, "备    注：")};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("dcbh").key = true;
    // Hidden, yet still read and held: dcbh is the key by which a write finds its row.
    for (const char* hidden : {"dcbh", "pos"}) {
        col(hidden).visible = false;
        col(hidden).tab_order = 0;
    }
    // Left edge, top, width, tab order: dcck spans 380 to 1000, which leaves 260 for the caption
    // of riqi at 1260. Tabs run along each row, 10 to 50, then the remark at 60; amount has 0 and
    // is passed over.
    place_field(col("dcck"), 380, 8, 620, 10);
    place_field(col("riqi"), 1260, 8, 420, 20);
    place_field(col("jsr"), 2060, 8, 560, 30);
    place_field(col("drck"), 380, 100, 620, 40);
    place_field(col("shy"), 1260, 100, 420, 50);
    place_field(col("amount"), 2060, 100, 560, 0);
    place_field(col("bz"), 380, 192, 2240, 60);
    col("amount").protect = true;
    // The column shown comes first, then the one stored: a store is kept as its code, a person as
    // the name itself.
    drop_down(col("dcck"), "dw_cku_list", "ckmc", "ckdm");
    drop_down(col("drck"), "dw_cku_list", "ckmc", "ckdm");
    drop_down(col("jsr"), "dw_ygxx_list", "name", "name");
    drop_down(col("shy"), "dw_ygxx_list", "name", "name");
    col("riqi").format = "yyyy-mm-dd";
    d.update = {.table = "kc_zpdc", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.detail_height = 280;
    return d;
}

}  // namespace giftdesk
