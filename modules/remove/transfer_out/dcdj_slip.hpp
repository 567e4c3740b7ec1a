// The transfer slip of w_dcsp_add (wf_print): one copy of the document the
// panes show, as 40 columns of plain text in GBK for a 58 mm receipt printer,
// written straight to the port the site names in sys_option "直接打印"
// (xm01 the switch: null or "0" is off; xm02 the port, a device or a file).
// Widths count GBK bytes: a Chinese character takes two columns.
//
// A line built from a value the slip does not default (number, stores,
// date, colour) is left out when that value is null; the quantity of a body
// line so left out still counts in the total.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace remove_lib {

class dcdj_slip {
  public:
    // header: the header form and its current row; lines: the goods lines;
    // sizes: the size pane, left narrowed to the last line's rows. A document
    // never saved finds a line's size rows by sending store and barcode,
    // a saved one by the line's mxbh.
    dcdj_slip(rt::db::transaction& t, const rt::dw::datastore& header, long header_row,
              const rt::dw::datastore& lines, rt::dw::datastore& sizes, bool never_saved);

    // One copy on the port; nothing when direct printing is off, and nothing
    // (silently) when the port cannot be opened.
    void print();

    // The lines of one copy, UTF-8, without line ends.
    std::vector<std::string> text();

    // The width of a text in slip columns.
    static std::int64_t width(const std::string& s);

  private:
    void body(std::vector<std::string>& out, std::int64_t& total);
    void narrow_to(long line, const std::string& store);

    rt::db::transaction& t_;
    const rt::dw::datastore& header_;
    long h_;
    const rt::dw::datastore& lines_;
    rt::dw::datastore& sizes_;
    bool never_saved_;
};

}  // namespace remove_lib
