/*
 * Supplies the table, column and object names and the texts with which the shared note code (page,
 * entry window, marking, slip) works on pickup notes.
 */
#include "modules/remove/notes/note_kind.hpp"

namespace remove_lib {

// The page and the entry window keep a reference to this object, not a copy, so it must outlive
// them: a function-local static is built at the first call and stays until the program ends.
const note_kind& pickup_note() {
    // The initializers must stay in the order in which the struct declares its fields. The flag's
    // name must be lower case, because mark_note lowers the clicked column before comparing the
    // two.
    static const note_kind kind{
        .table = "kc_thgl",
        .number = "thdh",
        .transfer = "dcbh",
        .flag = "isth",
        .person = "thr",
        .person_date = "thrq",
        .person_time = "thsj",
        .add_object = "dw_thgl_add",
        .brow_object = "dw_thgl_brow",
        .entry_window = "w_thgl_add",
        .module_code = "G6",
        .noun = "提货单",
        .number_caption = "提货单号",
        .transfer_caption = "调出单号",
        .flag_caption = "是否提货",
        .person_caption = "提货人",
        .person_label = "提 货 人：",
        .person_date_caption = "提货日期",
        .person_time_caption = "提货时间",
        .no_number = "提货单号不能为空，请重新输入!!!",
        .duplicate_number = "提货单号不能重复，请重新输入!!!",
        .no_store = "提货店号不能为空，请重新输入!!!",
        .no_amount = "提货数量不能为零，请重新输入!!!",
        .no_date = "提货日期不能为空，请重新输入!!!",
        .write_failed = "提货单数据库更新失败，请再试更新一遍!!!",
        .print_question = "是否打印提货小票???",
        .log_module = "提货管理",
        .log_added = "添加了提货单号为:",
        .log_modified = "修改了提货单号为:",
        .log_deleted = "删除提货单号为:",
        .delete_failed = "提货单据数据更新失败!!!",
        .mark_failed = "提货单据更新失败!!!",
        .mark_word = "提",
        .query_title = "提货管理",
        .query_place_label = "始发地目的地：：",
        .bar_person_label = "提货人：",
        .slip_title = "提 货 单 据",
        .signature = "提货人签名:            提货时间:",
        .trips_mask = "######.00",
    };
    return kind;
}

}  // namespace remove_lib
