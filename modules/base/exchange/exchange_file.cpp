#include "modules/base/exchange/exchange_file.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/messages.hpp"

namespace base {

namespace {

const char* const journals[] = {"-journal", "-wal", "-shm"};

bool ends_with_ci(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && rt::lower(s.substr(s.size() - tail.size())) == tail;
}

// The first bytes of a file say whether it is a database of the engine at
// all, before a received file is copied anywhere.
bool looks_like_database(const std::string& path) {
    static const std::string header("SQLite format 3\0", 16);
    std::ifstream in(path, std::ios::binary);
    std::string bytes(header.size(), '\0');
    return in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) && bytes == header;
}

// A database of the program folder itself (a template, the work database,
// the site's own database), under whatever name or link it was picked.
bool own_database(const std::string& folder, const std::string& picked) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (!ends_with_ci(e.path().filename().string(), ".db") || !e.is_regular_file(ec)) continue;
        if (fs::equivalent(e.path(), picked, ec)) return true;
    }
    return false;
}

}  // namespace

bool exchange_plain_name(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.find("..") != std::string_view::npos) return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

bool exchange_db_name(std::string_view name) {
    return exchange_plain_name(name) && ends_with_ci(name, ".db");
}

std::string exchange_append_rows(rt::dw::datastore& from, rt::dw::datastore& to) {
    if (from.row_count() < 1) return {};
    if (from.rows_copy(1, from.row_count(), rt::dw::buffer::primary, to, 0, rt::dw::buffer::primary) != 1)
        return to.last_error().empty() ? from.last_error() : to.last_error();
    return {};
}

exchange_file::exchange_file() : exchange_file(gs_path) {}

exchange_file::exchange_file(std::string program_folder)
    : folder_(rt::native_path(program_folder)), work_(folder_ + "/indata.db") {}

std::string exchange_file::too_large_text(const std::string& path) {
    return "文件" + path + "太大，不是这种数据交换文件!";
}

bool exchange_file::fail(std::string text) {
    error_ = std::move(text);
    lacked_room_ = false;
    return false;
}

bool exchange_file::begin() {
    error_.clear();
    if (lock_.held()) return true;
    return lock_.acquire(folder_) || fail(lock_.error());
}

void exchange_file::end() {
    lock_.release();
}

bool exchange_file::require_lock() {
    error_.clear();
    lacked_room_ = false;
    // A caller that skipped begin() would share the work database with
    // whatever else runs: a programming error, reported like any failure.
    return lock_.held() || fail("数据交换没有开始(begin)，不能操作工作数据库!");
}

bool exchange_file::run_tool(const std::string& tool, const std::vector<std::string>& args, int* exit_code) {
    const std::string program = folder_ + "/" + tool;
    if (exit_code) *exit_code = -1;
    if (!rt::file_exists(program)) return fail("找不到程序" + program + "!");
    rt::process_options options;
    // The user interface goes on while the tool runs; the lock keeps a
    // second exchange operation out meanwhile.
    options.on_wait = [] { services::yield_events(); };
    const rt::process_result r = rt::run_process(program, args, options);
    if (!r.started) return fail("不能运行程序" + program + "：" + r.error_text);
    if (exit_code) *exit_code = r.exit_code;
    return r.exit_code == 0 || fail("程序" + tool + "运行失败(返回" + std::to_string(r.exit_code) + ")!");
}

std::string no_room_text(const std::string& program_folder, const std::string& what) {
    const std::optional<rt::disk_space> d = rt::disk_space_of(program_folder);
    const std::uint64_t reserve_mb = d ? d->reserve >> 20 : 0;
    return "磁盘空间不足，" + what + "!\n程序文件夹所在磁盘要留出" + std::to_string(reserve_mb) +
           "MB可用空间(本店其他程序要用的空间)，请先清理磁盘。";
}

bool exchange_file::lacks_room(const std::string& what) {
    fail(no_room_text(folder_, what));
    lacked_room_ = true;
    return false;
}

// A received file that would take the program folder's disk into its
// reserve.
bool exchange_file::no_room_for(const std::string& path) {
    return lacks_room("不能读入文件" + path);
}

void erase_half_written(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path p(rt::native_path(path));
    const std::string prefix = "." + p.filename().string() + ".";
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(p.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            e.is_regular_file(ec))
            fs::remove(e.path(), ec);
    }
}

bool exchange_file::erase_work() {
    if (!require_lock()) return false;
    checked_work_.reset();
    // A run killed part-way: an expansion or a copy of the work database not
    // yet renamed into place, the compressed work database of a writer.
    erase_half_written(work_);
    const std::string compressed = folder_ + "/indata.cdb";
    erase_half_written(compressed);
    if (rt::file_exists(compressed) && !rt::file_delete(compressed))
        return fail("不能删除工作数据库" + compressed + "!");
    if (rt::file_exists(work_)) {
        if (!run_tool("dberase", {"-y", "-q", work_}) || rt::file_exists(work_))
            return fail("不能删除工作数据库" + work_ + "!" + (error_.empty() ? "" : "\n" + error_));
    }
    // A journal without its database would be played back into the next
    // database made under the same name.
    for (const char* j : journals) {
        const std::string path = work_ + j;
        if (rt::file_exists(path) && !rt::file_delete(path))
            return fail("不能删除工作数据库的日志文件" + path + "!");
    }
    return true;
}

bool exchange_file::fill_from_template(std::string_view template_name) {
    picked_.clear();
    if (!require_lock()) return false;
    if (!exchange_plain_name(template_name))
        return fail("模板数据库名称不合法：" + std::string(template_name));
    const std::string source = folder_ + "/" + std::string(template_name);
    if (!rt::file_exists(source)) return fail("模板数据库" + source + "不存在!");
    if (!erase_work()) return false;
    if (auto r = rt::file_copy(source, work_); !r)
        return r.no_room ? lacks_room("不能建立工作数据库" + work_) : fail("文件复制失败!!!\n" + r.error);
    return true;
}

namespace {

// What identifies a file's bytes between the check of its signature and its
// opening: the same file, of the same size, not written since.
bool stat_of(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool exchange_file::check_signature(std::string_view picked, const file_signers& signers) {
    checked_.reset();
    signer_.clear();
    own_signed_ = false;
    if (!require_lock()) return false;
    const std::string path = rt::native_path(rt::trim(picked));
    const std::string name = std::filesystem::path(path).filename().string();
    struct stat before {};
    if (!stat_of(path, before)) return fail("文件" + path + "不存在!");
    if (own_database(folder_, path)) return fail("文件" + path + "不是数据交换文件!");
    if (!signers.unusable.empty()) return fail(signers.unusable);
    std::string why;
    const std::optional<std::string> key = services::file_signer(path, signers.kind(), why);
    if (!key) return fail("文件" + name + "不能确认是谁发出的：" + why);
    const std::optional<file_signers::signer> who = signers.find(*key);
    if (!who)
        return fail(
            signers.unknown
                ? signers.unknown(name)
                : "文件" + name +
                      "的签名密钥不是总部登记的任何店的密钥，不能确认是哪个店发出的文件。\n"
                      "各店的签名密钥在总部登记，随总部数据下发到各店：请先导入总部数据，再导入这个文件。");
    checked_ = checked_file{path,
                            std::uint64_t(before.st_dev),
                            std::uint64_t(before.st_ino),
                            std::int64_t(before.st_size),
                            std::int64_t(before.st_mtim.tv_sec) * 1000000000 + before.st_mtim.tv_nsec,
                            signers.kind()};
    signer_ = who->store;
    own_signed_ = who->own;
    return true;
}

bool exchange_file::fill_from_received(std::string_view picked, const exchange_layout& layout,
                                       std::uint64_t most_bytes) {
    picked_.clear();
    if (!require_lock()) return false;
    const std::string path = rt::native_path(rt::trim(picked));
    if (!rt::file_exists(path)) return fail("文件" + path + "不存在!");
    // Only what its sender signed is opened.
    const auto unchanged = [this, &path] {
        struct stat now {};
        return checked_ && checked_->path == path && stat_of(path, now) &&
               std::uint64_t(now.st_dev) == checked_->device &&
               std::uint64_t(now.st_ino) == checked_->inode && std::int64_t(now.st_size) == checked_->size &&
               std::int64_t(now.st_mtim.tv_sec) * 1000000000 + now.st_mtim.tv_nsec == checked_->changed;
    };
    if (!checked_ || checked_->path != path) return fail("文件" + path + "的签名没有检查，不能读取!");
    if (!unchanged()) return fail("文件" + path + "在检查签名以后被改动过，不能读取!");
    // Importing one would write the import's mark into it: a marked template
    // makes every file written from it read as imported at its receiver.
    if (own_database(folder_, path)) return fail("文件" + path + "不是数据交换文件!");
    const bool compressed = ends_with_ci(path, "cdb");
    if (!erase_work()) return false;
    if (!compressed && !looks_like_database(path)) return fail("文件" + path + "不是数据交换文件!");
    const auto length = static_cast<std::uint64_t>(rt::file_length(path));
    if (!compressed && length > most_bytes) return fail(too_large_text(path));
    if (!compressed) {
        const std::optional<rt::disk_space> d = rt::disk_space_of(folder_);
        if (d && length > d->room()) return no_room_for(path);
    }
    bool ok;
    if (compressed) {
        ok = expand(path, work_, most_bytes);
    } else {
        // Bounded as it goes too: the file may grow meanwhile, and another
        // program may fill the disk.
        const rt::file_result r = rt::file_copy_bounded(path, work_, most_bytes);
        ok = r || (r.no_room ? no_room_for(path) : fail("文件复制失败!!!\n" + r.error));
    }
    // Changed while it was read: what was read is not what was signed.
    if (ok && !unchanged()) ok = fail("文件" + path + "在检查签名以后被改动过，不能读取!");
    if (ok) {
        // An expanded file has passed its frame's checksum. The checking
        // connection is made as connect() makes the exchange connection, to
        // go on as it.
        auto checking = std::make_unique<rt::db::transaction>();
        checking->scratch = true;
        std::string why = check_exchange_database(
            work_, layout, compressed ? exchange_integrity::pages : exchange_integrity::whole, *checking);
        ok = why.empty() || fail(why);
        if (ok) checked_work_ = std::move(checking);
    }
    if (!ok) {
        // Nothing of a refused file stays: the reason is the refusal's.
        const std::string why = error_;
        const bool room = lacked_room_;
        erase_work();
        error_ = why;
        lacked_room_ = room;
        return false;
    }
    picked_ = path;
    picked_compressed_ = compressed;
    return true;
}

long exchange_file::connect(rt::db::transaction& sqlca1, bool autocommit) {
    if (sqlca1.connected()) sqlca1.disconnect();
    sqlca1.dbms = "SQLITE";
    sqlca1.database = work_;
    sqlca1.dbparm.clear();
    sqlca1.logid.clear();
    sqlca1.logpass.clear();
    sqlca1.servername.clear();
    sqlca1.untrusted = true;
    sqlca1.read_only = false;
    // Every run makes the work database anew: its commits need not wait for
    // the disk.
    sqlca1.scratch = true;
    sqlca1.autocommit = autocommit;
    if (!lock_.held()) {
        error_ = "数据交换没有开始(begin)，不能操作工作数据库!";
        sqlca1.sqlcode = -1;
        sqlca1.sqlerrtext = error_;
        return -1;
    }
    // The connection that checked the file was made with these settings.
    std::unique_ptr<rt::db::transaction> checked = std::move(checked_work_);
    const bool went_on = checked && checked->connected() && checked->database == work_ &&
                         sqlca1.take_connection(*checked) == 0;
    if (!went_on && sqlca1.connect() != 0) return sqlca1.sqlcode;
    return sqlca1.set_autocommit(autocommit);
}

std::string exchange_file::connect_error_text(const rt::db::transaction& sqlca1) {
    return "不能连接到指定的数据库!!!\n错误信息：" + sqlca1.sqlerrtext;
}

bool exchange_file::imported(rt::db::transaction& sqlca1) {
    std::vector<rt::value> row;
    if (sqlca1.select_into("SELECT state FROM state", {}, row) != 0) return true;
    return row[0].long_or(0) == 0;
}

bool exchange_file::set_imported(rt::db::transaction& sqlca1) {
    if (sqlca1.execute("update state SET state =0") != 0 || sqlca1.sqlnrows < 1) {
        if (!sqlca1.autocommit) sqlca1.rollback();
        return false;
    }
    return sqlca1.autocommit || sqlca1.commit() == 0;
}

// Copying or compressing the work database while a connection still writes
// it could take half a unit of work; a journal that holds changes shows one.
bool exchange_file::work_is_closed() {
    for (const char* j : {"-journal", "-wal"})
        if (rt::file_length(work_ + j) > 0) return fail("工作数据库还在使用中(交换连接没有断开)!");
    return rt::file_exists(work_) || fail("工作数据库" + work_ + "不存在!");
}

bool exchange_file::compress(const std::string& database, int level) {
    if (!require_lock()) return false;
    const std::string path = rt::native_path(database);
    if (!ends_with_ci(path, ".db")) return fail("不是数据库文件名：" + path);
    const std::string out = path.substr(0, path.size() - 2) + "cdb";
    std::vector<std::string> args = {"-y", "-q"};
    if (level != 0) args.push_back("-l" + std::to_string(level));
    // The work database's compressed form is copied on to its place.
    if (path == work_) args.push_back("-w");
    args.push_back(path);
    if (!run_tool("dbshrink", args) || !rt::file_exists(out))
        return fail("文件压缩失败!" + (error_.empty() ? "" : "\n" + error_));
    return true;
}

bool exchange_file::expand(const std::string& compressed, const std::string& target,
                           std::uint64_t most_bytes) {
    if (!require_lock()) return false;
    const std::string file = rt::native_path(compressed);
    std::vector<std::string> args = {"-q", "-y"};
    if (most_bytes != 0) args.push_back("-m" + std::to_string(most_bytes));
    // The work database is made anew by every run: it need not be waited
    // for on the disk.
    if (rt::native_path(target) == work_) args.push_back("-w");
    args.push_back(file);
    args.push_back(rt::native_path(target));
    int code = -1;
    const bool ran = run_tool("dbexpand", args, &code);
    if (ran && rt::file_exists(rt::native_path(target))) return true;
    // dbexpand's exit codes say why, in the system's words.
    switch (code) {
        case 1:
            return fail("文件解压失败，文件已损坏或不是数据交换文件!");
        case 3:
            return fail(too_large_text(file));
        case 4:
            return no_room_for(file);
        default:
            return fail("文件解压失败，文件已损坏或不是数据交换文件!" +
                        (error_.empty() ? "" : "\n" + error_));
    }
}

// The compressed work database, indata.cdb beside it.
bool exchange_file::compress_work(std::string& compressed, int level) {
    if (!work_is_closed()) return false;
    compressed = folder_ + "/indata.cdb";
    return compress(work_, level);
}

// Puts the compressed work database under its final name: the copy lands
// beside the target and is renamed over it, so the target is either its old
// file or the whole new one.
bool exchange_file::place_compressed(const std::string& target, int level) {
    std::string compressed;
    if (!compress_work(compressed, level)) return false;
    const rt::file_result r = rt::file_copy(compressed, target);
    rt::file_delete(compressed);
    return r || fail("文件复制失败!!!\n" + r.error);
}

// The companion beside the placed file; on failure neither stays.
bool exchange_file::place_companion(const std::string& target, const companion* with) {
    if (!with) return true;
    std::string error;
    const auto bytes = with->make(target, error);
    rt::file_result r = bytes ? rt::write_file(target + with->suffix, *bytes) : rt::file_result{};
    if (bytes && r) return true;
    std::error_code ec;
    std::filesystem::remove(rt::native_path(target), ec);
    return fail(bytes ? "文件写入失败：" + r.error : error);
}

bool exchange_file::spool(std::string_view file_name, std::string_view marker_key, const companion* with) {
    written_.clear();
    if (!require_lock()) return false;
    if (!exchange_db_name(file_name)) return fail("文件名不合法：" + std::string(file_name));
    if (!exchange_plain_name(marker_key)) return fail("上传标志名称不合法：" + std::string(marker_key));
    if (with && !exchange_plain_name("x" + with->suffix)) return fail("文件名不合法：" + with->suffix);
    const std::string upload = folder_ + "/Upload";
    if (auto r = rt::create_directory(upload); !r) return fail("不能建立文件夹" + upload + "：" + r.error);
    const std::string name = std::string(file_name.substr(0, file_name.size() - 2)) + "cdb";
    if (!place_compressed(upload + "/" + name) || !place_companion(upload + "/" + name, with)) return false;
    // The marker last: the outside sender takes only announced files. A file
    // that cannot be announced is taken away again: a failed spool leaves
    // nothing in Upload.
    const std::string lines = (with ? name + with->suffix + "\n" : std::string()) + name + "\n";
    if (auto r = rt::write_file(upload + "/" + std::string(marker_key) + ".ini", lines); !r) {
        std::error_code ec;
        std::filesystem::remove(rt::native_path(upload + "/" + name), ec);
        if (with) std::filesystem::remove(rt::native_path(upload + "/" + name + with->suffix), ec);
        return fail("上传标志文件写入失败：" + r.error);
    }
    written_ = upload + "/" + name;
    return true;
}

// The dialog starts in the folder last chosen, at first in the program
// folder, where the file goes when the user chooses none.
std::string exchange_file::choose_folder() const {
    std::string chosen = rt::ui::last_dialog_folder();
    if (chosen.empty()) chosen = folder_;
    if (rt::ui::get_folder("选择文件夹", chosen) != 1 || rt::trim(chosen).empty()) return folder_;
    return chosen;
}

bool exchange_file::save_to_folder(std::string_view folder, std::string_view file_name,
                                   const companion* with) {
    written_.clear();
    if (!require_lock()) return false;
    if (!exchange_db_name(file_name)) return fail("文件名不合法：" + std::string(file_name));
    std::string target_folder = folder.empty() ? folder_ : rt::native_path(folder);
    while (target_folder.size() > 1 && target_folder.back() == '/') target_folder.pop_back();
    if (!rt::directory_exists(target_folder)) return fail("文件夹" + target_folder + "不存在!");
    const std::string target =
        target_folder + "/" + std::string(file_name.substr(0, file_name.size() - 2)) + "cdb";
    if (!place_compressed(target) || !place_companion(target, with)) return false;
    written_ = target;
    return true;
}

exchange_file::companion exchange_file::signature(services::signed_kind kind) const {
    return {std::string(services::signature_suffix),
            [folder = folder_, kind](const std::string& placed, std::string& error) {
                return services::sign_file(folder, kind, placed, error);
            }};
}

bool exchange_file::write_back() {
    if (!require_lock()) return false;
    if (picked_.empty()) return fail("没有要写回的文件!");
    // The marked file stays with its reader: it is compressed for speed,
    // not for the smallest size.
    if (picked_compressed_) return place_compressed(picked_, write_back_level) && sign_written_back();
    if (!work_is_closed()) return false;
    if (auto r = rt::file_copy(work_, picked_); !r) return fail("文件复制失败!!!\n" + r.error);
    return sign_written_back();
}

// The sender's signature no longer fits the marked file: the site signs it
// as its own, or, without a key of its own, takes the sender's away.
bool exchange_file::sign_written_back() {
    if (!checked_ || checked_->path != picked_) return true;
    const std::string sig = picked_ + std::string(services::signature_suffix);
    std::string error;
    const std::optional<std::string> text = services::sign_file(folder_, checked_->kind, picked_, error);
    if (!text) {
        std::error_code ec;
        std::filesystem::remove(sig, ec);
        return true;
    }
    if (auto r = rt::write_file(sig, *text); !r) return fail("文件写入失败：" + r.error);
    return true;
}

}  // namespace base
