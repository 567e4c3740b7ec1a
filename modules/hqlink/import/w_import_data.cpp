#include "modules/hqlink/import/w_import_data.hpp"

#include <algorithm>
#include <optional>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/main/w_stat.hpp"
#include "modules/hqlink/import/driver/upload_import.hpp"
#include "modules/hqlink/import/driver/waiting_uploads.hpp"
#include "modules/hqlink/import/members/member_grade.hpp"
#include "modules/hqlink/wizard_frame.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/file_signature.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

using base::box_title;

namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : "、") + i;
    return out;
}

}  // namespace

w_import_data::w_import_data() : window("w_import_data", ui::window_type::response) {
    set_title("导入销售数据");
    place(0, 0, 2200, 1380);
    hqlink::wizard_band(hqlink::receiving_wizard, st_1, st_2, st_3, uo_1, "选择接收方式。");
    hqlink::wizard_buttons(hqlink::receiving_wizard, 1080, uo_2, cb_help, &cb_prior, cb_next, cb_cancel);
    rb_1.place(500, 480, 1200, 80);
    rb_1.set_text("从文件中导入(&F)");
    rb_1.set_checked(true);
    rb_1.set_tab_order(10);
    rb_2.place(500, 640, 1200, 80);
    rb_2.set_text("从FTP空间下载(&D)");
    rb_2.set_tab_order(20);
    gb_1.place(60, 320, 2080, 720);
    gb_1.set_visible(false);
    dw_0.place(100, 360, 1580, 520);
    dw_0.set_dataobject("dw_files_list");
    dw_0.set_protect("bh", true);
    dw_0.set_protect("filename", true);
    dw_0.set_visible(false);
    cb_add.place(1740, 380, 360, 100);
    cb_add.set_text("添加(&A)");
    cb_add.set_visible(false);
    cb_add.set_tab_order(30);
    cb_delete.place(1740, 520, 360, 100);
    cb_delete.set_text("删除(&D)");
    cb_delete.set_visible(false);
    cb_delete.set_enabled(false);
    cb_delete.set_tab_order(40);
    st_4.place(140, 440, 1920, 72);
    st_4.set_visible(false);
    st_5.place(140, 540, 1920, 72);
    hpb_1.place(140, 640, 1920, 80);
    hpb_1.set_range(0, 100);
    hpb_1.step = 10;
    hpb_1.set_visible(false);
    st_6.place(140, 440, 1920, 620);
    st_6.set_visible(false);
    st_7.place(100, 900, 2000, 120);
    st_7.set_visible(false);
    // In the button row, where 上一步 stands on the other pages.
    cb_release.place(480, 1140, 400, 100);
    cb_release.set_text("不再等待(&W)");
    cb_release.set_visible(false);
    cb_release.set_tab_order(905);
    cb_help.set_tab_order(80);
    cb_prior.set_tab_order(50);
    cb_next.set_tab_order(60);
    cb_cancel.set_tab_order(70);
    for (ui::datawindow_control* d : {&dw_1, &dw_2, &dw_3, &dw_4, &dw_5, &dw_6}) d->set_visible(false);
    dw_1.set_dataobject("dw_dnload_table");
    dw_2.set_dataobject("dw_dnload_column");
    // A database error of a target list: its text, before the merge's own message.
    dw_4.dberror = [this](long, const std::string& text, const std::string&, rt::dw::buffer, long) {
        ui::message_box(box_title(), text, ui::icon::information);
        return 1L;
    };
    dw_0.rowfocuschanged = [this](long row) { return dw_0_rowfocuschanged(row); };
    cb_next.clicked = [this] { cb_next_clicked(); };
    cb_prior.clicked = [this] { cb_prior_clicked(); };
    cb_add.clicked = [this] { cb_add_clicked(); };
    cb_delete.clicked = [this] { cb_delete_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
    cb_release.clicked = [this] { cb_release_clicked(); };
}

void w_import_data::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
}

long w_import_data::closequery() {
    // A file's tables are merged to the end once begun: the window waits.
    return hqlink::refuse_close_while(running_, "正在导入数据，请稍候再关闭!!!");
}

void w_import_data::cb_next_clicked() {
    if (iw_num != 1 && iw_num != 3 && iw_num != 4) {
        if (ui::message_box(box_title(), "在导入前请停止在网络上使用本软件，确认都停止或关闭了???",
                            ui::icon::question, ui::button_set::yes_no_cancel, 1) != 1)
            return;
    }
    ++iw_num;
    cb_prior.set_enabled(true);
    if (iw_num == 2) {
        rb_1.set_visible(false);
        rb_2.set_visible(false);
        gb_1.set_visible(true);
        dw_0.set_visible(true);
        cb_add.set_visible(true);
        cb_delete.set_visible(true);
        st_3.set_text("选择各店上传的销售数据文件。");
        st_7.set_text("");
        fetch_failures_.clear();
        record_failures_.clear();
        if (rb_2.checked()) {
            // The window answers while the files come; nothing of it starts
            // another step meanwhile, nor closes it.
            hqlink::run_guard running(running_);
            cb_next.set_enabled(false);
            cb_prior.set_enabled(false);
            cb_add.set_enabled(false);
            fetch_uploads();
            cb_next.set_enabled(true);
            cb_prior.set_enabled(true);
            cb_add.set_enabled(true);
        }
        st_7.set_visible(!st_7.text().empty());
        dw_0_rowfocuschanged(dw_0.get_row());
    } else if (iw_num == 3) {
        cb_prior.set_visible(false);
        cb_next.set_enabled(false);
        gb_1.set_visible(false);
        dw_0.set_visible(false);
        cb_add.set_visible(false);
        cb_delete.set_visible(false);
        st_7.set_visible(false);
        hpb_1.set_visible(true);
        st_4.set_visible(true);
        std::vector<std::string> files;
        for (long r = 1; r <= dw_0.row_count(); ++r)
            files.push_back(dw_0.get_item(r, "filename").string_or());
        run_and_show_end(files);
        cb_next.set_text("完成(&F)");
    } else if (iw_num == 4) {
        ui::close(*this);
    }
}

void w_import_data::cb_prior_clicked() {
    --iw_num;
    if (iw_num != 1) return;
    gb_1.set_visible(false);
    dw_0.set_visible(false);
    cb_add.set_visible(false);
    cb_delete.set_visible(false);
    st_7.set_visible(false);
    rb_1.set_visible(true);
    rb_2.set_visible(true);
    st_3.set_text("选择接收方式。");
    cb_prior.set_enabled(false);
}

// The list shows the path with the system's separator; a file listed
// already is not listed twice.
void w_import_data::append_file(const std::string& path) {
    for (long r = 1; r <= dw_0.row_count(); ++r)
        if (dw_0.get_item(r, "filename").string_or() == rt::native_path(path)) return;
    const long row = dw_0.insert_row(0);
    dw_0.set_item(row, "bh", rt::value(row));
    dw_0.set_item(row, "filename", rt::value(rt::native_path(path)));
}

void w_import_data::cb_add_clicked() {
    std::string folder;
    std::vector<std::string> files;
    const int n = ui::get_file_open_names("选择文件", folder, files, "DB",
                                          "数据库文件 (*.cdb),*.cdb,数据库文件 (*.db),*.db");
    if (n < 1) return;
    if (n == 1)
        append_file(folder);
    else
        for (const std::string& f : files) append_file(folder + "\\" + f);
    dw_0.set_row(dw_0.row_count());
    dw_0_rowfocuschanged(dw_0.get_row());
}

void w_import_data::cb_delete_clicked() {
    const long row = dw_0.get_row();
    if (row > 0 && row <= dw_0.row_count()) dw_0.delete_row(row);
    for (long r = 1; r <= dw_0.row_count(); ++r) dw_0.set_item(r, "bh", rt::value(r));
    if (dw_0.row_count() > 0) dw_0.set_row(std::min(row, dw_0.row_count()));
    dw_0_rowfocuschanged(dw_0.row_count() > 0 ? dw_0.get_row() : 0);
}

long w_import_data::dw_0_rowfocuschanged(long row) {
    if (row > 0 && row <= dw_0.row_count()) {
        dw_0.select_row(0, false);
        dw_0.select_row(row, true);
        cb_delete.set_enabled(true);
    } else {
        cb_delete.set_enabled(false);
    }
    return 0;
}

// Each store's upload of today, from the first FTP server that answers, into
// Dnload, with its signature beside it. A store whose file of the day lies
// there already gets the server's file beside it (as "_new"): a later upload
// of the day (another sys_upload row) is listed and takes the earlier file's
// place once it is wholly imported; the same upload is dropped, and the file
// already there listed again while it is not wholly imported. The files of
// earlier fetches that are not wholly imported yet (sys_upfile), of whatever
// day, come first, oldest first. Stores without a file on the server, and
// codes that cannot name a file, are named on the list page; so are the
// stores whose file the fetch could not download (a cut connection, a
// refused login, a transfer that stalled twice), with the reason, which the
// log keeps too. One FTP session serves the whole fetch.
namespace {

// One fetch of the stores' uploads of the day into Dnload: the files it
// brought and what it could not fetch.
class upload_fetch {
  public:
    upload_fetch(rt::db::transaction& sqlca, hqlink::upload_import& reader, const std::string& dnload,
                 std::map<std::string, std::string>& replaces)
        : waiting(sqlca, dnload), reader_(reader), dnload_(dnload), replaces_(replaces) {}

    // The upload of the day of store `ckdm`.
    void store(const std::string& ckdm);

    hqlink::waiting_uploads waiting;
    std::vector<std::string> got;  // the files this fetch brought
    std::vector<std::string> missing, unnamed;
    // The stores of each reason a download failed for, in the order met.
    std::vector<std::pair<std::string, std::vector<std::string>>> failed;

  private:
    bool fetch(const std::string& local, const std::string& name, const std::string& ckdm);
    void fetch_later(const std::string& local, const std::string& name, const std::string& ckdm,
                     const std::string& day);

    hqlink::upload_import& reader_;
    const std::string dnload_;
    std::map<std::string, std::string>& replaces_;
    const std::string sig_ = std::string(services::signature_suffix);
    bool reading_ = false;
};

// The file and then its signature; a signature the server lacks leaves the
// file to be refused by name at its import. A file the server does not have
// is missing; any other failure is the download's.
bool upload_fetch::fetch(const std::string& local, const std::string& name, const std::string& ckdm) {
    if (!uo_fun) return false;
    // A signature left without its file belongs to nothing.
    if (rt::file_exists(local + sig_)) uo_fun->f_deletefile(local + sig_, true);
    if (uo_fun->f_ftp("GET", local, name, false)) {
        uo_fun->f_ftpgetfile(local + sig_, name + sig_);
        return true;
    }
    if (uo_fun->ib_ftp_missing) {
        missing.push_back(ckdm);
        return false;
    }
    auto same = std::find_if(failed.begin(), failed.end(),
                             [&](const auto& f) { return f.first == uo_fun->is_ftp_error; });
    if (same == failed.end()) same = failed.insert(failed.end(), {uo_fun->is_ftp_error, {}});
    same->second.push_back(ckdm);
    return false;
}

void upload_fetch::store(const std::string& ckdm) {
    const std::string day = rt::today().yyyymmdd();
    const std::string name = ckdm + "_SALE" + day + ".cdb";
    // The name goes to the server and into Dnload: a code that is no
    // plain part of a file name ("../x", "a\\b") names no file.
    if (ckdm.empty() || !base::exchange_plain_name(name)) {
        unnamed.push_back(ckdm);
        return;
    }
    const std::string local = dnload_ + "\\" + name;
    if (!rt::file_exists(local)) {
        if (fetch(local, name, ckdm)) {
            got.push_back(local);
            waiting.add(local, ckdm);
        }
        return;
    }
    fetch_later(local, name, ckdm, day);
}

// The store's file of the day lies in Dnload already: the server's is
// fetched beside it, and kept as a later upload of the day unless it is the
// same upload.
void upload_fetch::fetch_later(const std::string& local, const std::string& name, const std::string& ckdm,
                               const std::string& day) {
    const std::string later = dnload_ + "\\" + ckdm + "_SALE" + day + "_new.cdb";
    for (const std::string& f : {later, later + sig_})
        if (rt::file_exists(f) && uo_fun) uo_fun->f_deletefile(f, true);
    if (!fetch(later, name, ckdm)) return;
    if (!reading_) reading_ = reader_.begin();
    const auto held = reading_ ? reader_.read_file_marker(local) : std::nullopt;
    const auto fetched = reading_ ? reader_.read_file_marker(later) : std::nullopt;
    if (held && fetched && held->upload.same_upload(fetched->upload)) {
        // The server's signature stands for the file already there too,
        // unless that is marked: head office signed it then.
        if (rt::file_exists(later + sig_)) {
            if (held->state != 0)
                rt::file_move(later + sig_, local + sig_);
            else
                uo_fun->f_deletefile(later + sig_, true);
        }
        uo_fun->f_deletefile(later, true);
        if (held->state != 0) got.push_back(local);
        return;
    }
    got.push_back(later);
    waiting.add(later, ckdm);
    replaces_[rt::native_path(later)] = local;
}

}  // namespace

void w_import_data::fetch_uploads() {
    ui::open_with_parm("w_stat", "正在从FTP服务器下载数据...");
    const std::string dnload = gs_path + "\\Dnload";
    if (!rt::directory_exists(dnload)) rt::create_directory(dnload);
    rt::dw::datastore ds("dw_cku_list");
    ds.set_transaction(sqlca);
    ds.retrieve();
    hqlink::upload_import reader(sqlca, {dw_1, dw_2, dw_3, dw_4, dw_5, dw_6});
    upload_fetch fetched(sqlca, reader, dnload, replaces_);
    // One FTP session for every store's file and signature.
    std::optional<uo_function::ftp_batch> one_session;
    if (uo_fun) one_session.emplace(*uo_fun);
    for (long r = 1; r <= ds.row_count(); ++r) {
        ui::yield();  // the window answers between the stores' downloads
        const std::string ckdm = rt::trim(ds.get_item(r, "ckdm").string_or());
        if (ckdm == rt::trim(gs_ckdm)) continue;  // this site sends itself nothing
        fetched.store(ckdm);
    }
    // What waits from earlier fetches (today's among it) goes first, in its
    // order; a file listed once.
    for (const std::string& file : fetched.waiting.files()) append_file(file);
    for (const std::string& file : fetched.got) append_file(file);
    gf_close_stat();
    for (const auto& [why, stores] : fetched.failed) {
        hqlink::log_ftp_failure(joined(stores) + "店的上传文件下载失败!!!", why);
        fetch_failures_.push_back(joined(stores) + "店的上传文件下载失败：" + why);
    }
    std::string text;
    for (const std::string& line : fetch_failures_) text += (text.empty() ? "" : "\n") + line;
    if (!fetched.missing.empty())
        text += std::string(text.empty() ? "" : "\n") + "FTP服务器上没有今天上传数据的店：" +
                joined(fetched.missing);
    if (!fetched.unnamed.empty())
        text += std::string(text.empty() ? "" : "\n") + "店号不能作为文件名，没有下载：" +
                joined(fetched.unnamed);
    for (const std::string& f : fetched.waiting.failures()) text += std::string(text.empty() ? "" : "\n") + f;
    record_failures_ = fetched.waiting.failures();
    st_7.set_text(text);
}

void w_import_data::run_and_show_end(const std::vector<std::string>& files) {
    cb_next.set_enabled(false);
    cb_release.set_visible(false);
    st_6.set_visible(false);
    hpb_1.set_visible(true);
    st_4.set_visible(true);
    st_3.set_text("请稍后，正在导入数据...");
    const run_end end = [&] {
        hqlink::run_guard running(running_);
        return import_files(files);
    }();
    cb_next.set_enabled(true);
    st_4.set_visible(false);
    hpb_1.set_visible(false);
    st_5.set_text("");
    st_3.set_text(end == run_end::whole     ? "上传文件已经成功导入。"
                  : end == run_end::nothing ? "没有导入任何上传文件。"
                                            : "上传文件没有全部导入，没有导入的数据请稍后再导入。");
    std::string lines;
    for (const std::string& n : notes_) lines += n + "\n";
    st_6.set_text(lines);
    st_6.set_visible(!lines.empty());
    // Tables held back behind a file that may be lost for good: the user may
    // let the store's later files go on.
    cb_release.set_visible(!holds_.empty());
}

w_import_data::run_end w_import_data::import_files(const std::vector<std::string>& files) {
    // A store's upload that could not be downloaded is not in either; a
    // fetched file whose record failed may not be listed again.
    notes_ = fetch_failures_;
    notes_.insert(notes_.end(), record_failures_.begin(), record_failures_.end());
    holds_.clear();
    held_files_.clear();
    hqlink::upload_import imp(sqlca, {dw_1, dw_2, dw_3, dw_4, dw_5, dw_6});
    // The window answers and shows which file of how many while the night
    // goes on: it is given the events between the tables.
    std::size_t at = 0;
    imp.on_file = [this, &at, &files](const std::string& t) {
        st_4.set_text(t + "（第" + std::to_string(at) + "个，共" + std::to_string(files.size()) + "个）");
        ui::yield();
    };
    imp.on_store = [this](const std::string& ckdm) { iw_ckdm = ckdm; };
    imp.on_table = [this](const std::string& t) {
        st_5.set_text(t);
        ui::yield();
    };
    imp.on_progress = [this](long position, long maximum) {
        hpb_1.set_range(0, int(std::max(maximum, 1L)));
        hpb_1.set_position(int(position));
    };
    if (!files.empty() && !imp.begin()) {
        ui::message_box(box_title(), imp.error(), ui::icon::exclamation);
        notes_.push_back(imp.error());
        return run_end::partly;
    }
    hqlink::waiting_uploads waiting(sqlca, gs_path + "\\Dnload");
    bool whole = true, any = false;
    for (const std::string& file : files) {
        for (long r = 1; r <= dw_0.row_count(); ++r)
            if (dw_0.get_item(r, "filename").string_or() == file) dw_0.set_row(r);
        using result = hqlink::upload_import::file_result;
        ++at;
        const result o = imp.import_file(file);
        if (o == result::imported) any = true;
        if (o == result::incomplete || o == result::refused) whole = false;
        if (o == result::refused) imp.notes.push_back(rt::lower(rt::trim(file)) + "：没有导入");
        if (o == result::incomplete) held_files_.push_back(file);
        if (o != result::imported && o != result::already) continue;
        waiting.done(file);
        // A later upload of the day, wholly in, takes the earlier file's place.
        if (auto it = replaces_.find(file); it != replaces_.end()) {
            const std::string sig = std::string(services::signature_suffix);
            if (rt::file_move(it->first, it->second)) {
                if (rt::file_exists(it->first + sig)) rt::file_move(it->first + sig, it->second + sig);
                waiting.done(it->second);
                replaces_.erase(it);
            }
        }
    }
    // The files imported before, once, not a box each.
    if (!imp.already.empty()) notes_.push_back(joined(imp.already) + "文件已经导入!!!");
    // Another computer takes these in now: nothing of them is lost here.
    notes_.insert(notes_.end(), imp.passed.begin(), imp.passed.end());
    notes_.insert(notes_.end(), imp.notes.begin(), imp.notes.end());
    notes_.insert(notes_.end(), waiting.failures().begin(), waiting.failures().end());
    holds_ = imp.holds;
    if (!fetch_failures_.empty()) whole = false;
    return !whole ? run_end::partly : any ? run_end::whole : run_end::nothing;
}

void w_import_data::cb_release_clicked() {
    std::string lines;
    for (const hqlink::upload_import::hold& h : holds_) lines += h.text + "\n";
    if (ui::message_box(
            box_title(),
            "下面的上传文件还没有导入，该店后面的文件有些表在等待它们：\n" + lines +
                "如果这些文件已经丢失，不会再导入，可以不再等待它们，让后面的文件继续导入。是否不再等待???",
            ui::icon::question, ui::button_set::yes_no, 2) != 1)
        return;
    hqlink::upload_import imp(sqlca, {dw_1, dw_2, dw_3, dw_4, dw_5, dw_6});
    for (const hqlink::upload_import::hold& h : holds_) {
        std::string error;
        if (!imp.let_go(h, error)) {
            ui::message_box(box_title(), "不再等待的记录没有写入!!!\n" + error, ui::icon::exclamation);
            return;
        }
        gf_log("通讯管理", "不再等待" + h.text);
    }
    // The files that waited go on now.
    const std::vector<std::string> files = held_files_;
    run_and_show_end(files);
}

void w_import_data::wf_update_member() {
    hqlink::wf_update_member(sqlca);
}
