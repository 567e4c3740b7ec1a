#include "modules/giftdesk/gift/code_lists.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "modules/base/entry/entry_steps.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "services/globals.hpp"

namespace giftdesk {

namespace {

bool saving_codes() {
    std::vector<rt::value> xm01;
    if (sqlca.select_into("SELECT xm01 FROM sys_option WHERE name = ?", {rt::value("自动保存代码")}, xm01) !=
        rt::db::sql_ok)
        return false;
    return xm01[0].is_null() || xm01[0].string_or("") == "1";
}

// The type of a code field, spelt by its label: "规    格：" is "规格".
std::string code_type(rt::ui::datawindow_control& form, const std::string& column) {
    std::string label = rt::trim(form.header_text(column + "_t"));
    for (const std::string colon : {"：", ":"})
        if (label.size() >= colon.size() && label.compare(label.size() - colon.size(), colon.size(), colon) == 0)
            label.erase(label.size() - colon.size());
    label.erase(std::remove(label.begin(), label.end(), ' '), label.end());
    return label;
}

// The entry recorded with the next row number and the next code of its type:
// the highest code read as a number plus one, two digits at least ("01",
// "10", "100"). A second computer recording the same number meanwhile makes
// the insert fail on the table's keys; that entry is then not recorded.
void record_entry(const std::string& type, const std::string& name) {
    std::vector<rt::value> bh;
    sqlca.select_into("SELECT MAX(bh) FROM pub_code", {}, bh);
    const long next_bh = bh.empty() ? 1 : bh[0].long_or(0) + 1;
    std::int64_t highest = 0;
    const std::vector<rt::value> of_type{type};
    if (std::unique_ptr<rt::db::cursor> codes = sqlca.open_cursor("SELECT code FROM pub_code WHERE codetype = ?", of_type)) {
        while (codes->fetch()) highest = std::max(highest, rt::to_long_or_zero(codes->get(0).string_or("")));
    }
    const std::string code = rt::fill_left(std::to_string(highest + 1), 2, '0');
    if (sqlca.execute("INSERT INTO pub_code (bh, code, codetype, codename) VALUES (?, ?, ?, ?)",
                      {rt::value(next_bh), code, type, name}) == rt::db::sql_ok &&
        sqlca.sqlnrows >= 1)
        sqlca.commit();
    else
        sqlca.rollback();
}

}  // namespace

std::string code_list_select(const std::string& column) {
    const std::string c = rt::lower(rt::trim(column));
    const char* type = c == "unit" ? "单位" : c == "name" ? "商品名称" : c == "size" ? "规格" : nullptr;
    return type ? std::string("SELECT codename,code FROM pub_code WHERE codetype='") + type + "'" : std::string();
}

long code_list_step(rt::ui::datawindow_control& form, const std::string& column, const std::string& data) {
    rt::dw::datastore* list = form.get_child(column);
    if (!list || data.empty() || !saving_codes()) return 0;
    const std::string type = code_type(form, column);
    if (const long coded = base::find_text(*list, "pbc_ownr", data); coded > 0) {
        form.set_item(form.get_row(), column, list->get_item(coded, "pbc_cmnt"));
        return 2;
    }
    if (base::find_text(*list, "pbc_cmnt", data) > 0) return 0;
    record_entry(type, data);
    return 0;
}

}  // namespace giftdesk
