// The window's printing: the Print button and the receipt slip.
#include <algorithm>

#include "modules/remove/transfer_out/dcdj_print.hpp"
#include "modules/remove/transfer_out/dcdj_slip.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

// The Print button: the receipt slip twice, or the print layout.
void w_dcsp_add::cb_print_clicked() {
    if (ddlb_1.text() == "POS58打印机") {
        wf_print();
        wf_print();
        return;
    }
    if (dw_2.row_count() < 1) return;
    dw_2.set_redraw(false);
    dw_3.set_redraw(false);
    remove_lib::dcdj_print print(sqlca);
    print.set_header(dw_1, std::max(1L, dw_1.get_row()));
    for (long i = 1; i <= dw_2.row_count(); ++i) {
        if (dw_2.get_row() == i)
            dw_2_rowfocuschanged();
        else
            dw_2.scroll_to_row(i);
        // A line without goods leaves the size pane on the line before.
        if (!rt::trim(dw_2.get_item(i, "barcode").string_or("")).empty()) print.add_line(dw_2, i, dw_3);
        if (print.table.row_count() < 15 && i < dw_2.row_count()) continue;
        if (const long rc = print.finish_batch(); rc != 1) {
            // Without a printer no batch prints: one message, not one per
            // batch; a print the user called off says nothing.
            if (rc == -1)
                rt::ui::message_box(box_title(), "打印失败：没有可用的打印机!!!", rt::ui::icon::exclamation);
            break;
        }
    }
    dw_2.set_redraw(true);
    dw_3.set_redraw(true);
}

// The window's slip: a document never saved finds its size rows by store
// and barcode, as the size pane does.
void w_dcsp_add::wf_print() {
    remove_lib::dcdj_slip(sqlca, dw_1, std::max(1L, dw_1.get_row()), dw_2, dw_3, new_document()).print();
}
