// The query bars' choices: the distinct goods numbers and gift names of every
// store; and a read-only form over five columns whose fields are code-list
// drop-downs, which no window shows.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/giftdesk/items/dw/objects.hpp"

namespace giftdesk {

namespace {

rt::dw::dw_object distinct(const char* name, const char* column, int length, const char* header) {
    rt::dw::dw_object d;
    d.name = name;
    d.select = std::string("SELECT DISTINCT ") + column + " FROM kc_zpxx";
    d.sort = std::string(column) + " A";
    d.columns = {base::text_column(column, length, header)};
    d.columns[0].protect = true;
    d.complete_layout();
    return d;
}

}  // namespace

rt::dw::dw_object dw_zpxx_sphh() {
    return distinct("dw_zpxx_sphh", "sphh", 30, "货号");
}

rt::dw::dw_object dw_zpxx_name() {
    return distinct("dw_zpxx_name", "name", 60, "商品名称");
}

rt::dw::dw_object dw_zpxx_query() {
    rt::dw::dw_object d;
    d.name = "dw_zpxx_query";
    d.sort = "ckdm A, barcode A, sphh A";
    d.style = rt::dw::presentation::freeform;
    d.select = "SELECT ckdm, barcode, sphh, name, size FROM kc_zpxx";
    struct field {
        const char* column;
        int length;
        const char* label;
        int tab;
    };
    // In the SELECT's order; the fields stand one below the other in tab order.
    for (const field& f : {field{"ckdm", 30, "店    号：", 10}, field{"barcode", 30, "条 形 码：", 30},
                           field{"sphh", 30, "货    号：", 40}, field{"name", 60, "商品名称：", 50},
                           field{"size", 30, "规    格：", 20}}) {
        rt::dw::column_def c = base::text_column(f.column, f.length, f.label);
        base::place_field(c, 360, 16 + (f.tab / 10 - 1) * 88, 900, f.tab);
        base::drop_down(c, "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
        c.protect = true;
        d.columns.push_back(std::move(c));
    }
    d.detail_height = 16 + 5 * 88;
    return d;
}

}  // namespace giftdesk
