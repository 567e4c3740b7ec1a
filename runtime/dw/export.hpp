// Export of the rows in view with their header texts: tab-separated text,
// CSV and .xlsx. Only visible columns are written, in view order, so a column
// hidden from a user (cost figures) is not exported either. Every item is
// written as the grid shows it; a workbook keeps numbers and dates as such,
// in the column's display format.
#pragma once

#include <string>

namespace rt::dw {

class datastore;

enum class export_format { text, csv, xlsx };

// 1, or -1 when the file cannot be written (last_error of nothing; the text
// is in `error`).
long save_as(const datastore& ds, const std::string& path, export_format format, std::string* error = nullptr,
             bool headers = true);

}  // namespace rt::dw
