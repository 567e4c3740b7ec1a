#include "modules/hqlink/receive/store_replacement.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/hqlink/exchange/member_changes.hpp"
#include "modules/hqlink/exchange_records.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/connect_settings.hpp"
#include "runtime/dw/datastore.hpp"
#include "schema/schema.hpp"

namespace hqlink {

namespace {

using rt::dw::buffer;
using rt::dw::datastore;

const char* const journals[] = {"-journal", "-wal", "-shm"};

// The record of imported transfer files, a table of the store alone: the
// snapshot carries it empty, if at all.
constexpr const char* records_table = "kc_import";

rt::dw::dw_object import_records() {
    rt::dw::dw_object d;
    d.name = "dw_import_record";
    d.select = "SELECT kind, dcdh, dcbh, drbh, drrq FROM kc_import ORDER BY kind, dcdh, dcbh";
    for (const char* c : {"kind", "dcdh", "dcbh", "drbh", "drrq"}) {
        rt::dw::column_def col;
        col.name = col.db_name = c;
        col.type = rt::value_type::string;
        col.length = 30;
        col.key = std::string_view(c) != "drbh" && std::string_view(c) != "drrq";
        d.columns.push_back(std::move(col));
    }
    d.update = {.table = records_table, .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

// The stores' keys head office registered (sys_upsign): each snapshot
// brings head office's; one from a head office that sent none leaves the
// store the keys it knew.
rt::dw::dw_object sign_keys() {
    return base::whole_table(
        "dw_sign_keys", "sys_upsign",
        {base::text_column("ckdm", 30, "店号"), base::text_column("pubkey", 60, "公钥"),
         base::text_column("jlrq", 8, "登记日期"), base::text_column("jlsj", 6, "登记时间"),
         base::text_column("wjm", 255, "文件名")});
}

// A data store that reports its database errors to its script, not in a box:
// the run shows its own message, with the reason.
std::unique_ptr<datastore> store_on(rt::db::transaction& t, const char* dataobject) {
    auto ds = std::make_unique<datastore>();
    if (std::string_view(dataobject) == "dw_import_record")
        ds->set_definition(import_records());
    else if (std::string_view(dataobject) == "dw_sign_keys")
        ds->set_definition(sign_keys());
    else
        ds->set_dataobject(dataobject);
    ds->set_transaction(t);
    ds->dberror = base::silent_dberror;
    return ds;
}

bool remove_journals(const std::string& path) {
    for (const char* j : journals)
        if (rt::file_exists(path + j) && !rt::file_delete(path + j)) return false;
    return true;
}

}  // namespace

// The data stores of one run on the snapshot's side (sqlca1), each with the
// text that its failed update shows.
struct store_replacement::kept {
    struct table {
        std::unique_ptr<datastore> rows;
        std::string failure_text;
    };
    std::vector<table> snapshot_side;
    std::vector<std::vector<rt::value>> serial;  // the store's sys_upxh rows
};

std::string store_replacement::replaceable(const rt::db::transaction& sqlca, std::string& path) {
    path.clear();
    const std::string dbms = rt::lower(rt::trim(sqlca.dbms));
    rt::db::connect_target target;
    if (auto err = rt::db::resolve_target(sqlca, rt::db::transaction::data_source_folder(), target);
        !err.empty())
        return "数据库连接设置有误(" + err + ")，不能导入总部数据!!!";
    if (dbms != "odbc")
        return "数据库接口" + sqlca.dbms +
               "不是单机方式(ODBC)的本机数据库，总部数据只能替换单机方式的数据库，不能导入总部数据!!!";
    if (target.kind != rt::db::engine::sqlite)
        return "网络方式的数据库在数据库服务器上，本机不能用总部数据替换它，不能导入总部数据!!!";
    path = rt::native_path(target.path);
    return {};
}

base::exchange_layout store_replacement::snapshot_layout() {
    // What the store needs to start on the new database, and the marker.
    return base::exchange_layout_of(
        {"state", "sys_company", "sys_pos", "sys_user", "sys_option", "sys_menu"});
}

namespace {

// The new database beside the store's file.
std::string new_file_of(const std::string& path) {
    return path + ".new";
}

// A disk without room for a copy of the database beside it: said as such,
// with what to do, rather than as a copy to try again.
std::string no_room_beside(const std::string& path, const std::string& what) {
    return base::no_room_text(std::filesystem::path(path).parent_path().string(), what);
}

}  // namespace

void store_replacement::clear_killed_run(const rt::db::transaction& sqlca) {
    std::string path;
    if (!sqlca.connected() || !replaceable(sqlca, path).empty()) return;
    const std::string new_path = new_file_of(path);
    base::erase_half_written(new_path);
    for (const char* j : journals) rt::file_delete(new_path + j);
    if (rt::file_exists(new_path)) rt::file_delete(new_path);
}

store_replacement::store_replacement(rt::db::transaction& sqlca, rt::db::transaction& sqlca1,
                                     base::exchange_file& x)
    : sqlca_(sqlca), sqlca1_(sqlca1), x_(x), kept_(std::make_unique<kept>()) {}

store_replacement::~store_replacement() = default;

bool store_replacement::fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
}

bool store_replacement::enter(stage s) {
    return !at_stage || at_stage(s);
}

void store_replacement::progress(int position, const std::string& status) {
    if (on_progress) on_progress(position, status);
}

bool store_replacement::take_sole_use() {
    error_.clear();
    if (std::string why = replaceable(sqlca_, path_); !why.empty()) return fail(why);
    new_path_ = new_file_of(path_);
    hold_ = sqlca_.take_sole_use();
    if (!hold_)
        return fail("数据库正在被其他程序(收银程序或其他电脑)使用，请先关闭它们再导入总部数据!!!\n" +
                    sqlca_.sqlerrtext);
    // What a receive killed part-way left goes before this one begins.
    clear_killed_run(sqlca_);
    return true;
}

// One table of kept rows: the store's rows (when taken) in place of the
// snapshot's (when read). Nothing is written here; write_snapshot() sends all.
bool store_replacement::carry(stage s, const char* dataobject, bool retrieve_snapshot, bool take_store_rows,
                              const char* failure_text) {
    if (!enter(s)) return fail(failure_text);
    auto theirs = store_on(sqlca1_, dataobject);
    if (take_store_rows) {
        auto ours = store_on(sqlca_, dataobject);
        if (ours->retrieve() < 0) return fail(std::string(failure_text) + "\n" + sqlca_.sqlerrtext);
        if (s == stage::company) {
            if (ours->row_count() < 1) return fail(std::string(failure_text) + "\n本店的公司资料不存在!");
            store_code_ = ours->get_item(1, "ckdm").string_or("");
        }
        if (retrieve_snapshot) {
            const long n = theirs->retrieve();
            if (n < 0) return fail(std::string(failure_text) + "\n" + sqlca1_.sqlerrtext);
            for (long r = n; r >= 1; --r) theirs->delete_row(r);
        }
        if (ours->row_count() > 0 &&
            ours->rows_copy(1, ours->row_count(), buffer::primary, *theirs, 1, buffer::primary) != 1)
            return fail(failure_text);
    }
    kept_->snapshot_side.push_back({std::move(theirs), failure_text});
    return true;
}

// Whether the snapshot holds rows of `table`; false when it cannot be read.
bool store_replacement::snapshot_holds(const char* table, bool& holds) {
    std::vector<rt::value> row;
    if (sqlca1_.select_into(std::string("SELECT COUNT(*) FROM ") + table, {}, row) != 0) return false;
    holds = row[0].long_or(0) > 0;
    return true;
}

// The settings and the menu are head office's, but for the rows of the
// store's own devices (its slip printer, its card reader), which head office
// knows nothing of. A snapshot that brings no settings or no menu (head
// office did not send them down) leaves the store's own: without them the
// store could not work on.
bool store_replacement::carry_settings() {
    bool options_sent = false, menu_sent = false;
    if (!snapshot_holds("sys_option", options_sent) || !snapshot_holds("sys_menu", menu_sent))
        return fail("系统设置数据更新失败!!!\n" + sqlca1_.sqlerrtext);
    return carry(stage::options, options_sent ? "dw_device_options" : "dw_option_rows", options_sent, true,
                 "系统设置数据更新失败!!!") &&
           carry(stage::menu, "dw_menu_update", false, !menu_sent, "系统菜单数据更新失败!!!");
}

bool store_replacement::carry_keys() {
    bool keys_sent = false;
    if (!snapshot_holds("sys_upsign", keys_sent))
        return fail("签名密钥数据更新失败!!!\n" + sqlca1_.sqlerrtext);
    return carry(stage::keys, "dw_sign_keys", false, !keys_sent, "签名密钥数据更新失败!!!");
}

// Every table of the system that the snapshot lacks, made empty, so that the
// store works on in the new database: among them the record of imported
// transfer files, a table of the store alone. A head office whose database
// predates a unique index sends its plain one: the new database gets the
// unique one where its rows allow (else the next start-up says what to do).
// The rounding of amounts comes once the new database is in place: the check
// of the new database lets no trigger in.
bool store_replacement::ensure_site_tables() {
    if (rt::db::create_tables(sqlca1_, schema::tables()) != 0) return false;
    rt::db::make_unique_indexes(sqlca1_, schema::tables());
    return true;
}

bool store_replacement::keep_store_rows(long ll_user) {
    error_.clear();
    kept_->snapshot_side.clear();
    if (!hold_) return fail("没有取得数据库的独占使用权!");
    bool ok = ensure_site_tables() || fail("数据库表建立失败!!!\n" + sqlca1_.sqlerrtext);
    ok = ok && carry(stage::company, "dw_company", true, true, "1数据更新失败!!!");
    if (ok) progress(50, "");
    ok = ok && carry(stage::terminals, "dw_pos_brow", true, true, "3数据更新失败!!!");
    if (ok) progress(70, "");
    // The snapshot's users stay; the store's join them when it asks so.
    ok = ok && carry(stage::users, "dw_user_brow", false, ll_user == 1, "4数据更新失败!!!");
    if (ok) progress(80, "");
    ok = ok && carry(stage::records, "dw_import_record", true, true, "导入记录数据更新失败!!!");
    ok = ok && (read_upload_serial() || fail("上传序号读取失败!!!\n" + sqlca_.sqlerrtext));
    ok = ok && carry_settings() && carry_keys();
    if (!ok) {
        sqlca1_.rollback();
        sqlca1_.disconnect();
        return false;
    }
    progress(80, "请稍候，正在更新数据...");
    return write_snapshot();
}

bool store_replacement::write_snapshot() {
    bool ok = enter(stage::update) || fail("数据更新失败!!!");
    for (std::size_t i = 0; ok && i < kept_->snapshot_side.size(); ++i)
        if (kept_->snapshot_side[i].rows->update() != 1) ok = fail(kept_->snapshot_side[i].failure_text);
    ok = ok && (record_receive() || fail("数据更新失败!!!\n" + sqlca1_.sqlerrtext));
    if (ok && sqlca1_.commit() != 0) ok = fail("数据更新失败!!!\n" + sqlca1_.sqlerrtext);
    if (!ok) {
        sqlca1_.rollback();
        sqlca1_.disconnect();
        return false;
    }
    // The mark's outcome changes nothing for the store: its database is what
    // comes next, and the received file itself is never marked.
    base::exchange_file::set_imported(sqlca1_);
    if (sqlca1_.disconnect() != 0) return fail("数据更新失败!!!\n" + sqlca1_.sqlerrtext);
    progress(90, "");
    return true;
}

// The store's upload serial goes on in the new database: the store's uploads
// are numbered on as before, whatever the snapshot holds. A database that
// never uploaded gets the table (empty) before it is read, so that a read
// that fails stops the receive.
bool store_replacement::read_upload_serial() {
    const std::vector<std::string> table = {"sys_upxh"};
    if (schema::create_missing_tables(sqlca_, table) != 0) return false;
    auto cur = sqlca_.open_cursor("SELECT ly, xh FROM sys_upxh ORDER BY ly");
    if (!cur) return false;
    kept_->serial.clear();
    while (cur->fetch()) kept_->serial.push_back(cur->row());
    const bool ok = sqlca_.sqlcode >= 0;
    sqlca_.rollback();
    return ok;
}

// The store's figures of its members (points redeemed, spending) start
// again from the snapshot's: the new database records which snapshot it
// stems from (sys_dnload, one row: head office's number of it, which the
// snapshot carries; a snapshot of a head office from before it numbered
// them gets a number of the receive's own) and what the snapshot gave each
// member (hy_jsqc: head office's own figures when it sent them, so only the
// members with a figure), and the store's uploads carry both, so that head
// office adds what the store did since, once per count; and each member's
// uploaded columns as received (hy_jsmd), so that the uploads carry only the
// members changed since.
bool store_replacement::record_receive() {
    const rt::datetime now = rt::current_datetime();
    std::vector<rt::value> row;
    std::string jsbh;
    if (sqlca1_.select_into("SELECT jsbh FROM sys_dnload", {}, row) == 0)
        jsbh = rt::trim(row[0].string_or(""));
    if (jsbh.empty()) jsbh = exchange_stamp();
    bool ok = sqlca1_.execute("DELETE FROM sys_upxh") == 0;
    for (const std::vector<rt::value>& serial : kept_->serial)
        ok = ok && sqlca1_.execute("INSERT INTO sys_upxh (ly, xh) VALUES (?, ?)", serial) == 0;
    return ok && sqlca1_.execute("DELETE FROM sys_dnload") == 0 &&
           sqlca1_.execute("INSERT INTO sys_dnload (jsbh, jsrq, jssj) VALUES (?, ?, ?)",
                           {jsbh, now.date.yyyymmdd(), now.time.hhmmss()}) == 0 &&
           sqlca1_.execute("DELETE FROM hy_jsqc") == 0 &&
           sqlca1_.execute(
               "INSERT INTO hy_jsqc (no, yfen, ljxf) SELECT no, yfen, ljxf FROM hy_member "
               "WHERE COALESCE(yfen, 0) <> 0 OR COALESCE(ljxf, 0) <> 0") == 0 &&
           record_received_members(sqlca1_);
}

// The new database beside the old one, whole, a database, and this store's.
bool store_replacement::new_file_checked() {
    progress(90, "请稍候，正在拷贝数据...");
    remove_journals(new_path_);
    if (!enter(stage::new_file)) return fail("文件复制失败，请重新导入!!!");
    // The copies of the database leave the disk its reserve, so that the
    // till keeps working beside them.
    if (auto r = rt::file_copy_bounded(x_.work_path(), new_path_); !r)
        return fail(r.no_room ? no_room_beside(path_, "不能建立新的数据库" + new_path_ + "，原数据库没有改变")
                              : "文件复制失败，请重新导入!!!\n" + r.error);
    if (!enter(stage::check)) return fail("新数据库检查失败，原数据库没有改变!!!");
    if (std::string why = base::check_exchange_database(new_path_, snapshot_layout()); !why.empty())
        return fail("新数据库检查失败，原数据库没有改变!!!\n" + why);
    rt::db::transaction t;
    t.dbms = "SQLITE";
    t.database = new_path_;
    t.read_only = true;
    t.untrusted = true;
    std::vector<rt::value> row;
    if (t.connect() != 0 ||
        t.select_into("SELECT count(*) FROM sys_company WHERE ckdm = ?", {store_code_}, row) != 0 ||
        row[0].long_or(0) != 1)
        return fail("新数据库检查失败，原数据库没有改变!!!\n新数据库中没有本店的公司资料!" +
                    (t.sqlerrtext.empty() ? "" : "\n" + t.sqlerrtext));
    return true;
}

bool store_replacement::replace() {
    error_.clear();
    if (!hold_) return fail("没有取得数据库的独占使用权!");
    if (!new_file_checked()) return back_to_old(error_);

    // From here sqlca is off the old file; every way out connects it again.
    sqlca_.disconnect();
    progress(90, "请稍候，正在删除旧数据库...");
    // A journal beside the new file would be played back into it.
    if (!enter(stage::journal)) return back_to_old("原数据库的日志文件不能删除，原数据库没有改变!!!");
    for (const char* j : {"-journal", "-wal"})
        if (rt::file_length(path_ + j) > 0)
            return back_to_old("原数据库还有未写完的日志文件" + path_ + j + "，原数据库没有改变!!!");
    if (!remove_journals(path_)) return back_to_old("原数据库的日志文件不能删除，原数据库没有改变!!!");

    if (!enter(stage::backup)) return back_to_old("原数据库备份失败，原数据库没有改变!!!");
    const rt::datetime now = rt::current_datetime();
    backup_ = path_ + "." + now.date.yyyymmdd() + now.time.hhmmss() + ".bak";
    if (auto r = rt::file_copy_bounded(path_, backup_); !r) {
        backup_.clear();
        return back_to_old(r.no_room ? no_room_beside(path_, "不能备份原数据库，原数据库没有改变")
                                     : "原数据库备份失败，原数据库没有改变!!!\n" + r.error);
    }

    if (!enter(stage::swap)) return back_to_old("文件复制失败，请重新导入!!!");
    if (auto r = rt::file_move(new_path_, path_); !r)
        return back_to_old("文件复制失败，请重新导入!!!\n" + r.error);

    progress(90, "请稍候，正在删除临时数据库...");
    hold_->release();
    if (!enter(stage::reconnect) || sqlca_.connect() != 0) {
        const std::string why = sqlca_.sqlerrtext;
        if (sqlca_.connected()) sqlca_.disconnect();
        // The old database goes back in place, whole, from its backup.
        if (auto r = rt::file_copy(backup_, path_); !r)
            return fail("不能连接到新的数据库，原数据库也不能恢复!!!\n原数据库的备份：" + backup_ + "\n" +
                        r.error);
        return back_to_old("不能连接到新的数据库，已恢复原数据库!!!" + (why.empty() ? "" : "\n" + why));
    }
    hold_.reset();
    prune_backups();
    return true;
}

// The backups of the store's database beyond the last few go, oldest first
// (their names sort by their time); the one this run made always stays. A
// backup that cannot be deleted stays for the next receive.
void store_replacement::prune_backups() {
    const std::filesystem::path store(path_);
    const std::string folder = store.parent_path().string(), name = store.filename().string();
    std::vector<std::string> backups;
    for (const std::string& f : rt::list_files(folder, name + ".*.bak")) {
        const std::string stamp = f.substr(name.size() + 1, f.size() - name.size() - 5);
        if (f.starts_with(name) && stamp.size() == 14 &&
            std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; }))
            backups.push_back(folder + "/" + f);
    }
    for (std::size_t i = 0; i + kept_backups < backups.size(); ++i)
        if (backups[i] != backup_) rt::file_delete(backups[i]);
}

// The failure's way out: the old file is in place; sqlca goes back onto it.
bool store_replacement::back_to_old(const std::string& why) {
    error_ = why;
    rt::file_delete(new_path_);
    if (hold_) hold_->release();
    hold_.reset();
    if (!sqlca_.connected() && sqlca_.connect() != 0)
        error_ += "\n不能重新连接到原数据库：" + sqlca_.sqlerrtext;
    return false;
}

}  // namespace hqlink
