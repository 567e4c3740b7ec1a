// The goods transfer file of w_dcsp_add: wf_out, which writes the document in
// the window's panes (header, lines, every size row) and, for goods the
// receiving store holds no stock row of in this database, the sending store's
// goods and colour stock rows, from which the receiver makes its own; and the
// button "生成文件", which writes a saved document's file again.
#include <set>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/signin/db_settings.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;
using rt::value;

namespace {

using base::box_title;

using base::trimmed;

// The sending store's rows of one goods, read over sqlca into `reader` and
// appended to `writer`, which writes them into the file.
std::string carry_stock(rt::dw::datastore& reader, rt::dw::datastore& writer, const std::string& store,
                        const std::string& barcode) {
    reader.restore_sql_select();
    reader.add_condition("ckdm = ? AND barcode = ?", {value(store), value(barcode)});
    const long rows = reader.retrieve();
    if (rows < 0) return reader.last_error();
    return base::exchange_append_rows(reader, writer);
}

}  // namespace

std::string w_dcsp_add::out_file_name() const {
    const long h = dw_1.get_row();
    if (h < 1) return {};
    return trimmed(dw_1.get_item(h, "dcdh")) + "OUT" + trimmed(dw_1.get_item(h, "jsdh")) +
           trimmed(dw_1.get_item(h, "dcbh")) + ".db";
}

bool w_dcsp_add::wf_out() {
    return wf_out(out_file_name());
}

bool w_dcsp_add::wf_out(const std::string& ls_file) {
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
    const std::string auto_upload =
        rt::profile_string(base::settings_file(gs_path), "FTP", "AutoUpload", "0");
    base::exchange_file x;
    struct running {
        w_dcsp_add& w;
        ~running() { w.iw_out = nullptr; }
    } guard{*this};
    iw_out = &x;

    if (!x.begin() || !x.fill_from_template("out.db")) {
        base::warn(x.error());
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
    // sqlca holds only the reads of the stock rows: its commit writes nothing,
    // and a failed one loses nothing.
    (void)sqlca.commit();
    sqlca1->disconnect();
    if (!sqlca.connected()) sqlca.connect();

    // The receiving store takes the file as this store's by its signature.
    const base::exchange_file::companion signature = x.signature(services::signed_kind::transfer);
    if (auto_upload == "1") {
        const std::string receiver = trimmed(dw_1.get_item(dw_1.get_row(), "jsdh"));
        if (!x.spool(ls_file, "OUT" + receiver + rt::today().yyyymmdd(), &signature)) {
            base::warn("调出文件保存失败!\n" + x.error());
            return false;
        }
        // The file is in place: a work database that stays is erased by the
        // next exchange before it starts.
        x.erase_work();
        return true;
    }
    const std::string folder = x.choose_folder();
    if (!x.save_to_folder(folder, ls_file, &signature)) {
        ui::message_box(box_title(), "调出文件保存失败!\n" + x.error(), ui::icon::information);
        return false;
    }
    x.erase_work();
    ui::message_box(box_title(), "调出文件保存成功!" + x.written_path(), ui::icon::information);
    return true;
}

// The document's rows into the connected work database: "" when every table
// was written, else what failed.
std::string w_dcsp_add::out_rows() {
    rt::ui::datawindow_control* const file_panes[] = {&dw_4, &dw_5, &dw_6, &dw_8, &dw_10};
    for (rt::ui::datawindow_control* dw : {&dw_4, &dw_5, &dw_6, &dw_7, &dw_8, &dw_9, &dw_10}) {
        dw->reset();
        // The run reports its failure itself, once.
        dw->dberror = base::silent_dberror;
    }
    for (rt::ui::datawindow_control* dw : file_panes) dw->set_transaction(*sqlca1);
    dw_7.set_transaction(sqlca);
    dw_9.set_transaction(sqlca);

    std::string why = base::exchange_append_rows(dw_1, dw_4);
    if (why.empty()) why = base::exchange_append_rows(dw_2, dw_5);
    if (why.empty()) {
        dw_3.set_filter(nullptr);
        dw_3.filter();
        why = base::exchange_append_rows(dw_3, dw_6);
    }
    const long h = dw_1.get_row();
    const std::string sender = trimmed(dw_1.get_item(h, "dcdh")),
                      receiver = trimmed(dw_1.get_item(h, "jsdh"));
    // A barcode standing on two lines is carried once: its rows twice would
    // clash on their keys in the file.
    std::set<std::string> carried;
    for (long n = 1; why.empty() && n <= dw_2.row_count(); ++n) {
        const std::string barcode = trimmed(dw_2.get_item(n, "barcode"));
        if (!carried.insert(barcode).second) continue;
        std::vector<value> count;
        const long rc = sqlca.select_into("SELECT count(code) FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                                          {value(receiver), value(barcode)}, count);
        if (rc == rt::db::sql_error) {
            why = sqlca.sqlerrtext;
            break;
        }
        if (rc == rt::db::sql_ok && count[0].long_or(0) >= 1) continue;
        why = carry_stock(dw_7, dw_8, sender, barcode);
        if (why.empty()) why = carry_stock(dw_9, dw_10, sender, barcode);
    }
    dw_7.restore_sql_select();
    dw_9.restore_sql_select();
    if (!why.empty()) return why;

    const char* const tables[] = {"kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_spxx", "kc_spmc"};
    for (std::size_t t = 0; t < std::size(file_panes); ++t)
        if (file_panes[t]->update() != 1) return std::string(tables[t]) + "：" + file_panes[t]->last_error();
    return {};
}

// Only a document as it is stored is written: a file of entries never saved
// (or saved and changed since) would move stock at the receiver that never
// left this store.
void w_dcsp_add::cb_1_clicked() {
    if (out_running()) {
        base::warn("调出文件正在生成，请稍候!!!");
        return;
    }
    dw_1.accept_text();
    dw_2.accept_text();
    dw_3.accept_text();
    const long h = dw_1.get_row();
    if (new_document() || h < 1 || trimmed(dw_1.get_item(h, "dcbh")).empty()) {
        base::warn("单据还没有保存，请先保存单据再生成文件!!!");
        return;
    }
    long changes = 0;
    for (const ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3})
        changes += dw->deleted_count() + dw->modified_count();
    if (changes > 0) {
        base::warn("单据已被修改，请先保存单据再生成文件!!!");
        return;
    }
    wf_out(out_file_name());
    dw_2_rowfocuschanged();
    ui::close(*this);
}
