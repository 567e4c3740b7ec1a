#include "modules/base/save/document_save.hpp"

#include <algorithm>

#include "runtime/db/transaction.hpp"
#include "runtime/dw/datawindow.hpp"

namespace base {

long document_save::header_row(const rt::dw::datastore& header) {
    auto* dw = dynamic_cast<const rt::dw::datawindow*>(&header);
    return dw ? std::max(1L, dw->get_row()) : 1;
}

std::string document_save::shared_message(step s) {
    switch (s) {
        case step::changed:
            return "数据已被其它用户改变，请刷新后再执行!!!";
        case step::stock_load:
        case step::goods:
        case step::stock:
            return "库存商品数据库更新失败，请再试更新一遍!!!";
        case step::colours:
            return "库存商品明细数据库更新失败，请再试更新一遍!!!";
        default:
            return {};
    }
}

bool document_save::fail(step s) {
    failed_ = s;
    if (error_.empty()) error_ = t_.sqlerrtext;
    return false;
}

document_save::step document_save::run() {
    bool went_through = load_stock() && number_and_post() && (ready_to_write() || fail(step::called_off)) &&
                        write() == step::none;
    if (went_through && t_.commit() != rt::db::sql_ok) {
        error_ = t_.sqlerrtext;
        failed_ = step::commit;
        went_through = false;
    }
    if (!went_through) {
        t_.rollback();
        after_rollback();
        return failed_;
    }
    after_commit();
    return step::none;
}

}  // namespace base
