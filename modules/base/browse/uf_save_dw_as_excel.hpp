// uf_save_dw_as_excel: the rows a grid shows, with its visible columns and
// their header texts, into an .xlsx workbook the user names in a save dialog.
// A column hidden from the user (cost figures) is not written.
#pragma once

namespace rt::dw {
class datastore;
}

// 1 when written, 0 when the user cancelled the dialog, -1 when the dialog or
// the file failed (the user is told which).
long uf_save_dw_as_excel(const rt::dw::datastore& dw);
