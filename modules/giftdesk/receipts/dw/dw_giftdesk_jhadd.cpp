// The entry form of one receipt: two columns of labelled fields in the order
// store, model (规格) / goods number, barcode / name, unit / quantity, cost
// price / retail price, date / handler, operator / points value, and the
// remark across both columns below them. The store, the code-list fields, the
// handler and the operator are drop-downs; the labels of the nine fields the
// save requires are navy.
#include "modules/base/dw/colours.hpp"
#include "modules/base/dw/dw_columns.hpp"
#include "modules/giftdesk/receipts/dw/receipt_objects.hpp"

namespace giftdesk {

namespace {

using base::drop_down;
using base::place_field;

constexpr int left = 300, right = 1240, wide = 600;

}  // namespace

rt::dw::dw_object dw_giftdesk_jhadd() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_jhadd";
    d.style = rt::dw::presentation::freeform;
    d.columns = receipt_columns();
    d.select = "SELECT " + receipt_select_list() + " FROM kc_zpjh WHERE spbh = :ls_spbh";
    d.arguments = {{"ls_spbh", rt::value_type::string}};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };

    struct field {
        const char* column;
        const char* label;
        int x, line, tab;
        bool required;
    };
    const field fields[] = {
        {"ckdm", "店    号：", left, 0, 10, true},    {"size", "规    格：", right, 0, 20, false},
        {"sphh", "货    号：", left, 1, 30, true},    {"barcode", "条 形 码：", right, 1, 40, true},
        {"name", "商品名称：", left, 2, 50, true},    {"unit", "单    位：", right, 2, 60, false},
        {"amount", "进货数量：", left, 3, 70, true},  {"price", "进    价：", right, 3, 80, true},
        {"nsprice", "零 售 价：", left, 4, 90, true}, {"riqi", "进货日期：", right, 4, 100, false},
        {"jsr", "经 手 人：", left, 5, 110, true},    {"czy", "操 作 员：", right, 5, 130, true},
        {"jfed", "积分额度：", left, 6, 140, false},  {"bz", "备    注：", left, 7, 120, false},
    };
    for (const field& f : fields) {
        rt::dw::column_def& c = col(f.column);
        c.header = f.label;
        place_field(c, f.x, 16 + f.line * 88, wide, f.tab);
        if (f.required) c.label_color = base::label_navy;
    }
    col("bz").box.width = right + wide - left;
    col("bz").box.height = 180;
    col("spbh").visible = false;
    col("spbh").tab_order = 0;
    drop_down(col("ckdm"), "dw_cku_list", "ckmc", "ckdm");
    drop_down(col("size"), "dw_alone_two", "pbc_cmnt", "pbc_cmnt");
    drop_down(col("name"), "dw_alone_two", "pbc_cmnt", "pbc_cmnt");
    drop_down(col("unit"), "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
    drop_down(col("jsr"), "dw_ygxx_list", "name", "name");
    drop_down(col("czy"), "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
    d.update = {.table = "kc_zpjh", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.detail_height = 16 + 7 * 88 + 200;
    return d;
}

}  // namespace giftdesk
