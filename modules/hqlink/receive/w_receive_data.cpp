#include "modules/hqlink/receive/w_receive_data.hpp"

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/hqlink/receive/store_replacement.hpp"
#include "modules/hqlink/wizard_frame.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/file_signature.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

using base::box_title;

namespace {

const char* const running_text = "请稍候，正在导入数据...";
const char* const failed_text = "抱歉，数据导入失败!!!";

}  // namespace

w_receive_data::w_receive_data() : window("w_receive_data", ui::window_type::response) {
    set_title("导入总部数据");
    place(0, 0, 2200, 1180);
    hqlink::wizard_band(hqlink::receiving_wizard, st_1, st_2, st_3, uo_1,
                        "确定当天销售数据已经上传，如果已经上传，请选择接收方式。");
    hqlink::wizard_buttons(hqlink::receiving_wizard, 880, uo_2, cb_help, nullptr, cb_next, cb_cancel);
    rb_1.place(500, 440, 1200, 80);
    rb_1.set_text("从文件中导入(&F)");
    rb_1.set_checked(true);
    rb_2.place(500, 600, 1200, 80);
    rb_2.set_text("从FTP空间下载(&D)");
    // The two ways are the first stop of the keys, the arrows choosing
    // between them, before the buttons.
    rb_1.set_tab_order(10);
    rb_2.set_tab_order(20);
    st_4.place(140, 440, 1920, 72);
    st_4.set_visible(false);
    hpb_1.place(140, 560, 1920, 80);
    hpb_1.set_range(0, 100);
    hpb_1.step = 10;
    hpb_1.set_visible(false);
    cb_help.set_tab_order(40);
    cb_next.set_tab_order(20);
    cb_cancel.set_tab_order(30);
    cb_next.clicked = [this] { cb_next_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_receive_data::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    sqlca.set_autocommit(true);
}

long w_receive_data::closequery() {
    // The run's tools and the fetch let the user interface go on; the window
    // stays until the run is done, whatever closes it.
    return hqlink::refuse_close_while(running_, "正在导入总部数据，请稍候再关闭!!!");
}

void w_receive_data::close() {
    sqlca.set_autocommit(false);
}

void w_receive_data::cb_next_clicked() {
    ++iw_num;
    if (iw_num == 3) {
        ui::close_with_return(*this, "finish");
        return;
    }
    if (iw_num != 2) return;
    hqlink::run_guard running(running_);
    receive();
}

void w_receive_data::status(int position, const std::string& text) {
    hpb_1.set_position(position);
    if (!text.empty()) st_4.set_text(text);
}

void w_receive_data::back_to_choice(const std::string& text) {
    iw_num = 1;
    ui::message_box(box_title(), text);
    // A run that stopped no longer reads as one under way.
    if (st_3.text() == running_text) st_3.set_text(failed_text);
    // The choice again, without the run's status over it.
    st_4.set_visible(false);
    hpb_1.set_visible(false);
    rb_1.set_visible(true);
    rb_2.set_visible(true);
    cb_next.set_enabled(true);
}

void w_receive_data::finished_page() {
    st_4.set_visible(false);
    hpb_1.set_visible(false);
    cb_next.set_enabled(true);
    cb_next.set_text("完成(&F)");
}

// The file picked, or today's snapshot fetched into Dnload.
bool w_receive_data::take_file(std::string& ls_file, std::string& ls_name) {
    if (rb_1.checked()) {
        const int ll_rtn = ui::get_file_open_name("选择文件", ls_file, ls_name, "DB",
                                                  "数据库文件 (*.cdb),*.cdb,数据库文件 (*.db),*.db");
        if (ll_rtn < 1 || ls_name.empty()) {
            back_to_choice("请选择要导入的文件!!!");
            return false;
        }
        return true;
    }
    st_3.set_text("请稍后，正在从FTP服务器下载数据...");
    st_4.set_text("正在从FTP服务器下载数据...");
    const std::string dnload = gs_path + "\\Dnload";
    if (!rt::directory_exists(dnload)) rt::create_directory(dnload);
    const std::string today = rt::today().yyyymmdd();
    ls_name = "KC" + today + ".cdb";
    ls_file = dnload + "\\" + ls_name;
    // Today's earlier copies go first: the fetch never writes over a file.
    const std::string sig = std::string(services::signature_suffix);
    if (rt::file_exists(dnload + "\\KC" + today + ".db"))
        uo_fun->f_deletefile(dnload + "\\KC" + today + ".db", true);
    for (const std::string& f : {ls_file, ls_file + sig})
        if (rt::file_exists(f)) uo_fun->f_deletefile(f, true);
    if (!uo_fun->f_ftp("GET", ls_file, ls_name, false)) {
        const char* const text = "从FTP服务器下载总部数据失败!!!";
        st_3.set_text(text);
        hqlink::log_ftp_failure(text, uo_fun->is_ftp_error);
        back_to_choice(hqlink::ftp_failure_text(text, uo_fun->is_ftp_error));
        return false;
    }
    // Its signature beside it: a snapshot without one is refused by name.
    uo_fun->f_ftpgetfile(ls_file + sig, ls_name + sig);
    return true;
}

void w_receive_data::receive() {
    // A database that the snapshot cannot replace is refused before anything.
    std::string database;
    if (std::string why = hqlink::store_replacement::replaceable(sqlca, database); !why.empty()) {
        back_to_choice(why);
        return;
    }
    rb_1.set_visible(false);
    rb_2.set_visible(false);
    std::string ls_file, ls_name;
    if (!take_file(ls_file, ls_name)) return;

    base::exchange_file x;
    if (!x.begin()) {
        back_to_choice(x.error());
        return;
    }
    // Every way out erases the work database, after sqlca1 has let it go.
    base::erase_work_at_end erase_work{x};
    cb_next.set_enabled(false);
    hpb_1.set_visible(true);
    st_4.set_visible(true);
    status(10, "请稍候，正从压缩包提取数据...");
    st_3.set_text(running_text);
    const bool lb_zip = rt::lower(rt::right(rt::trim(ls_file), 3)) == "cdb";
    const std::string received = rt::trim(ls_file);
    // Only a snapshot that head office's key signed is opened.
    if (!x.check_signature(ls_file, base::head_office_signer(gs_path))) {
        back_to_choice(x.error());
        return;
    }
    if (!x.fill_from_received(ls_file, hqlink::store_replacement::snapshot_layout(),
                              base::exchange_bound::snapshot)) {
        // A disk without room is told as such: the same copy would fail again.
        back_to_choice(x.lacked_room() ? x.error() : "文件复制失败，请重新导入!!!\n" + x.error());
        return;
    }
    if (lb_zip) {
        const std::string trimmed = rt::trim(ls_file);
        ls_file = trimmed.substr(0, trimmed.size() - 3) + "db";
        status(20, "");
    }
    status(30, "请稍候，正在连接数据库...");

    rt::db::transaction sqlca1;
    if (x.connect(sqlca1, false) != 0) {
        iw_num = 1;
        ui::message_box(box_title(), base::exchange_file::connect_error_text(sqlca1), ui::icon::exclamation);
        rb_1.set_visible(true);
        rb_2.set_visible(true);
        cb_next.set_enabled(true);
        return;
    }
    if (base::exchange_file::imported(sqlca1)) {
        sqlca1.disconnect();
        back_to_choice("对不起，此文件已经导入，不能再导入!!!");
        return;
    }
    // "user" is a reserved word; a file without the column reads as 0.
    std::vector<rt::value> row;
    long ll_user = 0;
    if (sqlca1.select_into("SELECT \"user\" FROM state", {}, row) == 0) ll_user = row[0].long_or(0);
    status(40, "请稍候，正在处理数据...");
    if (!replace_database(x, sqlca1, ls_file, lb_zip ? received : std::string(), ll_user)) return;
    x.erase_work();
    status(100, "");
    st_3.set_text("恭喜：数据已经成功导入。");
    gf_log("通讯管理", "导入总部数据成功!!!");
    finished_page();
}

// The store's rows into the snapshot and the snapshot in the place of the
// store's database; the received file goes only once sqlca works on the new one.
bool w_receive_data::replace_database(base::exchange_file& x, rt::db::transaction& sqlca1,
                                      const std::string& ls_file, const std::string& compressed,
                                      long ll_user) {
    hqlink::store_replacement r(sqlca, sqlca1, x);
    r.on_progress = [this](int position, const std::string& text) { status(position, text); };
    // Nobody else may have the database open: refused before anything changes.
    if (!r.take_sole_use()) {
        sqlca1.disconnect();
        back_to_choice(r.error());
        return false;
    }
    if (!r.keep_store_rows(ll_user) || !r.replace()) {
        ui::message_box(box_title(), r.error());
        st_3.set_text(failed_text);
        finished_page();
        return false;
    }
    // The received file, and for a compressed one a ".db" of its name beside
    // it; a fetched snapshot is read-only.
    if (rt::file_exists(ls_file)) uo_fun->f_deletefile(ls_file, true);
    if (!compressed.empty() && rt::file_exists(compressed)) uo_fun->f_deletefile(compressed, true);
    return true;
}
