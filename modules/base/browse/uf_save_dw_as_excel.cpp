/*
 * Asks for the target path, writes the grid there as a workbook and reports a failed write in a
 * message box; a dialog result other than 1 goes back to the caller unchanged.
 */
#include "modules/base/browse/uf_save_dw_as_excel.hpp"

#include <string>

#include "runtime/dw/export.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

long uf_save_dw_as_excel(const rt::dw::datastore& dw) {
    std::string path, file;
    int rc = rt::ui::get_file_save_name("导出Excel", path, file, "xlsx", "Excel文件 (*.xlsx),*.xlsx");
    if (rc != 1) return rc;
    std::string error;
    if (rt::dw::save_as(dw, path, rt::dw::export_format::xlsx, &error) != 1) {
        rt::ui::message_box(box_title(), "数据导出失败：" + error, rt::ui::icon::exclamation);
        return -1;
    }
    return 1;
}
