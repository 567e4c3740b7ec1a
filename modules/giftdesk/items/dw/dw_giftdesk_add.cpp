// The entry form of one gift item: its row by the key ls_spbh, the fields one
// below the other in tab order, each labelled; the store a drop-down of the
// stores (shows the name, holds the code), name, model (规格) and unit
// drop-downs of the code lists (dw_alone_record, its SELECT set when the
// field gets the focus). Written back by spbh with the changed columns in the
// WHERE, so that a quantity typed here never overwrites a posting made since
// the form was read.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/giftdesk/items/dw/objects.hpp"

namespace giftdesk {

rt::dw::dw_object dw_giftdesk_add() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_add";
    d.style = rt::dw::presentation::freeform;
    d.columns = gift_columns(d.select);
    d.select += " WHERE spbh = :ls_spbh";
    d.arguments = {{.name = "ls_spbh", .type = rt::value_type::string}};
    d.column("spbh")->visible = false;
    struct field {
        const char* column;
        const char* label;
    };
    int y = 16, tab = 10;
    for (const field& f :
         {field{"ckdm", "店    号："}, field{"size", "规    格："}, field{"sphh", "货    号："},
          field{"barcode", "条 形 码："}, field{"name", "商品名称："}, field{"unit", "单    位："},
          field{"price", "进    价："}, field{"nsprice", "零 售 价："}, field{"kcsl", "库存数量："},
          field{"bz", "备    注："}, field{"jfed", "积分额度："}}) {
        rt::dw::column_def& c = *d.column(f.column);
        c.header = f.label;
        base::place_field(c, 360, y, 900, tab);
        y += 88;
        tab += 10;
    }
    base::drop_down(*d.column("ckdm"), "dw_cku_list", "ckmc", "ckdm");
    for (const char* coded : {"size", "name", "unit"})
        base::drop_down(*d.column(coded), "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
    d.column("kcsl")->format = "#########.00";
    d.detail_height = y;
    d.update = {.table = "kc_zpxx", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    return d;
}

}  // namespace giftdesk
