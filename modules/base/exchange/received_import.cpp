#include "modules/base/exchange/received_import.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/main/w_stat.hpp"
#include "runtime/ui/app.hpp"

namespace base {

void received_refused(exchange_file& file, rt::db::transaction& sqlca1, const char* text) {
    sqlca1.disconnect();
    gf_close_stat();
    rt::ui::message_box(box_title(), text);
    file.erase_work();
}

void received_done(exchange_file& file, rt::db::transaction& sqlca1) {
    exchange_file::set_imported(sqlca1);
    sqlca1.disconnect();
    if (!file.write_back()) {
        const std::string& why = file.error();
        rt::ui::message_box(box_title(), why.rfind("文件复制失败!!!", 0) == 0 ? why : "文件复制失败!!!\n" + why);
    }
    file.erase_work();
}

}  // namespace base
