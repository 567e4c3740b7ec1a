/*
 * Answers the small questions an entry window asks while goods are typed or scanned, from the
 * pub_code table and from lists the caller passes in. The store search is two passes of the text
 * search, and a label goes through gf_barcode and then through one code query each for its colour
 * and size. No results are kept here, so each call reads afresh on the shared sqlca.
 */
#include "modules/base/entry/lookups.hpp"

#include "modules/base/functions/gf_barcode.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "services/globals.hpp"

namespace base {

namespace ui = rt::ui;
using rt::value;

std::string code_name(const std::string& list, const std::string& code) {
    std::vector<value> row;
    if (sqlca.select_into("SELECT codename FROM pub_code WHERE codetype = ? AND code = ?", {list, code},
                          row) != rt::db::sql_ok)
        return {};
    return row[0].string_or("");
}

long find_text(rt::dw::datastore& ds, const std::string& column, const std::string& text) {
    int c = ds.column_index(column);
    if (c < 0) return 0;
    // A null cell matches nothing, not even an empty text.
    return ds.find([c, &text](const rt::dw::row_view& r) { return !r.is_null(c) && r.text(c) == text; }, 1,
                   ds.row_count());
}

long find_store(rt::dw::datastore& list, const std::string& typed) {
    long found = find_text(list, "ckdm", typed);
    // The code wins: a text that is one store's code and another's name gives the first.
    return found > 0 ? found : find_text(list, "ckmc", typed);
}

void read_child_lists(ui::datawindow_control& dw, std::initializer_list<const char*> columns) {
    for (const char* column : columns) {
        rt::dw::datastore* list = dw.get_child(column);
        if (!list) continue;
        list->set_transaction(sqlca);
        list->retrieve();
    }
}

void hide_sending_store(rt::dw::datastore* list, const std::string& sending) {
    if (sending.empty() || !list) return;
    int code = list->column_index("ckdm");
    // Captured by value, since the list keeps the filter after this call has returned.
    list->set_filter([code, sending](const rt::dw::row_view& r) { return r.text(code) != sending; });
    list->filter();
}

scanned_label read_label(const std::string& store, const std::string& text) {
    const std::string code = gf_barcode(store, text);
    const std::size_t p1 = code.find('+');
    const std::string rest = p1 == std::string::npos ? std::string() : code.substr(p1 + 1);
    const std::size_t p2 = rest.find('+');
    // "A1+01+M" gives p1 = 2, the rest "01+M" and p2 = 2: goods A1, colour code 01, size code M.
    // Without a "+" the whole code is the barcode, and the colour is looked up with an empty code.
    scanned_label s{code.substr(0, p1), code_name("颜色", rest.substr(0, p2)),
                    p2 == std::string::npos ? std::string() : code_name("尺码", rest.substr(p2 + 1))};
    if (s.colour.empty()) s.colour = "不分色";
    return s;
}

}  // namespace base
