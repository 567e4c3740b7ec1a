// The print layout of a transfer out on the default printer: the header
// block (dw_dcdj_print) and the colour-by-size table nested in it as dw_1
// (dw_dcdj_print01), printed in batches of about fifteen table rows, each
// batch one print job carrying the full header block.
//
// Each batch works out its own size headings: a slot's heading collects the
// size names the batch's goods give it ("S/36"), and a slot still headed by
// the size pane's design text ("尺码05") for one of them is hidden. A line
// of quantity 0 has no price of one piece.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/datastore.hpp"
#include "runtime/dw/dw_object.hpp"
#include "runtime/dw/print_model.hpp"

namespace remove_lib {

rt::dw::dw_object dw_dcdj_print();
rt::dw::dw_object dw_dcdj_print01();
void register_dcdj_print_objects();

class dcdj_print {
  public:
    explicit dcdj_print(rt::db::transaction& t);

    // The header texts from the header form's row.
    void set_header(const rt::dw::datastore& header, long row);
    // The size rows in view of `sizes` as table rows of the line, their
    // headings merged into the table's.
    void add_line(const rt::dw::datastore& lines, long line, const rt::dw::datastore& sizes);
    // Settles the headings, prints the batch and empties the table for the
    // next one, whose headings start from the design again: 1, 0 when the
    // user called the print off, or -1 when no printer took the job.
    long finish_batch();

    // A slot's heading a after the size pane's heading b of one more goods.
    static std::string merged(const std::string& a, const std::string& b);

    // The pages of the batch as it stands.
    std::vector<rt::dw::print_page> pages() const;

    rt::dw::datastore layout;  // dw_dcdj_print
    rt::dw::datastore table;   // its nested dw_1: dw_dcdj_print01

  private:
    void start_batch();
};

}  // namespace remove_lib
