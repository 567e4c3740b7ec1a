#include "modules/hqlink/register.hpp"

#include "modules/base/names/across_libraries.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/dnload/w_dnload_data.hpp"
#include "modules/hqlink/ftp/w_ftp_setup.hpp"
#include "modules/hqlink/import/driver/upload_import.hpp"
#include "modules/hqlink/import/dw/objects.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"
#include "modules/hqlink/import/money/money_merges.hpp"
#include "modules/hqlink/import/sales/sales_merges.hpp"
#include "modules/hqlink/import/sales/transfer_merges.hpp"
#include "modules/hqlink/import/w_import_data.hpp"
#include "modules/hqlink/receive/w_receive_data.hpp"
#include "modules/hqlink/upload/w_upload_data.hpp"
#include "runtime/ui/registry.hpp"

namespace hqlink {

void register_classes() {
    rt::ui::register_window<w_receive_data>("w_receive_data");
    rt::ui::register_window<w_ftp_setup>("w_ftp_setup");
    rt::ui::register_window<w_dnload_data>("w_dnload_data");
    rt::ui::register_window<w_import_data>("w_import_data");
    rt::ui::register_window<w_upload_data>(base::names::w_upload_data);
    dw::register_objects();
    dw::register_import_objects();
    register_transfer_merges();
    register_member_merges();
    register_sales_merges();
    register_money_merges();
    register_attendance_merge();
}

}  // namespace hqlink
