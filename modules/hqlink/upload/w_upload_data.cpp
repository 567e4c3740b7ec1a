#include "modules/hqlink/upload/w_upload_data.hpp"

#include <filesystem>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/hqlink/exchange/member_changes.hpp"
#include "modules/hqlink/exchange/table_copy.hpp"
#include "modules/hqlink/exchange/upload_tables.hpp"
#include "modules/hqlink/spool/spool_sender.hpp"
#include "modules/hqlink/upload/upload_serial.hpp"
#include "modules/hqlink/wizard_frame.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "runtime/ui/pointer.hpp"
#include "schema/schema.hpp"
#include "services/file_signature.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

const char* const page_1_text = "选择上传方式，如选择FTP方式，必须在FTP设置中先设置好FTP地址、端口等参数。";
const char* const page_2_text = "选择开始日期、结束日期，单击下一步开始上传。";
const char* const page_2_pos_text = "选择销售日期，单击下一步开始上传。";
const char* const date_message = "日期格式不对，请重新输入(格式:YYYYMMDD)!!!";

using base::box_title;
using base::tell;

// The first eight characters of a date field, blanks trimmed.
std::string date_of(const ui::single_line_edit& field) {
    return rt::trim(rt::left(field.text(), 8));
}

}  // namespace

w_upload_data::w_upload_data() : window("w_upload_data", ui::window_type::response) {
    set_title("上传数据");
    place(0, 0, 2523, 1608);
    hqlink::wizard_band(hqlink::sending_wizard, st_1, st_2, st_3, uo_1, page_1_text);
    hqlink::wizard_buttons(hqlink::sending_wizard, 1332, uo_2, cb_help, &cb_prior, cb_next, cb_cancel);
    rb_1.place(960, 684, 576, 72);
    rb_1.set_text("压缩文件(&E)(推荐)");
    rb_1.set_checked(true);
    rb_2.place(960, 800, 576, 72);
    rb_2.set_text("FTP服务器(&F)");
    // The start row spans 660 to 740, the end row 780 to 860.
    st_4.place(700, 672, 300, 64);
    st_4.set_text("开始日期：");
    sle_1.place(1010, 660, 500, 80);
    pb_1.place(1510, 660, 80, 80);
    pb_1.set_picture_name("down.gif");
    st_5.place(700, 792, 300, 64);
    st_5.set_text("结束日期：");
    sle_2.place(1010, 780, 500, 80);
    pb_2.place(1510, 780, 80, 80);
    pb_2.set_picture_name("down.gif");
    ole_1.place(1010, 764, 1239, 592);
    for (ui::control* c :
         std::initializer_list<ui::control*>{&st_4, &sle_1, &pb_1, &st_5, &sle_2, &pb_2, &ole_1})
        c->hide();
    // Tab goes through each page's controls as they stand, then the buttons.
    int tab = 0;
    for (ui::control* c : std::initializer_list<ui::control*>{&rb_1, &rb_2, &sle_1, &pb_1, &sle_2, &pb_2})
        c->set_tab_order(tab += 10);
    hpb_1.place(137, 708, 2222, 128);
    hpb_1.set_range(0, 100);
    hpb_1.step = 10;
    hpb_1.hide();
    for (ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3, &dw_4}) dw->hide();
    dw_1.set_dataobject("dw_dnload_table");
    dw_2.set_dataobject("dw_dnload_column");

    cb_next.clicked = [this] { cb_next_clicked(); };
    cb_prior.clicked = [this] { cb_prior_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
    pb_1.clicked = [this] { open_calendar("1", 764); };
    pb_2.clicked = [this] { open_calendar("2", 876); };
    ole_1.date_clicked = [this](const std::string& day) {
        (iw_col == "1" ? sle_1 : sle_2).set_text(day);
        ole_1.hide();
    };
}

void w_upload_data::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_stat = rt::trim(ui::message().string_parm);
    set_title("上传" + gs_ckdm + "店数据");
    const std::string today = rt::today().yyyymmdd();
    sle_1.set_text(today);
    if (iw_stat == "pos") {
        st_4.set_text("销售日期：");
    } else {
        sle_2.set_text(today);
    }
    // A catalog that cannot be read leaves the lists empty, and says so: the
    // upload would carry no table.
    dw_1.set_transaction(sqlca);
    dw_1.dberror = base::silent_dberror;
    base::told_retrieve(dw_1);
    dw_2.set_transaction(sqlca);
    dw_2.dberror = dw_1.dberror;
    base::told_retrieve(dw_2);
}

long w_upload_data::closequery() {
    return hqlink::refuse_close_while(building_, "数据正在上传，请稍候再关闭!!!");
}

void w_upload_data::close() {
    sqlca1.reset();
}

void w_upload_data::open_calendar(const char* column, long top) {
    iw_col = column;
    ole_1.set_y(int(top));
    ole_1.set_value(rt::today());
    ole_1.show();
    ole_1.set_focus();
}

bool w_upload_data::valid_date(const std::string& text) {
    if (text.size() != 8) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return rt::date::parse(text).has_value();
}

void w_upload_data::cb_next_clicked() {
    ++iw_num;
    cb_prior.set_enabled(true);
    if (iw_num == 2) {
        rb_1.hide();
        rb_2.hide();
        st_4.show();
        sle_1.show();
        pb_1.show();
        if (iw_stat == "pos") {
            st_3.set_text(page_2_pos_text);
        } else {
            st_5.show();
            sle_2.show();
            pb_2.show();
            st_3.set_text(page_2_text);
        }
        sle_1.set_focus();
    } else if (iw_num == 3) {
        wf_date_page();
    } else if (iw_num >= 4) {
        ui::close(*this);
    }
}

void w_upload_data::cb_prior_clicked() {
    --iw_num;
    if (iw_num != 1) return;
    rb_1.show();
    rb_2.show();
    for (ui::control* c : std::initializer_list<ui::control*>{&st_4, &st_5, &sle_1, &sle_2, &pb_1, &pb_2})
        c->hide();
    cb_prior.set_enabled(false);
    st_3.set_text(page_1_text);
}

void w_upload_data::wf_date_page() {
    const std::string ls_ksrq = date_of(sle_1);
    const std::string ls_jsrq = date_of(sle_2);
    if (ls_ksrq.empty()) {
        tell("开始日期不能为空，请重新输入!!!");
        iw_num = 2;
        sle_1.set_focus();
        return;
    }
    if (!valid_date(ls_ksrq)) {
        tell(date_message);
        iw_num = 2;
        sle_1.set_focus();
        return;
    }
    if (!ls_jsrq.empty() && !valid_date(ls_jsrq)) {
        tell(date_message);
        iw_num = 2;
        sle_2.set_focus();
        return;
    }
    // Every store's lines count, as the site's database holds them.
    std::vector<rt::value> found;
    long ll_row = 0;
    const long rc =
        ls_jsrq.empty()
            ? sqlca.select_into("SELECT COUNT(mxbh) FROM xs_xsmx WHERE xsrq = ?", {ls_ksrq}, found)
            : sqlca.select_into("SELECT COUNT(mxbh) FROM xs_xsmx WHERE xsrq >= ? AND xsrq <= ?",
                                {ls_ksrq, ls_jsrq}, found);
    if (rc == 0 && !found.empty()) ll_row = found[0].long_or(0);
    if (ll_row < 1 && ui::message_box(box_title(), "没有销售记录，是否继续上传数据???", ui::icon::question,
                                      ui::button_set::yes_no) != 1) {
        iw_num = 2;
        return;
    }
    // Every file goes signed by the store's key, made when the store was set
    // up: a computer without it says where it goes and builds nothing.
    if (std::string error; !services::site_public_key(gs_path, error)) {
        iw_num = 2;
        tell(error, ui::icon::stop);
        return;
    }
    cb_prior.hide();
    cb_next.set_enabled(false);
    for (ui::control* c :
         std::initializer_list<ui::control*>{&rb_1, &rb_2, &st_4, &sle_1, &pb_1, &st_5, &sle_2, &pb_2})
        c->hide();
    hpb_1.show();
    hpb_1.set_position(0);
    st_3.set_text("请稍候...正在生成上传数据。");
    wf_upload(ls_ksrq, ls_jsrq);
}

void w_upload_data::wf_upload(const std::string& ls_ksrq, const std::string& ls_jsrq) {
    hqlink::run_guard running(building_);
    ui::busy_pointer busy;
    base::exchange_file x;
    if (!x.begin()) {
        // Another exchange run holds the program folder: the same dates can
        // be sent again once it is done.
        iw_num = 2;
        tell(x.error());
        cb_next.set_enabled(true);
        return;
    }
    if (!x.fill_from_template("sale.db")) {
        iw_num = 2;
        // A disk without room is told as such: the same copy would fail again.
        tell(x.lacked_room() ? x.error() : "文件复制失败，请重新上传!!!\n" + x.error());
        cb_next.set_enabled(true);
        return;
    }
    sqlca1 = std::make_unique<rt::db::transaction>();
    if (x.connect(*sqlca1, false) != 0) {
        iw_num = 2;
        tell("不能连接到指定的数据库!!!", ui::icon::stop);
        sqlca1.reset();
        cb_next.set_enabled(true);
        return;
    }
    long copied = 0;
    const bool complete = wf_copy_tables(ls_ksrq, ls_jsrq, copied) && wf_write_marker();
    if (!complete) sqlca1->rollback();
    sqlca1->disconnect();
    sqlca1.reset();
    // An incomplete upload is not delivered: only Cancel is left, and the
    // work database stays until the next exchange run erases it.
    if (!complete) return;
    bool asked_no = false;
    const bool delivered = wf_deliver(x, asked_no);
    if (!delivered) put_serial_back();
    raised_.reset();
    if (asked_no) return;
    if (delivered)
        for (long i = 0; i < copied; ++i) gf_log("通讯管理", "成功上传" + gs_ckdm + "销售数据!!!");
    wf_finish(x, delivered);
}

bool w_upload_data::wf_copy_tables(const std::string& ls_ksrq, const std::string& ls_jsrq, long& copied) {
    hpb_1.set_range(0, dw_1.row_count() > 0 ? int(dw_1.row_count()) : 1);
    hqlink::table_copy copier(dw_2, dw_3, dw_4, sqlca, *sqlca1);
    for (long r = 1; r <= dw_1.row_count(); ++r) {
        const std::string table = rt::lower(rt::trim(dw_1.get_item(r, "pbt_tnam").string_or("")));
        const hqlink::upload_table* t = hqlink::find_upload_table(table);
        if (!t) continue;
        // The members changed since the receive, marked before the copy
        // picks them.
        if (table == "hy_member" && !hqlink::mark_changed_members(sqlca)) {
            gf_log("通讯管理", "上传" + gs_ckdm + "销售数据失败!!!");
            tell("hy_member表更新失败!!!\n" + sqlca.sqlerrtext, ui::icon::stop);
            return false;
        }
        const std::string why = copier.copy(table, hqlink::upload_rules(*t, gs_ckdm, ls_ksrq, ls_jsrq));
        hpb_1.set_position(int(r));
        if (!why.empty()) {
            gf_log("通讯管理", "上传" + gs_ckdm + "销售数据失败!!!");
            tell(why, ui::icon::stop);
            return false;
        }
        ++copied;
        ui::yield();
    }
    return true;
}

bool w_upload_data::wf_write_marker() {
    const std::string scrq = rt::today().yyyymmdd();
    const std::string scsj = rt::now().hhmmss();
    // The snapshot the store's member figures count from goes with them,
    // and what it gave each member. A database made before the store kept
    // that record gets the tables (and counts from its start until its next
    // receive).
    std::vector<rt::value> received;
    const std::vector<std::string> records = {"sys_dnload", "hy_jsqc"};
    schema::create_missing_tables(sqlca, records);
    long rc = sqlca.select_into("SELECT jsbh, jsrq, jssj FROM sys_dnload", {}, received);
    sqlca.rollback();
    if (rc == -1) {
        tell("sys_dnload表读取失败!!!", ui::icon::stop);
        return false;
    }
    hqlink::copy_rules given;
    given.columns = {"no", "yfen", "ljxf"};
    given.failure_end = "!!!";
    if (const std::string why = hqlink::table_copy(dw_2, dw_3, dw_4, sqlca, *sqlca1).copy("hy_jsqc", given);
        !why.empty()) {
        sqlca.rollback();
        tell(why, ui::icon::stop);
        return false;
    }
    // The database's next serial goes with the file; it is put back should
    // the file not leave after all.
    std::string why;
    raised_ = hqlink::raise_upload_serial(sqlca, gs_ckdm, why);
    if (!raised_) {
        tell(why, ui::icon::stop);
        return false;
    }
    if (sqlca1->execute(
            "INSERT INTO sys_upload (ckdm, state, scrq, scsj, scr, pos) VALUES (?, 1, ?, ?, ?, ?)",
            {gs_ckdm, scrq, scsj, gs_truename, gs_pos}) == 0 &&
        (rc != 0 ||
         sqlca1->execute("INSERT INTO sys_dnload (jsbh, jsrq, jssj) VALUES (?, ?, ?)", received) == 0) &&
        sqlca1->execute("INSERT INTO sys_upxh (ly, xh) VALUES (?, ?)", {raised_->source, raised_->serial}) ==
            0 &&
        sqlca1->commit() == 0)
        return true;
    sqlca1->rollback();
    put_serial_back();
    tell("sys_upload表更新失败!!!", ui::icon::stop);
    return false;
}

void w_upload_data::put_serial_back() {
    if (raised_) hqlink::lower_upload_serial(sqlca, *raised_);
    raised_.reset();
}

bool w_upload_data::wf_deliver(base::exchange_file& x, bool& asked_no) {
    sent_ = {};
    const bool spool = rb_2.checked();
    std::string folder = spool ? x.folder() + "/Upload" : x.choose_folder();
    if (folder.empty()) folder = x.folder();
    const std::string name = hqlink::upload_key(gs_ckdm, rt::today().yyyymmdd()) + ".db";
    const std::string target = folder + "/" + name.substr(0, name.size() - 3) + ".cdb";
    std::error_code ec;
    if (std::filesystem::exists(rt::native_path(target), ec) &&
        ui::message_box(box_title(), target + "文件已经存在，是否覆盖???", ui::icon::question,
                        ui::button_set::yes_no) != 1) {
        asked_no = true;
        return false;
    }
    // The file travels with its signature by this store's key, so that head
    // office takes it as this store's.
    const base::exchange_file::companion signature = x.signature(services::signed_kind::upload);
    if (!spool) return x.save_to_folder(folder, name, &signature);
    st_3.set_text("请稍后，正在上传数据到指定的FTP服务器...");
    const std::string key = hqlink::upload_key(gs_ckdm, rt::today().yyyymmdd());
    if (!x.spool(name, key, &signature)) return false;
    sent_ = hqlink::send_spooled_now(x.folder(), key);
    return true;
}

void w_upload_data::wf_finish(base::exchange_file& x, bool delivered) {
    if (delivered) {
        if (!rb_2.checked())
            st_3.set_text("恭喜，数据导出成功：" + x.written_path());
        else if (sent_.sent)
            st_3.set_text("恭喜，数据已经成功上传到指定的FTP服务器。");
        else
            st_3.set_text("数据文件已经生成，现在不能上传到FTP服务器，文件在" + x.folder() +
                          "/Upload中等待上传。");
        hpb_1.hide();
        cb_prior.hide();
        cb_next.set_text("完成(&F)");
    } else {
        st_3.set_text("抱歉，生成文件失败!!!" + x.error());
    }
    cb_next.set_enabled(true);
    x.erase_work();
    // Why the spooled file could not go now, told once the page is done.
    if (delivered && rb_2.checked() && !sent_.sent && !sent_.why.empty())
        hqlink::tell_ftp_failure(st_3.text(), sent_.why);
}
