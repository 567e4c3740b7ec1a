// dw_giftdesk_drmxadd: the lines of one gift transfer in (kc_zpdrmx by
// ls_drbh, in key order), the twelve columns of a gift transfer line with
// drbh for the document, updatable by mxbh. The head-office import reads a
// document's lines from an upload through it and inserts them at head office.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_giftdesk_drmxadd() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_drmxadd";
    d.style = rt::dw::presentation::grid;
    d.select =
        "SELECT mxbh, barcode, sphh, name, size, unit, price, nsprice, amount, drbh, ckdm, riqi FROM kc_zpdrmx "
        "WHERE drbh = :ls_drbh ORDER BY mxbh";
    d.arguments = {{"ls_drbh", rt::value_type::string}};
    d.columns = {text_column("mxbh", 30),           text_column("barcode", 30, "条形码"),
                 text_column("sphh", 30, "货号"),     text_column("name", 60, "商品名称"),
                 text_column("size", 30, "规格"),     text_column("unit", 30, "单位"),
                 money_column("price", "进价"),       money_column("nsprice", "零售价"),
                 money_column("amount", "调入数量"), text_column("drbh", 30),
                 text_column("ckdm", 30),             text_column("riqi", 30)};
    d.column("mxbh")->key = true;
    const int widths[] = {300, 340, 300, 500, 260, 160, 240, 240, 280, 300, 200, 240};
    side_by_side(d, widths);
    d.update = {.table = "kc_zpdrmx", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace base::dw
