/*
 * Gathers the library's classes and binds them to the names under which they are opened or
 * created. Data-window objects are registered through helper functions, windows and user objects
 * mostly through templates that need the full class, hence the many includes. A new window that is
 * to be opened by name needs both its header and a line in register_classes.
 */
#include "modules/remove/register.hpp"

#include "modules/base/dw/stock_objects.hpp"
#include "modules/base/dw/transfer_out_objects.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "modules/remove/dw/drsp_objects.hpp"
#include "modules/remove/dw/note_objects.hpp"
#include "modules/remove/dw/objects.hpp"
#include "modules/remove/dw/query_objects.hpp"
#include "modules/remove/lists/uo_cktb_brow.hpp"
#include "modules/remove/lists/uo_dcsp_brow.hpp"
#include "modules/remove/notes/uo_dhgl_brow.hpp"
#include "modules/remove/notes/uo_thgl_brow.hpp"
#include "modules/remove/notes/w_dhgl_add.hpp"
#include "modules/remove/notes/w_dhgl_query.hpp"
#include "modules/remove/notes/w_sfmd_brow.hpp"
#include "modules/remove/notes/w_thgl_add.hpp"
#include "modules/remove/notes/w_thgl_query.hpp"
#include "modules/remove/notes/w_thgl_ygxz.hpp"
#include "modules/remove/queries/w_dcsp_query.hpp"
#include "modules/remove/queries/w_drdc_query.hpp"
#include "modules/remove/queries/w_drdcsp_query.hpp"
#include "modules/remove/queries/w_drsp_query.hpp"
#include "modules/remove/size/w_cktb_spmx.hpp"
#include "modules/remove/size/w_dcsp_spmx.hpp"
#include "modules/remove/transfer_in/uo_drsp_brow.hpp"
#include "modules/remove/transfer_out/dcdj_print.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "modules/remove/warehouse/w_cktb_add.hpp"
#include "runtime/ui/registry.hpp"

namespace remove_lib {

void register_classes() {
    // These two calls bring in the objects kept in the base module; the rest belongs to this
    // library.
    base::register_stock_objects();
    base::register_transfer_out_objects();
    register_objects();
    rt::ui::register_window<w_cktb_add>("w_cktb_add");
    rt::ui::register_window<w_cktb_spmx>("w_cktb_spmx");
    register_cktb_brow();
    register_dcsp_objects();
    register_dcdj_print_objects();
    register_drsp_objects();
    register_drsp_brow();
    register_dcsp_brow();
    // The name must match the openers' text exactly: the transfer queries pass "w_dcsp_add" to
    // open_with_parm on a double click.
    rt::ui::register_window<w_dcsp_add>("w_dcsp_add");
    rt::ui::register_window<w_dcsp_spmx>("w_dcsp_spmx");
    register_query_objects();
    rt::ui::register_window<w_drsp_query>("w_drsp_query");
    rt::ui::register_window<w_dcsp_query>("w_dcsp_query");
    rt::ui::register_window<w_drdcsp_query>("w_drdcsp_query");
    rt::ui::register_window<w_drdc_query>("w_drdc_query");
    register_note_objects();
    // Names taken from base::names are shared constants, so a change there reaches this
    // registration without an edit here.
    rt::ui::register_window<w_thgl_add>(base::names::w_thgl_add);
    rt::ui::register_window<w_sfmd_brow>("w_sfmd_brow");
    // The two note browsers are user objects, not windows, and so use the other template.
    rt::ui::register_user_object<uo_thgl_brow>("uo_thgl_brow");
    rt::ui::register_window<w_thgl_query>(base::names::w_thgl_query);
    rt::ui::register_window<w_thgl_ygxz>("w_thgl_ygxz");
    rt::ui::register_window<w_dhgl_add>(base::names::w_dhgl_add);
    rt::ui::register_user_object<uo_dhgl_brow>("uo_dhgl_brow");
    rt::ui::register_window<w_dhgl_query>(base::names::w_dhgl_query);
}

}  // namespace remove_lib
