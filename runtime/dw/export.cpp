#include "runtime/dw/export.hpp"

#include <xlsxwriter.h>

#include <fstream>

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

long write_delimited(const datastore& ds, const std::string& path, bool csv, bool headers, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write " + path;
        return -1;
    }
    std::vector<int> cols = ds.visible_columns();
    auto field = [&](const std::string& s) { return csv ? csv_field(s) : text_field(s); };
    char sep = csv ? ',' : '\t';
    if (headers) {
        for (std::size_t i = 0; i < cols.size(); ++i) out << (i ? std::string(1, sep) : "") << field(header_of(ds, cols[i]));
        out << "\r\n";
    }
    for (long r = 1; r <= ds.row_count(); ++r) {
        for (std::size_t i = 0; i < cols.size(); ++i)
            out << (i ? std::string(1, sep) : "") << field(format_value(ds.get_item(r, cols[i]), ""));
        out << "\r\n";
    }
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return -1;
    }
    return 1;
}

long write_xlsx(const datastore& ds, const std::string& path, bool headers, std::string* error) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) {
        if (error) *error = "cannot write " + path;
        return -1;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    std::vector<int> cols = ds.visible_columns();
    lxw_row_t row = 0;
    if (headers) {
        for (std::size_t i = 0; i < cols.size(); ++i)
            worksheet_write_string(sheet, row, lxw_col_t(i), header_of(ds, cols[i]).c_str(), nullptr);
        ++row;
    }
    for (long r = 1; r <= ds.row_count(); ++r, ++row) {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            value v = ds.get_item(r, cols[i]);
            auto c = lxw_col_t(i);
            switch (v.type()) {
            case value_type::null: break;
            case value_type::long_:
            case value_type::decimal:
            case value_type::double_: worksheet_write_number(sheet, row, c, *v.as_double(), nullptr); break;
            default: worksheet_write_string(sheet, row, c, format_value(v, "").c_str(), nullptr); break;
            }
        }
    }
    lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR) {
        if (error) *error = std::string("cannot write ") + path + ": " + lxw_strerror(e);
        return -1;
    }
    return 1;
}

}  // namespace

long save_as(const datastore& ds, const std::string& path, export_format format, std::string* error, bool headers) {
    switch (format) {
    case export_format::text: return write_delimited(ds, path, false, headers, error);
    case export_format::csv: return write_delimited(ds, path, true, headers, error);
    case export_format::xlsx: return write_xlsx(ds, path, headers, error);
    }
    return -1;
}

}  // namespace rt::dw
