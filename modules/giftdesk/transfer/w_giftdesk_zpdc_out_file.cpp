// The gift transfer file of w_giftdesk_zpdc: wf_out, which writes the
// document in the window's panes (header and lines) and, for gifts the
// receiving store holds no row of in this database, the sending store's gift
// rows, from which the receiver makes its own; and the button "生成文件",
// which writes a saved document's file again.
#include <set>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/giftdesk/transfer/w_giftdesk_zpdc.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;
using rt::value;

namespace {}  // namespace

std::string w_giftdesk_zpdc::out_file_name() const {
    const long h = dw_1.get_row();
    if (h < 1) return {};
    return base::trimmed(dw_1.get_item(h, "dcck")) + "ZP" + base::trimmed(dw_1.get_item(h, "drck")) +
           base::trimmed(dw_1.get_item(h, "dcbh")) + ".db";
}

bool w_giftdesk_zpdc::wf_out(const std::string& ls_file) {
    // A tool or the folder dialog of a run lets the user interface go on: a
    // second run from this window would reuse its hidden panes.
    if (iw_out) {
        base::warn("调出文件正在生成，请稍候!!!");
        return false;
    }
    if (!base::exchange_db_name(ls_file)) {
        base::warn("调出文件保存失败!\n文件名不合法：" + ls_file);
        return false;
    }
    base::exchange_file x;
    struct running {
        w_giftdesk_zpdc& w;
        ~running() { w.iw_out = nullptr; }
    } guard{*this};
    iw_out = &x;

    if (!x.begin()) {
        base::warn(x.error());
        return false;
    }
    if (!x.fill_from_template("zp.db")) {
        base::warn("数据库文件复制失败!!!\n" + x.error());
        return false;
    }
    if (!sqlca1) sqlca1 = std::make_unique<rt::db::transaction>();
    if (x.connect(*sqlca1, true) != 0) {
        base::warn(base::exchange_file::connect_error_text(*sqlca1));
        return false;
    }
    if (const std::string why = out_rows(); !why.empty()) {
        sqlca.rollback();
        sqlca1->disconnect();
        base::warn("调出文件保存失败!\n" + why);
        return false;
    }
    // sqlca holds only the reads of the gift rows: its commit writes nothing,
    // and a failed one loses nothing.
    (void)sqlca.commit();
    sqlca1->disconnect();
    if (!sqlca.connected()) sqlca.connect();

    // The receiving store takes the file as this store's by its signature.
    const base::exchange_file::companion signature = x.signature(services::signed_kind::gift_transfer);
    const std::string folder = x.choose_folder();
    if (!x.save_to_folder(folder, ls_file, &signature)) {
        ui::message_box(base::box_title(), "调出文件保存失败!\n" + x.error(), ui::icon::information);
        return false;
    }
    x.erase_work();
    ui::message_box(base::box_title(), "调出文件保存成功!" + x.written_path(), ui::icon::information);
    return true;
}

// The document's rows into the connected work database: "" when every table
// was written, else what failed.
std::string w_giftdesk_zpdc::out_rows() {
    for (ui::datawindow_control* dw : {&dw_4, &dw_5, &dw_7, &dw_8}) {
        dw->reset();
        // The run reports its failure itself, once.
        dw->dberror = base::silent_dberror;
    }
    for (ui::datawindow_control* dw : {&dw_4, &dw_5, &dw_8}) dw->set_transaction(*sqlca1);
    dw_7.set_transaction(sqlca);

    std::string why = base::exchange_append_rows(dw_1, dw_4);
    if (why.empty()) why = base::exchange_append_rows(dw_2, dw_5);
    const long h = dw_1.get_row();
    const std::string sender = base::trimmed(dw_1.get_item(h, "dcck")),
                      receiver = base::trimmed(dw_1.get_item(h, "drck"));
    // A gift standing on two lines is carried once: its row twice would clash
    // on its key in the file.
    std::set<std::string> carried;
    for (long n = 1; why.empty() && n <= dw_2.row_count(); ++n) {
        const std::string barcode = base::trimmed(dw_2.get_item(n, "barcode"));
        if (!carried.insert(barcode).second) continue;
        std::vector<value> count;
        const long rc = sqlca.select_into("SELECT COUNT(*) FROM kc_zpxx WHERE ckdm = ? AND barcode = ?",
                                          {value(receiver), value(barcode)}, count);
        if (rc == rt::db::sql_error) {
            why = sqlca.sqlerrtext;
            break;
        }
        if (rc == rt::db::sql_ok && !count.empty() && count[0].long_or(0) >= 1) continue;
        dw_7.restore_sql_select();
        dw_7.add_condition("ckdm = ? AND barcode = ?", {value(sender), value(barcode)});
        if (dw_7.retrieve() < 0) {
            why = dw_7.last_error();
            break;
        }
        why = base::exchange_append_rows(dw_7, dw_8);
    }
    dw_7.restore_sql_select();
    if (!why.empty()) return why;

    const std::pair<ui::datawindow_control*, const char*> writes[] = {
        {&dw_4, "kc_zpdc"}, {&dw_5, "kc_zpdcmx"}, {&dw_8, "kc_zpxx"}};
    for (const auto& [dw, table] : writes)
        if (dw->update() != 1) return std::string(table) + "：" + dw->last_error();
    return {};
}

// Only a document as it is stored is written: a file of entries never saved
// (or saved and changed since) would give the receiver gifts that never left
// this store.
void w_giftdesk_zpdc::cb_1_clicked() {
    if (out_running() || save_running()) {
        base::warn("调出文件正在生成，请稍候!!!");
        return;
    }
    dw_1.accept_text();
    dw_2.accept_text();
    const long h = dw_1.get_row();
    if (new_document() || h < 1 || base::trimmed(dw_1.get_item(h, "dcbh")).empty()) {
        base::warn("单据还没有保存，请先保存单据再生成文件!!!");
        return;
    }
    if (dw_1.deleted_count() + dw_1.modified_count() + dw_2.deleted_count() + dw_2.modified_count() > 0) {
        base::warn("单据已被修改，请先保存单据再生成文件!!!");
        return;
    }
    wf_out(out_file_name());
    dw_2_rowfocuschanged();
    ui::close(*this);
}
