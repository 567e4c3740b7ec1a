#include "runtime/dw/export.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>

#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/display_format.hpp"

namespace rt::dw {

namespace {

std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Tabs and line breaks inside a value would break the row apart.
std::string text_field(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

std::string header_of(const datastore& ds, int col) {
    const column_def& c = ds.definition().columns[std::size_t(col)];
    return c.header.empty() ? c.name : c.header;
}

long write_delimited(const datastore& ds, const std::string& path, bool csv, bool headers,
                     std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write " + path;
        return -1;
    }
    std::vector<int> cols = ds.visible_columns();
    auto field = [&](const std::string& s) { return csv ? csv_field(s) : text_field(s); };
    char sep = csv ? ',' : '\t';
    if (headers) {
        for (std::size_t i = 0; i < cols.size(); ++i)
            out << (i ? std::string(1, sep) : "") << field(header_of(ds, cols[i]));
        out << "\r\n";
    }
    for (long r = 1; r <= ds.row_count(); ++r) {
        for (std::size_t i = 0; i < cols.size(); ++i)
            out << (i ? std::string(1, sep) : "") << field(ds.display_text(r, cols[i]));
        out << "\r\n";
    }
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return -1;
    }
    return 1;
}

// A day a sheet can hold: it counts its days from 1900.
bool sheet_day(const rt::date& d) {
    return d.valid() && d.year >= 1900;
}

// The day a cell shows: a date item, or a day kept as text that the column
// shows as yyyy-mm-dd (through its format or an expression).
std::optional<rt::date> shown_date(const value& v, const std::string& shown) {
    if (auto d = v.if_date()) return sheet_day(*d) ? d : std::nullopt;
    const std::string* text = v.if_string();
    if (!text) return std::nullopt;
    // Also a day kept in another form (typed before the field took dates
    // in), which the column shows as the day it names.
    std::optional<rt::date> d = rt::date::typed(*text);
    if (!d || !sheet_day(*d) || d->iso() != shown) return std::nullopt;
    return d;
}

// Whether the column shows a text of its own in place of the item (an
// expression, a drop-down's display value, a code table's text).
bool shows_other_text(const column_def& c) {
    return c.display_expr || c.edit.kind == edit_kind::dddw || c.edit.kind == edit_kind::ddlb ||
           c.edit.kind == edit_kind::radio_buttons;
}

// The sheet's cell formats, one per number format, made as first needed.
class cell_formats {
  public:
    explicit cell_formats(lxw_workbook* book) : book_(book) {}
    lxw_format* of(const std::string& num_format) {
        if (num_format.empty()) return nullptr;
        auto [it, made] = formats_.try_emplace(num_format, nullptr);
        if (made) {
            it->second = workbook_add_format(book_);
            format_set_num_format(it->second, num_format.c_str());
        }
        return it->second;
    }
    // A number column's format as the grid shows it: "0.00", "#,##0" ...;
    // a column without one shows numbers as they are.
    lxw_format* number(const column_def& c) {
        std::optional<number_style> n = number_style_of(c.format);
        if (!n) return nullptr;
        std::string f = n->thousands ? "#,##0" : "0";
        if (n->places > 0) f += "." + std::string(std::size_t(n->places), '0');
        return of(f);
    }

  private:
    lxw_workbook* book_;
    std::map<std::string, lxw_format*> formats_;
};

lxw_datetime sheet_time(const rt::date& d, const rt::time_of_day& t = {}) {
    return lxw_datetime{.year = d.year,
                        .month = d.month,
                        .day = d.day,
                        .hour = t.hour,
                        .min = t.minute,
                        .sec = t.second + t.microsecond / 1e6};
}

// Each cell as the grid shows it: numbers as numbers in the column's format,
// dates as dates, the rest as the text shown (a code keeps its leading
// zeros, "=1+1" is no formula). The columns are as wide as what they hold.
long write_xlsx(const datastore& ds, const std::string& path, bool headers, std::string* error) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) {
        if (error) *error = "cannot write " + path;
        return -1;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    cell_formats formats(book);
    std::vector<int> cols = ds.visible_columns();
    std::vector<std::int64_t> widths(cols.size(), 0);
    auto note_width = [&](std::size_t i, const std::string& shown) {
        widths[i] = std::max(widths[i], rt::gbk_len(shown));
    };
    lxw_row_t row = 0;
    if (headers) {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const std::string header = header_of(ds, cols[i]);
            worksheet_write_string(sheet, row, lxw_col_t(i), header.c_str(), nullptr);
            note_width(i, header);
        }
        ++row;
    }
    for (long r = 1; r <= ds.row_count(); ++r, ++row) {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const column_def& def = ds.definition().columns[std::size_t(cols[i])];
            const value v = ds.get_item(r, cols[i]);
            const std::string shown = ds.display_text(r, cols[i]);
            const auto c = lxw_col_t(i);
            note_width(i, shown);
            if (v.is_null() || shown.empty()) continue;
            if (std::optional<rt::date> d = shown_date(v, shown)) {
                lxw_datetime t = sheet_time(*d);
                worksheet_write_datetime(sheet, row, c, &t, formats.of("yyyy-mm-dd"));
            } else if (auto dt = v.if_datetime(); dt && dt->valid() && sheet_day(dt->date)) {
                lxw_datetime t = sheet_time(dt->date, dt->time);
                worksheet_write_datetime(sheet, row, c, &t, formats.of("yyyy-mm-dd hh:mm:ss"));
            } else if (!shows_other_text(def) &&
                       (v.type() == value_type::long_ || v.type() == value_type::decimal ||
                        v.type() == value_type::double_)) {
                worksheet_write_number(sheet, row, c, *v.as_double(), formats.number(def));
            } else {
                worksheet_write_string(sheet, row, c, shown.c_str(), nullptr);
            }
        }
    }
    for (std::size_t i = 0; i < cols.size(); ++i)
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i),
                             double(std::min<std::int64_t>(widths[i], 60) + 2), nullptr);
    lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR) {
        if (error) *error = std::string("cannot write ") + path + ": " + lxw_strerror(e);
        return -1;
    }
    return 1;
}

}  // namespace

long save_as(const datastore& ds, const std::string& path, export_format format, std::string* error,
             bool headers) {
    switch (format) {
        case export_format::text:
            return write_delimited(ds, path, false, headers, error);
        case export_format::csv:
            return write_delimited(ds, path, true, headers, error);
        case export_format::xlsx:
            return write_xlsx(ds, path, headers, error);
    }
    return -1;
}

}  // namespace rt::dw
