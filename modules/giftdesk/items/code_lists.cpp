/*
 * Fills the drop-downs of coded form fields from pub_code and adds names typed there that the
 * table lacks. A field's column name leads through its label to a code type, which selects the
 * entries to read and files a new name. load_code_list has to run before take_typed_code, because
 * the latter searches the field's list as last loaded and does not query it again. Reads and
 * inserts share the connection sqlca, and add_entry ends its work there with a commit or a
 * rollback.
 */
#include "modules/giftdesk/items/code_lists.hpp"

#include <string_view>
#include <vector>

#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "services/globals.hpp"

namespace giftdesk {

namespace {

bool is_code_column(const std::string& column, code_columns codes) {
    const std::string name = rt::trim(column);
    for (const char* c : codes)
        if (name == c) return true;
    return false;
}

bool ends_with(const std::string& s, std::string_view tail) {
    // The size test has to come first: for an s shorter than tail the unsigned subtraction would
    // wrap, and compare would throw out_of_range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The label itself is the key into pub_code, so rewording a field's label on a form moves the
// field to another code type.
std::string code_type_of(rt::ui::datawindow_control& form, const std::string& column) {
    return code_type_of_label(form.header_text(rt::trim(column) + "_t"));
}

// The first row of the list whose column holds the text; 0 for none.
long find_entry(rt::dw::datastore& list, const char* column, const std::string& text) {
    // An unknown column gives 0, the same as a text not found. A null item compares as "", and of
    // several equal entries the first one wins.
    const int c = list.column_index(column);
    if (c < 0) return 0;
    for (long r = 1; r <= list.row_count(); ++r)
        if (list.get_item(r, c).string_or("") == text) return r;
    return 0;
}

// The typed name as a new entry of its type, committed on its own; nothing
// when the numbers cannot be read or the insert meets another computer's.
void add_entry(const std::string& code_type, const std::string& name) {
    std::vector<rt::value> top;
    if (sqlca.select_into("SELECT MAX(bh) FROM pub_code", {}, top) == rt::db::sql_error) {
        sqlca.rollback();
        return;
    }
    // MAX over an empty table gives a null, which counts as 0, so the first entry gets bh 1.
    const long bh = (top.empty() ? 0 : top[0].long_or(0)) + 1;
    const std::string code = next_code(code_type);
    // An empty code means that the existing codes could not be read; storing the entry without one
    // is refused.
    if (code.empty()) {
        sqlca.rollback();
        return;
    }
    // The tests run from left to right, so the commit is tried only after an insert that succeeded
    // and stored a row.
    if (sqlca.execute("INSERT INTO pub_code (bh, code, codetype, codename) VALUES (?, ?, ?, ?)",
                      {bh, code, code_type, name}) == rt::db::sql_ok &&
        sqlca.sqlnrows > 0 && sqlca.commit() == rt::db::sql_ok)
        return;
    // Not stored, the commit's failure included: nothing of it stays open.
    sqlca.rollback();
}

}  // namespace

std::string code_type_of_label(const std::string& label) {
    std::string t = rt::trim(label);
    // The full-width colon takes several bytes, so its own length is cut off, where pop_back would
    // remove only one byte. The order matters: "单位:：" loses both colons, while "单位：:" keeps the
    // full-width one.
    if (ends_with(t, "：")) t.resize(t.size() - std::string_view("：").size());
    if (ends_with(t, ":")) t.pop_back();
    std::erase(t, ' ');
    return t;
}

bool auto_save_codes() {
    std::vector<rt::value> row;
    // Every result but sql_ok counts as off, which also keeps row[0] from being read when no row
    // came back.
    if (sqlca.select_into("SELECT xm01 FROM sys_option WHERE name = ?", {"自动保存代码"}, row) !=
        rt::db::sql_ok)
        return false;
    return row[0].is_null() || row[0].string_or("") == "1";
}

// Walks through all codes of the type and keeps the highest by value, since as text "9" would rank
// above "10". The codes "07", "A3" and "12" leave 12 as the highest and give "13".
std::string next_code(const std::string& code_type) {
    const rt::value type(code_type);
    auto cur = sqlca.open_cursor("SELECT code FROM pub_code WHERE codetype = ?",
                                 std::span<const rt::value>(&type, 1));
    if (!cur) return {};
    long long highest = 0;
    while (cur->fetch()) {
        const std::string code = cur->get(0).string_or("");
        long long n = 0;
        bool number = !code.empty() && code.size() <= 15;
        for (char ch : code) {
            if (ch < '0' || ch > '9') {
                number = false;
                break;
            }
            n = n * 10 + (ch - '0');
        }
        if (number && n > highest) highest = n;
    }
    // The loop ends alike after the last row and on a failed fetch; only sqlcode tells them apart.
    // Without this test a partly read list could yield a code that is already in use.
    if (sqlca.sqlcode == rt::db::sql_error) return {};
    const std::string next = std::to_string(highest + 1);
    // Pads to two digits: a highest code of 4 gives "05", one of 99 gives "100".
    return next.size() < 2 ? "0" + next : next;
}

void load_code_list(rt::ui::datawindow_control& form, const std::string& column, code_columns codes) {
    rt::dw::datastore* list = form.get_child(rt::trim(column));
    if (!list) return;
    list->set_transaction(sqlca);
    // The SELECT is set at each load with the type taken from the label at that moment. Its column
    // order, name and then code, is that of pbc_cmnt and pbc_ownr.
    if (is_code_column(column, codes))
        list->set_sql_select("SELECT codename, code FROM pub_code WHERE codetype = ?",
                             {code_type_of(form, column)});
    list->retrieve();
    // The field on screen offers what was just read: a list read is no change
    // of the form's own rows, so the form is drawn again.
    form.set_redraw(false);
    form.set_redraw(true);
}

// With an entry "盒" of code "03" in the list, typing "03" puts "盒" into the row and returns 2,
// typing "盒" returns 0 and stores nothing, and typing "箱" adds an entry and returns 0.
long take_typed_code(rt::ui::datawindow_control& form, const std::string& column, const std::string& typed,
                     code_columns codes) {
    if (!is_code_column(column, codes)) return 0;
    rt::dw::datastore* list = form.get_child(rt::trim(column));
    if (!list || typed.empty()) return 0;
    if (!auto_save_codes()) return 0;
    const std::string code_type = code_type_of(form, column);
    // Codes are tried before names, so a text that is one entry's code and another's name is taken
    // as the code.
    if (const long entry = find_entry(*list, "pbc_ownr", typed); entry > 0) {
        form.set_item(form.get_row(), rt::trim(column), list->get_item(entry, "pbc_cmnt"));
        return 2;
    }
    if (find_entry(*list, "pbc_cmnt", typed) > 0) return 0;
    // The outcome is not passed on: the typed name stands in the form whether or not its entry was
    // stored.
    add_entry(code_type, typed);
    return 0;
}

}  // namespace giftdesk
