// The fields of the gift receipt form: the lists a field offers when it gets
// the focus, and what a confirmed value does: a goods number fills the gift's
// fields from the gift items, the code fields resolve or record codes, and a
// handler must be one of this store's staff; the locking of a field. The
// window calls in here; nothing here calls back into the window's own file.
#include "modules/base/entry/lookups.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/giftdesk/items/code_lists.hpp"
#include "modules/giftdesk/receipts/w_giftdesk_jhadd.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

const char* const goods_fields[] = {"barcode", "size", "name", "unit", "price", "nsprice", "jfed"};

// The fields whose lists are code lists, of the type their labels spell.
constexpr giftdesk::code_columns code_fields = {"name", "size", "unit"};

constexpr long white = ui::rgb(255, 255, 255);

}  // namespace

void w_giftdesk_jhadd::dw_1_itemfocuschanged(const std::string& column) {
    wf_load_list(column);
}

// Every list is read again when its field gets the focus: the code lists and
// the operators by their own SELECT, the handlers narrowed to this store's
// staff whatever store the form names.
void w_giftdesk_jhadd::wf_load_list(const std::string& column) {
    const std::string name = rt::lower(rt::trim(column));
    if (name == "name" || name == "size" || name == "unit") {
        giftdesk::load_code_list(dw_1, name, code_fields);
        return;
    }
    rt::dw::datastore* list = dw_1.get_child(name);
    if (!list) return;
    list->set_transaction(sqlca);
    if (name == "jsr") {
        const int store = list->column_index("ckdm");
        list->set_filter([store, ckdm = gs_ckdm](const rt::dw::row_view& r) {
            return !r.is_null(store) && r.text(store) == ckdm;
        });
    } else if (name == "czy") {
        list->set_sql_select("SELECT DISTINCT truename FROM sys_user");
    }
    list->retrieve();
}

long w_giftdesk_jhadd::dw_1_itemchanged(const std::string& column, const std::string& data) {
    const std::string name = rt::lower(rt::trim(column));
    if (rt::dw::datastore* list = dw_1.get_child(name)) list->set_transaction(sqlca);
    if (name == "sphh") {
        wf_find_goods(data);
        return 0;
    }
    if (name == "name" || name == "size" || name == "unit")
        return giftdesk::take_typed_code(dw_1, name, data, code_fields);
    if (name == "jsr" && !data.empty()) return wf_check_handler(data);
    return 0;
}

// The gift of the goods number as typed: the receipt store's own item first,
// else another store's, the lowest key first. A gift item with a name fills
// and locks the gift's fields; none (or one without a name) leaves them empty
// or as found, open for a new article.
void w_giftdesk_jhadd::wf_find_goods(const std::string& sphh) {
    const long row = dw_1.get_row();
    const std::string store = dw_1.get_item(row, "ckdm").string_or("");
    std::vector<rt::value> found;
    const bool read =
        sqlca.select_into(
            "SELECT barcode, size, name, unit, price, nsprice, jfed FROM kc_zpxx WHERE sphh = ? "
            "ORDER BY CASE WHEN ckdm = ? THEN 0 ELSE 1 END, spbh LIMIT 1",
            {sphh, store}, found) == rt::db::sql_ok;
    if (!read)
        found = {std::string(),
                 std::string(),
                 std::string(),
                 std::string(),
                 rt::value(rt::decimal()),
                 rt::value(rt::decimal()),
                 rt::value(rt::decimal())};
    if (found[2].is_null()) found[2] = std::string();
    for (std::size_t i = 0; i < std::size(goods_fields); ++i) dw_1.set_item(row, goods_fields[i], found[i]);
    const bool known = !found[2].string_or("").empty();
    for (const char* field : goods_fields) lock(field, known);
}

void w_giftdesk_jhadd::open_goods_fields() {
    for (const char* field : goods_fields) lock(field, false);
}

// A handler typed must be one of this store's staff (blanks around the name
// allowed); otherwise the field is emptied and the save will ask for one.
long w_giftdesk_jhadd::wf_check_handler(const std::string& data) {
    wf_load_list("jsr");
    rt::dw::datastore* staff = dw_1.get_child("jsr");
    if (staff && base::find_text(*staff, "name", rt::trim(data)) > 0) return 0;
    ui::message_box(base::box_title(), "经手人输入错误，请重新输入!!!");
    dw_1.set_item(dw_1.get_row(), "jsr", std::string());
    return 2;
}

// A locked field cannot be changed and shows the window's face; an open one
// is white.
void w_giftdesk_jhadd::lock(const char* column, bool locked) {
    dw_1.set_protect(column, locked);
    dw_1.set_background(column, std::int32_t(locked ? background_color() : white));
}
