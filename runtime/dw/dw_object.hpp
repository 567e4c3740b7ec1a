// A data-window object: the definition of a list, form or print layout (its
// SELECT with named retrieval arguments, its columns with type, header text,
// edit style and layout, computed and summary fields, update properties and
// presentation style). Definitions are plain C++ data; modules register theirs
// by name at start-up (registry.hpp), and one can be generated at run time from
// SELECT text on a transaction (generate.hpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/font.hpp"
#include "runtime/core/value.hpp"

namespace rt::dw {

class row_view;
class datastore;

// Names of columns, computed fields and texts compare without regard to case.
bool same_name(std::string_view a, std::string_view b);

enum class edit_kind { edit, edit_mask, dddw, ddlb, checkbox, radio_buttons };

// How a column is edited and shown.
struct edit_style {
    edit_kind kind = edit_kind::edit;
    std::string mask;  // edit mask, e.g. "####-##-##"
    // An edit mask with spin buttons: they (and the Up and Down keys) step
    // its number by one within spin_min to spin_max; none when equal.
    long spin_min = 0, spin_max = 0;
    int limit = 0;  // characters the edit takes, 0 for no limit
    bool password = false;
    // Drop-down data window: the child object, the column it shows and the
    // column whose value the item holds.
    std::string dddw_name;
    std::string display_column;
    std::string data_column;
    bool allow_edit = true;  // typing a value that the list does not show
    // Drop-down list, radio buttons and check box: (display text, data value).
    // A check box holds codes[0] when on and codes[1] when off.
    std::vector<std::pair<std::string, value>> codes;
    std::string checkbox_text;
    // A text column that keeps a date as "yyyymmdd" (as every text column
    // shown in the format "yyyy-mm-dd" does): what is typed may be
    // "yyyymmdd", "yyyy-m-d", "yyyy/m/d" or "yyyy.m.d" (rt::date::typed)
    // and goes in as "yyyymmdd"; anything else is refused. Every column that
    // keeps a day as text sets it (or that format), whatever shows it.
    bool date_text = false;
};

// Positioned object of a layout band, in window units.
enum class band { header, detail, summary, footer };

struct layout_box {
    rt::dw::band band = band::detail;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct column_def {
    std::string name;     // the name scripts use
    std::string db_name;  // database column ("table.column" or "column"); empty when not from the table
    value_type type = value_type::string;
    int length = 0;                 // characters for text
    int scale = 0;                  // places for decimals
    std::string header;             // text of the header object <name>_t
    std::int32_t label_color = -1;  // colour of that text as a form's label; -1: the window text's
    value initial;                  // value of a new row
    edit_style edit;
    std::string format;  // display format, see display_format.hpp
    layout_box box;
    int tab_order = 0;  // 0: not reached by tab
    bool visible = true;
    bool protect = false;
    std::function<bool(const row_view&)> protect_expr;  // overrides `protect` when set
    std::int32_t background = -1;                       // -1: the default colour
    std::function<std::int32_t(const row_view&)> background_expr;
    std::function<std::string(const row_view&)> display_expr;  // text shown instead of the value
    bool updatable = true;  // written by update when the update table has it
    bool key = false;       // part of the update key
    font_spec font;         // empty: the object's font
};

// A computed column (per row) or a summary field (over the rows in view).
struct computed_def {
    std::string name;  // "compute_1" and so on
    bool summary = false;
    std::function<value(const row_view&)> row_expr;
    std::function<value(const datastore&)> summary_expr;
    std::string format;
    layout_box box;
    bool visible = true;
    font_spec font;  // empty: the object's font
};

enum class text_align { left, right, center };

// A fixed text: header texts `<col>_t` and other labels.
struct text_def {
    std::string name;
    std::string text;
    layout_box box;
    bool visible = true;
    std::int32_t background = -1;
    font_spec font;  // empty: the object's font
    text_align align = text_align::left;
};

struct line_def {
    std::string name;
    rt::dw::band band = band::detail;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A report nested in a print layout: its object is retrieved with arguments
// taken from the columns of the enclosing row.
struct nested_report_def {
    std::string name;
    std::string object;
    std::vector<std::string> argument_columns;
    layout_box box;
};

enum class presentation { grid, tabular, form, freeform, print_layout };

// Which columns the WHERE clause of an UPDATE or DELETE compares besides the key.
enum class where_mode { key_only, key_and_updatable, key_and_modified };

struct update_def {
    std::string table;  // empty: not updatable
    where_mode where = where_mode::key_only;
    // A changed key: true sends UPDATE ... SET key = new WHERE key = old;
    // false sends a DELETE of the old row and an INSERT of the new one.
    bool key_in_place = true;
};

// Whether the column is text that keeps a date as "yyyymmdd" (see
// edit_style::date_text).
bool keeps_date_text(const column_def& c);

// The characters a user may type into the column: the edit's own limit, or
// else the length of a text column typed as it is stored (a plain edit, or a
// drop-down that shows what it holds), so that what is typed is what the
// database keeps, on every engine. 0: no limit.
int edit_limit(const column_def& c);

struct argument_def {
    std::string name;
    value_type type = value_type::string;
};

class dw_object {
  public:
    std::string name;
    presentation style = presentation::grid;
    std::string select;  // with :name retrieval arguments
    std::vector<argument_def> arguments;
    std::vector<column_def> columns;
    std::vector<computed_def> computed;
    std::vector<text_def> texts;  // besides the columns' header texts
    std::vector<line_def> lines;
    std::vector<nested_report_def> reports;
    update_def update;
    std::string sort;  // "col A, col2 D"
    // Band heights of the layout, in window units.
    int header_height = 80;
    int detail_height = 72;
    int summary_height = 0;
    int footer_height = 0;
    // The font of every column and text that states none of its own: the
    // designs' lists and forms are "宋体" at 9 points.
    font_spec font = song_9();
    // Percent of the designed size at which the object is shown.
    int zoom = 100;

    // Index of the column named `n` (case-insensitive), or -1.
    int column_index(std::string_view n) const;
    const column_def* column(std::string_view n) const;
    column_def* column(std::string_view n);
    const computed_def* computed_field(std::string_view n) const;

    // The type text of column i as the data window describes it: "char(20)",
    // "long", "decimal(2)", "number", "date", "time", "datetime".
    std::string column_type_text(std::size_t i) const;

    // Fills in what follows from the columns: header texts default to the
    // column name, tab order to the column order, grid x positions side by side.
    void complete_layout();
};

}  // namespace rt::dw
