/*
 * Deletes a page's selected rows and commits, clearing the change marks only once the commit has
 * succeeded.
 */
#include "modules/giftdesk/delete_rows.hpp"

#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

bool giftdesk::delete_selected_rows(uo_brows& page, const char* failure) {
    ui::datawindow_control& dw_1 = page.dw_1;
    dw_1.set_redraw(false);
    // Runs backwards because each deletion moves the later rows up by one; counting upwards would
    // skip a row.
    for (long r = dw_1.row_count(); r >= 1; --r)
        if (dw_1.is_selected(r)) dw_1.delete_row(r);
    // Rows a filter had set aside come back with the others.
    dw_1.set_filter({});
    dw_1.filter();
    dw_1.sort();
    const bool done = dw_1.update(true, false) == 1 && sqlca.commit() == rt::db::sql_ok;
    if (done) {
        dw_1.reset_update();
        if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    } else {
        sqlca.rollback();
        ui::message_box(gs_inc + "软件", failure);
    }
    dw_1.set_redraw(true);
    return done;
}
