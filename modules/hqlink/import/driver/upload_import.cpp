#include "modules/hqlink/import/driver/upload_import.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>

#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/hqlink/exchange/upload_tables.hpp"
#include "modules/hqlink/exchange_records.hpp"
#include "modules/hqlink/import/driver/sender_key.hpp"
#include "modules/hqlink/import/driver/upload_tables.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/dialect.hpp"
#include "runtime/db/schema.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/generate.hpp"
#include "runtime/dw/sql_text.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

namespace hqlink {

namespace ui = rt::ui;

using base::tell;

namespace {

// A listed file's name without its folder.
std::string file_name_of(const std::string& name) {
    return std::filesystem::path(rt::native_path(name)).filename().string();
}

// The tables a file carries for the exchange itself, never taken in.
bool never_taken(const std::string& table) {
    return table == "sys_upload" || table == "sys_dnload" || table == "hy_jsqc" || table == "sys_upxh";
}

// The width of sys_upwait's file name (wjm).
constexpr std::int64_t waiting_file_name_width = 255;

}  // namespace

upload_import::upload_import(rt::db::transaction& sqlca, lists l) : sqlca_(sqlca), l_(l) {}

base::exchange_layout upload_import::layout() {
    return {{"sys_upload", {"ckdm", "state", "scrq", "scsj", "pos"}},
            {"pbcattbl", {"pbt_tnam", "pbt_cmnt", "pbt_tid"}},
            {"pbcatcol", {"pbc_tnam", "pbc_cnam", "pbc_cid"}}};
}

bool upload_import::begin() {
    // A database made before the records of the import were declared.
    if (!head_office_records(sqlca_)) {
        error_ = "导入记录表建立失败!!!\n" + sqlca_.sqlerrtext;
        return false;
    }
    if (x_.begin()) return true;
    error_ = x_.error();
    return false;
}

bool upload_import::read_marker(rt::db::transaction& sqlca1, upload_info& u, long& state, std::string& why) {
    std::vector<rt::value> row;
    if (sqlca1.select_into("SELECT ckdm , state , scrq , scsj , pos FROM sys_upload", {}, row) != 0)
        return false;
    u.ckdm = trimmed(row[0]);
    // A null state is not imported yet.
    state = row[1].is_null() ? 1 : row[1].long_or(1);
    u.scrq = trimmed(row[2]);
    u.scsj = trimmed(row[3]);
    u.pos = trimmed(row[4]);
    // The snapshot the store's figures count from: none for a store that
    // never received one (its figures count from its start).
    long holds = file_holds(sqlca1, "sys_dnload");
    if (holds < 0) return false;
    if (holds > 0) {
        const long rc = sqlca1.select_into("SELECT jsbh FROM sys_dnload", {}, row);
        if (rc == -1 || (rc == 0 && sqlca1.sqlnrows > 1)) return false;
        if (rc == 0) u.counted_from = trimmed(row[0]);
    }
    // The serial its source gave it; none in a file of a program from
    // before the uploads carried one.
    holds = file_holds(sqlca1, "sys_upxh");
    if (holds < 0) return false;
    if (holds > 0) {
        const long rc = sqlca1.select_into("SELECT ly , xh FROM sys_upxh", {}, row);
        if (rc == 0 && sqlca1.sqlnrows == 1) {
            u.source = trimmed(row[0]);
            u.serial = row[1].long_or(0);
        }
        if (u.source.empty() || u.serial < 1) {
            why = "上传文件的上传序号不对。";
            return false;
        }
    }
    return !u.ckdm.empty();
}

// Why the file of store u.ckdm, listed as `name`, cannot be this store's
// upload to head office; "" when it can. The sender must be one of the
// chain's stores other than head office's own, not this site's own store
// (its own upload would post its day a second time), and the file must be
// named after it: a file named for one store and marked for another is no
// upload of either.
std::string upload_import::sender_refusal(const std::string& name, const upload_info& u) {
    if (u.ckdm == rt::trim(gs_ckdm)) return "这是本店(" + u.ckdm + ")自己的上传文件。";
    std::vector<rt::value> row;
    if (sqlca_.select_into("SELECT iszd FROM kc_cku WHERE ckdm = ?", {u.ckdm}, row) != 0 ||
        (!row[0].is_null() && row[0].long_or(0) == 0))
        return "店号" + u.ckdm + "不是分店。";
    const std::string file = file_name_of(name);
    if (!file.starts_with(rt::lower(u.ckdm) + "_sale")) return "文件名与文件中的店号" + u.ckdm + "不符。";
    // The store that signed it: a file marked here was signed here.
    if (!x_.signed_by_own() && x_.signer() != u.ckdm)
        return "文件的签名是" + x_.signer() + "店的密钥，不是" + u.ckdm + "店的上传文件。";
    return {};
}

// How a file's way ends before its tables are taken.
struct upload_import::stop {
    enum class way {
        refused,       // no upload of its sender's: said and recorded (refuse)
        not_imported,  // head office cannot take it now: said with why
        no_database,   // its work database does not open
        passed,        // another computer takes its store's files in now
        already,       // it went in before
    } how;
    std::string why;
};

// The file in hand: its name as listed, its work database and what its
// marker and its serial say.
struct upload_import::file_in_hand {
    explicit file_in_hand(std::string n) : name(std::move(n)) {}
    std::string name;  // trimmed, lower case
    rt::db::transaction sqlca1;
    upload_info u;
    long state = 1;  // sys_upload.state, 0: marked imported
    // Its serial's state at head office, the serials below it that head
    // office lacks, and whether some below it were let go.
    upload_serials::serial_state serial = upload_serials::serial_state::open;
    std::vector<serial_run> gaps;
    bool let_go_below = false;
};

// What the pass through a file's tables gathers.
struct upload_import::table_pass {
    // What holds a table back, and what it holds back: a failure of this
    // file (`why` its message), a table of an older upload (`older_file`),
    // or the missing files of serials below this one's (`missing`).
    struct held_back {
        std::string table, why, older_file;
        std::vector<std::string> waiting;
        std::string missing;  // the files of missing serials, as the end page names them
    };
    // The store's tables listed as failed or waiting: of older uploads, and
    // of this one.
    std::vector<waiting_table> older, own;
    // Its serial taken and nothing of it waiting: the whole upload is in.
    bool in_before = false;
    std::string missing;  // the missing files as the end page names them
    std::vector<held_back> failures;
    // The tables not in (failed or waiting), each with the failure it is out for.
    std::vector<std::pair<std::string, std::size_t>> out;
    long merged = 0, recorded = 0;
    std::optional<std::size_t> gap_cause;   // failures' entry of the missing serials
    std::vector<std::string> taken_tables;  // the tables of the file that head office holds the record of
    // The tables of this upload head office holds already, read once: a
    // table another computer records meanwhile is found at its record's
    // insert (finish()) and rolled back.
    std::set<std::string> records;
    bool records_read = false;

    bool listed_own(const std::string& table) const {
        return std::any_of(own.begin(), own.end(), [&](const waiting_table& w) { return w.table == table; });
    }
};

upload_import::file_result upload_import::import_file(const std::string& listed) {
    const std::string name = rt::lower(rt::trim(listed));
    if (on_file) on_file("正在导入" + name);
    if (std::optional<stop> s = receive(listed)) return stop_file(name, nullptr, *s);
    // Every way out erases the work database, after sqlca1 has let it go.
    base::erase_work_at_end erase_work{x_};
    file_in_hand f{name};
    if (std::optional<stop> s = open_marker(f)) return stop_file(name, &f, *s);
    if (std::optional<stop> s = claim_store(f)) return stop_file(name, &f, *s);
    const struct claimed_store {
        store_claims& claims;
        std::string ckdm;
        ~claimed_store() { claims.release(ckdm); }
    } claimed{claims_, f.u.ckdm};
    if (std::optional<stop> s = check_upload(f)) return stop_file(name, &f, *s);
    if (on_store) on_store(f.u.ckdm);
    if (std::optional<stop> s = order_tables(f)) return stop_file(name, &f, *s);
    table_pass p;
    if (!waiting_tables(f.u, p.older, p.own))
        return stop_file(name, &f, {stop::way::not_imported, sqlca_.sqlerrtext});
    take_tables(f, p);
    write_notes(name, p);
    if (on_table) on_table("");
    refresh_statistics();
    return finish_file(f, p);
}

// The one way out of a file before its tables: its work database let go,
// then what is said, recorded or listed of it.
upload_import::file_result upload_import::stop_file(const std::string& name, file_in_hand* f, const stop& s) {
    if (f) f->sqlca1.disconnect();
    switch (s.how) {
        case stop::way::refused:
            return refuse(name, s.why, f ? &f->u : nullptr);
        case stop::way::not_imported:
            tell(name + "上传文件没有导入!!!\n" + s.why);
            return file_result::refused;
        case stop::way::no_database:
            tell("不能连接到指定的数据库!!!", ui::icon::stop);
            return file_result::refused;
        case stop::way::passed:
            passed.push_back(name + "：" + s.why);
            return file_result::passed;
        case stop::way::already:
            already.push_back(name);
            return file_result::already;
    }
    return file_result::refused;
}

// The listed file brought into the work database. Its signature comes
// before anything of it is opened: only what a store whose key head office
// registered signed is expanded. A file that is no whole upload (cut, not a
// database, no sys_upload) is refused; the run goes on with the next.
std::optional<upload_import::stop> upload_import::receive(const std::string& listed) {
    if (std::string why = check_upload_signature(x_, sqlca_, listed); !why.empty())
        return stop{stop::way::refused, why};
    if (!x_.fill_from_received(rt::trim(listed), layout(), base::exchange_bound::store_upload))
        return stop{stop::way::refused, x_.error()};
    return std::nullopt;
}

std::optional<upload_import::stop> upload_import::open_marker(file_in_hand& f) {
    if (x_.connect(f.sqlca1, false) != 0) return stop{stop::way::no_database, {}};
    std::string refusal;
    if (!read_marker(f.sqlca1, f.u, f.state, refusal)) return stop{stop::way::refused, refusal};
    return std::nullopt;
}

// The store's files go in on one computer at a time: one that another
// computer takes in now is passed over here.
std::optional<upload_import::stop> upload_import::claim_store(file_in_hand& f) {
    std::string holder;
    switch (claims_.claim(f.u.ckdm, holder)) {
        case store_claims::outcome::claimed:
            break;
        case store_claims::outcome::held_elsewhere:
            return stop{stop::way::passed, f.u.ckdm + "店的上传文件正由" + holder + "导入，本机没有导入"};
        case store_claims::outcome::failed:
            return stop{stop::way::not_imported, claims_.error()};
    }
    return std::nullopt;
}

// The sender's, not marked imported, and its serial free. Its serial is its
// upload's alone; the serials below it that head office lacks hold back
// what builds on their files.
std::optional<upload_import::stop> upload_import::check_upload(file_in_hand& f) {
    if (std::string why = sender_refusal(f.name, f.u); !why.empty()) return stop{stop::way::refused, why};
    if (f.state == 0) return stop{stop::way::already, {}};
    if (f.u.serial <= 0) return std::nullopt;
    using state = upload_serials::serial_state;
    std::string taken;
    if (!serials_.state_of(f.u, f.serial, taken) ||
        (f.serial != state::taken_by_another && !serials_.missing_below(f.u, f.gaps, &f.let_go_below)))
        return stop{stop::way::not_imported, serials_.error()};
    if (f.serial == state::taken_by_another) return stop{stop::way::refused, taken};
    // A serial done with long ago: this file, or one of the same serial,
    // went in then.
    if (f.serial == state::done_long_ago) return stop{stop::way::already, {}};
    return std::nullopt;
}

// The table list: the file's catalogue, the first tables in their order,
// the others after them.
std::optional<upload_import::stop> upload_import::order_tables(file_in_hand& f) {
    rt::dw::datastore& dw_1 = l_.dw_1;
    rt::dw::datastore& dw_2 = l_.dw_2;
    dw_1.set_dataobject("dw_dnload_table");
    dw_2.set_dataobject("dw_dnload_column");
    dw_1.set_transaction(f.sqlca1);
    dw_2.set_transaction(f.sqlca1);
    if (dw_1.retrieve() < 0 || dw_2.retrieve() < 0)
        return stop{stop::way::refused, dw_1.last_error() + dw_2.last_error()};
    for (long r = 1; r <= dw_1.row_count(); ++r) {
        const int p = import_priority(dw_1.get_item(r, "pbt_tnam").string_or());
        if (p > 0)
            dw_1.set_item(r, "pbt_tid", rt::value(p));
        else if (dw_1.get_item(r, "pbt_tid").long_or(0) <= first_tables)
            dw_1.set_item(r, "pbt_tid", rt::value(first_tables + 1));
    }
    dw_1.set_sort("pbt_tid A, pbt_tnam A");
    dw_1.sort();
    return std::nullopt;
}

// The tables go in their order, each its own unit of work. One that fails
// holds back the tables that build on it (upload_tables' builds_on), which
// wait for the next import with it: that import takes them in the same
// order on top of the same tables, so that the file ends as one clean
// import would. The others go in. A table that failed or waits in an older
// upload of the store holds back the same table of this one and what builds
// on it, until it is in: this upload's rows come after its rows (sys_upwait
// lists such tables). A file of the source that head office lacks (a serial
// below this one's not taken) may carry anything: what builds on anything
// waits for it.
void upload_import::take_tables(file_in_hand& f, table_pass& p) {
    // With its serial taken, only the tables listed as waiting are taken again.
    p.in_before = f.serial == upload_serials::serial_state::taken_here && p.own.empty();
    p.missing = f.gaps.empty() || p.in_before ? "" : missing_text(f.u, f.gaps);
    p.records_read = upload_tables_recorded(sqlca_, f.u, p.records);
    unlisted_ = false;
    // A file of the source may still come from before this one (a serial
    // below not taken): what this one brings is recorded by day, so that
    // such a file, taken later, changes none of it.
    older_may_come_ = !f.gaps.empty() || f.let_go_below;
    const long tables = p.in_before ? 0 : l_.dw_1.row_count();
    if (on_progress) on_progress(0, tables);
    for (long n = 1; n <= tables; ++n) {
        const std::string table = rt::lower(trimmed(l_.dw_1.get_item(n, "pbt_tnam")));
        if (on_table) on_table(table);
        if (!never_taken(table)) take_table(f, p, table);
        if (on_progress) on_progress(n, tables);
    }
}

// A table of the file: taken, found in, or held back and by what.
void upload_import::take_table(file_in_hand& f, table_pass& p, const std::string& table) {
    const import_rule* t = find_import_rule(table);
    if (!t) {
        // Head office takes only the tables a store upload carries.
        notes.push_back(f.name + "：" + table + "表不是上传数据，没有导入");
        return;
    }
    if (t->way == table_way::lines) return;
    const auto earlier =
        std::find_if(p.out.begin(), p.out.end(), [&](const auto& o) { return builds_on(table, o.first); });
    const auto before = std::find_if(p.older.begin(), p.older.end(), [&](const waiting_table& w) {
        return w.table == table || builds_on(table, w.table);
    });
    // A table without a row of the file has nothing to take and no record
    // to keep: nothing of it can be taken twice.
    const long rows = file_rows(f.sqlca1, table);
    if (rows == 0) {
        if (p.listed_own(table)) unlist_waiting(f.u, table, f.name);
    } else if (f.serial == upload_serials::serial_state::taken_here && !p.listed_own(table)) {
        // Its serial taken, every table of the upload not listed as failed
        // or waiting is in.
        ++p.recorded;
    } else if (p.records_read ? p.records.count(f.u.record_key(table)) > 0
                              : upload_table_recorded(sqlca_, f.u, table)) {
        sqlca_.rollback();
        ++p.recorded;
        p.taken_tables.push_back(table);
        if (p.listed_own(table)) unlist_waiting(f.u, table, f.name);
    } else if (earlier != p.out.end()) {
        wait(f, p, table, earlier->second);
    } else if (before != p.older.end()) {
        wait(f, p, table, older_cause(f, p, *before));
    } else if (!f.gaps.empty() && builds_on_anything(table)) {
        // A missing file may carry what this table builds on.
        wait(f, p, table, gap_cause(f, p));
    } else {
        merge_table(f, p, table, rows);
    }
}

void upload_import::merge_table(file_in_hand& f, table_pass& p, const std::string& table, long rows) {
    std::string why;
    switch (import_table(f.sqlca1, f.u, table, rows, p.listed_own(table), why)) {
        case table_outcome::merged:
            ++p.merged;
            p.taken_tables.push_back(table);
            break;
        case table_outcome::already_recorded:
            ++p.recorded;
            p.taken_tables.push_back(table);
            break;
        case table_outcome::failed:
            p.out.emplace_back(table, p.failures.size());
            p.failures.push_back({table, why, "", {}, {}});
            if (!p.listed_own(table)) list_waiting(f.u, table, f.name);
            break;
    }
}

// A table held back by failures' entry `cause`: it waits with it.
void upload_import::wait(file_in_hand& f, table_pass& p, const std::string& table, std::size_t cause) {
    p.failures[cause].waiting.push_back(table);
    p.out.emplace_back(table, cause);
    if (!p.listed_own(table)) list_waiting(f.u, table, f.name);
}

// Failures' entry of an older upload's table not in, held the first time.
std::size_t upload_import::older_cause(file_in_hand& f, table_pass& p, const waiting_table& before) {
    const auto found =
        std::find_if(p.failures.begin(), p.failures.end(), [&](const table_pass::held_back& h) {
            return !h.older_file.empty() && h.table == before.table && h.older_file == before.file;
        });
    const std::size_t cause = std::size_t(found - p.failures.begin());
    if (cause == p.failures.size()) {
        p.failures.push_back({before.table, "", before.file, {}, {}});
        hold_for_older_file(f.u, before, p.older);
    }
    return cause;
}

// Failures' entry of the missing serials, held the first time.
std::size_t upload_import::gap_cause(file_in_hand& f, table_pass& p) {
    if (!p.gap_cause) {
        p.gap_cause = p.failures.size();
        p.failures.push_back({"", "", "", {}, p.missing});
        hold_for_gaps(f.u, f.gaps, p.missing);
    }
    return *p.gap_cause;
}

// The end page's lines of the tables not in, by what holds them back.
void upload_import::write_notes(const std::string& name, const table_pass& p) {
    for (const table_pass::held_back& h : p.failures) {
        std::string waiting;
        for (const std::string& w : h.waiting) waiting += (waiting.empty() ? "" : "、") + w;
        if (!h.missing.empty())
            notes.push_back(name + "：" + waiting + "表留待下次导入（" + h.missing + "）");
        else if (!h.older_file.empty())
            notes.push_back(name + "：" + waiting + "表留待下次导入（" + h.older_file + "的" + h.table +
                            "表还没有导入）");
        else
            notes.push_back(name + "：" + h.table + "表没有导入" +
                            (h.why.empty() ? "" : "（" + h.why + "）") +
                            (waiting.empty() ? "" : "，" + waiting + "表留待下次导入"));
    }
}

// Through its tables, the file's serial is taken: later files no longer
// wait for it, only for the tables it lists as waiting (all of them listed,
// else it stays untaken). False when it stays untaken.
bool upload_import::take_serial(file_in_hand& f, const table_pass& p) {
    bool stands = true;
    bool serial_taken = f.serial == upload_serials::serial_state::taken_here;
    if (f.u.serial > 0 && !serial_taken) {
        serial_taken = !unlisted_ && serials_.take(f.u, file_name_of(f.name));
        if (!serial_taken) {
            stands = false;
            if (!unlisted_) notes.push_back(f.name + "：上传序号没有登记（" + serials_.error() + "）");
        }
    }
    if (!serials_.forget_refusal(file_name_of(f.name)))
        notes.push_back(f.name + "：拒绝导入的记录没有删除（" + serials_.error() + "）");
    // With its serial taken, what of the upload is not listed as waiting is
    // in: the serial tells that from now on, and the records of its tables go.
    if (serial_taken) forget_tables(f.u, p.taken_tables);
    return stands;
}

// Marks the file imported (sys_upload.state 0) in its work database; false,
// named in notes, when it stays unmarked.
bool upload_import::mark_imported(file_in_hand& f) {
    if (f.sqlca1.execute("update sys_upload SET state =0") == 0 && f.sqlca1.sqlnrows > 0 &&
        f.sqlca1.commit() == 0)
        return true;
    // Unmarked, the file stays listed for the next fetch, which finds it in.
    notes.push_back(f.name + "：文件没有标记为已导入（" + f.sqlca1.sqlerrtext + "）");
    f.sqlca1.rollback();
    return false;
}

// The serial taken, and a file whose every table is in marked and written
// back in place of the listed file.
upload_import::file_result upload_import::finish_file(file_in_hand& f, const table_pass& p) {
    // A record of a table that is in still listing it as waiting would hold
    // back the store's later files: the file stays to be taken again.
    bool complete = p.failures.empty() && !unlisted_;
    if (!take_serial(f, p)) complete = false;
    file_result result = complete ? file_result::imported : file_result::incomplete;
    if (complete && p.merged == 0 && (p.recorded > 0 || p.in_before)) {
        already.push_back(f.name);
        result = file_result::already;
    }
    if (!complete) {
        f.sqlca1.rollback();
    } else if (!mark_imported(f)) {
        complete = false;
        if (result == file_result::imported) result = file_result::incomplete;
    }
    f.sqlca1.disconnect();
    if (complete && !x_.write_back()) {
        tell("在复制'" + rt::native_path(gs_path + "\\indata.db") + "'文件时错误!!!\n" + x_.error());
        notes.push_back(f.name + "：文件没有标记为已导入");
        if (result == file_result::imported) result = file_result::incomplete;
    }
    x_.erase_work();
    return result;
}

namespace {

// The columns a read by key of a declared table is planned by: those of its
// key and its indexes, each once; none (every column) for a table not
// declared.
std::vector<std::string> planned_columns(const std::string& table) {
    std::vector<std::string> columns;
    const rt::db::table_registry* declared = rt::db::declared_tables();
    const rt::db::table_def* t = declared ? declared->find(table) : nullptr;
    if (!t) return columns;
    const auto add = [&](const std::string& c) {
        if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
    };
    for (const std::string& c : t->primary_key) add(c);
    for (const rt::db::index_def& i : t->indexes)
        for (const std::string& c : i.columns) add(c);
    return columns;
}

}  // namespace

// The statistics of a table that the run's merges made grow past twice the
// rows they last counted (or that were never counted) are counted anew
// (its own unit of work; a failure leaves them as they were). A server's
// own analysis may come late, or not at all on a busy night, and a table
// the planner knows nothing of is read whole for every list of keys: with
// statistics that grow with the table, a file costs the same at the first
// night as later.
void upload_import::refresh_statistics() {
    const rt::db::dialect* d = sqlca_.sql_dialect();
    if (!d) return;
    const auto counted = [&](const std::string& table) {
        const rt::db::catalog_query q = d->statistics_rows(table);
        std::vector<rt::value> row;
        const long rc = sqlca_.select_into(q.sql, q.params, row);
        sqlca_.rollback();
        return rc == 0 ? row[0].decimal_or(rt::decimal(-1)).truncate() : 0L;
    };
    for (auto it = grown_.begin(); it != grown_.end();) {
        const std::string& table = it->first;
        if (d->refresh_statistics(table).empty()) {
            grown_.clear();
            return;
        }
        auto known = counted_.find(table);
        if (known == counted_.end()) known = counted_.emplace(table, counted(table)).first;
        if (known->second >= 0 && it->second < std::max(1000L, known->second)) {
            ++it;
            continue;
        }
        bool counted_anew = true;
        for (const std::string& sql : d->refresh_statistics(table, planned_columns(table)))
            counted_anew = counted_anew && sqlca_.execute(sql) == 0;
        if (counted_anew && sqlca_.commit() == 0) {
            known->second = std::max(0L, counted(table));
            it = grown_.erase(it);
        } else {
            sqlca_.rollback();
            ++it;
        }
    }
}

long upload_import::file_rows(rt::db::transaction& sqlca1, const std::string& table) {
    std::vector<rt::value> row;
    if (!rt::dw::plain_name(table) || sqlca1.select_into("SELECT COUNT(*) FROM " + table, {}, row) != 0) {
        sqlca1.rollback();
        return -1;  // the table's build says what is wrong
    }
    return row[0].long_or(0);
}

// The upload's serial is taken: it stands for the tables that are in. Their
// records, and any row still listing them as waiting, go (one unit of work;
// kept when that fails, which costs only their rows).
void upload_import::forget_tables(const upload_info& u, const std::vector<std::string>& taken) {
    std::vector<rt::value> keys;
    keys.reserve(taken.size());
    for (const std::string& t : taken) keys.emplace_back(u.record_key(t));
    for (std::size_t at = 0; at < keys.size(); at += 50) {
        const std::size_t n = std::min<std::size_t>(50, keys.size() - at);
        std::vector<rt::value> params{rt::value(upload_record_kind), rt::value(u.ckdm)};
        params.insert(params.end(), keys.begin() + long(at), keys.begin() + long(at + n));
        const std::string in = rt::dw::in_list_condition("dcbh", n);
        if (sqlca_.execute("DELETE FROM kc_import WHERE kind = ? AND dcdh = ? AND " + in, params) != 0 ||
            sqlca_.execute("DELETE FROM sys_upwait WHERE ckdm = ? AND " + in,
                           std::span<const rt::value>(params).subspan(1)) != 0) {
            sqlca_.rollback();
            return;
        }
    }
    if (sqlca_.commit() != 0) sqlca_.rollback();
}

bool upload_import::waiting_tables(const upload_info& u, std::vector<waiting_table>& older,
                                   std::vector<waiting_table>& own) {
    older.clear();
    own.clear();
    std::vector<waiting_table> others;
    const rt::value store[] = {rt::value(u.ckdm)};
    auto cur = sqlca_.open_cursor(
        "SELECT dcbh, drbh, scsj, wjm FROM sys_upwait WHERE ckdm = ? ORDER BY scsj, dcbh", store);
    if (!cur) return false;
    while (cur->fetch()) {
        waiting_table w{trimmed(cur->row()[0]), trimmed(cur->row()[1]), trimmed(cur->row()[3]), {}, {}};
        // The key of a table's record is its upload's name, "-" and the table.
        const std::string tail = "-" + w.table;
        w.identity = w.dcbh.ends_with(tail) ? w.dcbh.substr(0, w.dcbh.size() - tail.size()) : w.dcbh;
        w.order.written = trimmed(cur->row()[2]);
        (w.dcbh == u.record_key(w.table) ? own : others).push_back(std::move(w));
    }
    bool ok = sqlca_.sqlcode >= 0;
    cur.reset();
    // A row of a table that is in after all (left by a run cut short between
    // the table and its row's removal) holds nothing back: it goes.
    std::vector<std::string> stale;
    for (const waiting_table& w : others) {
        std::vector<rt::value> row;
        const long rc =
            ok ? sqlca_.select_into("SELECT dcbh FROM kc_import WHERE kind = ? AND dcdh = ? AND dcbh = ?",
                                    {upload_record_kind, u.ckdm, w.dcbh}, row)
               : -1;
        ok = rc != -1;
        if (rc == 0) stale.push_back(w.dcbh);
    }
    if (ok && !stale.empty()) {
        bool gone = true;
        for (const std::string& dcbh : stale)
            gone = gone &&
                   sqlca_.execute("DELETE FROM sys_upwait WHERE ckdm = ? AND dcbh = ?", {u.ckdm, dcbh}) == 0;
        gone = gone && sqlca_.commit() == 0;
        if (!gone)
            sqlca_.rollback();  // still listed: they hold back as before
        else
            std::erase_if(others, [&](const waiting_table& w) {
                return std::find(stale.begin(), stale.end(), w.dcbh) != stale.end();
            });
    }
    // Each upload's serial, as head office took it; a row of an upload that
    // has none (written before the serials, or whose serial was never taken)
    // is older than every upload with one.
    std::map<std::string, upload_order> order_of;
    for (waiting_table& w : others) {
        if (!ok) break;
        auto [at, added] = order_of.try_emplace(w.identity, w.order);
        if (added) {
            const rt::value of[] = {rt::value(u.ckdm), rt::value(w.identity)};
            auto taken = sqlca_.open_cursor(
                "SELECT ly, xh FROM sys_upxhdr WHERE ckdm = ? AND scbh = ? AND zt = 1 ORDER BY ly, xh", of);
            if (taken && taken->fetch()) {
                at->second.source = trimmed(taken->get(0));
                at->second.serial = taken->get(1).long_or(0);
            }
            ok = taken && sqlca_.sqlcode >= 0;
        }
        w.order = at->second;
        if (w.order.before(upload_order::of(u))) older.push_back(w);
    }
    sqlca_.rollback();
    return ok;
}

void upload_import::list_waiting(const upload_info& u, const std::string& table, const std::string& name) {
    if (sqlca_.execute("INSERT INTO sys_upwait (ckdm, dcbh, drbh, scsj, wjm, jlrq) VALUES (?, ?, ?, ?, ?, ?)",
                       {u.ckdm, u.record_key(table), table, u.scrq + u.scsj,
                        rt::left(file_name_of(name), waiting_file_name_width), rt::today().yyyymmdd()}) ==
            0 &&
        sqlca_.commit() == 0)
        return;
    const std::string why = sqlca_.sqlerrtext;
    sqlca_.rollback();
    unlisted_ = true;
    notes.push_back(name + "：" + table + "表没有记为待导入（" + why + "）");
}

void upload_import::unlist_waiting(const upload_info& u, const std::string& table, const std::string& name) {
    if (sqlca_.execute("DELETE FROM sys_upwait WHERE ckdm = ? AND dcbh = ?", {u.ckdm, u.record_key(table)}) ==
            0 &&
        sqlca_.commit() == 0)
        return;
    // Still listed, it would hold back the store's later files: the file
    // stays to be taken again.
    const std::string why = sqlca_.sqlerrtext;
    sqlca_.rollback();
    unlisted_ = true;
    notes.push_back(name + "：" + table + "表的待导入记录没有删除（" + why + "）");
}

upload_import::file_result upload_import::refuse(const std::string& name, const std::string& why,
                                                 const upload_info* u) {
    tell(name + "上传文件错误!!!" + (why.empty() ? "" : "\n" + why));
    refused_upload r{file_name_of(name), u && !u->ckdm.empty() ? u->ckdm : store_of_file_name(name),
                     u ? u->source : "", u ? u->serial : 0, why.empty() ? "上传文件错误" : why};
    std::replace(r.why.begin(), r.why.end(), '\n', ' ');
    if (!serials_.record_refusal(r))
        notes.push_back(name + "：拒绝导入的记录没有写入（" + serials_.error() + "）");
    return file_result::refused;
}

std::string upload_import::missing_text(const upload_info& u, const std::vector<serial_run>& gaps) {
    std::string text = u.ckdm + "店序号为" + serial_text(gaps) + "的上传文件还没有导入";
    for (const refused_upload& r : serials_.refused_for(u.ckdm, u.source, gaps))
        text += "；" + r.file + "没有导入：" + r.why;
    return text;
}

void upload_import::hold_for_gaps(const upload_info& u, const std::vector<serial_run>& gaps,
                                  const std::string& text) {
    const bool held = std::any_of(holds.begin(), holds.end(), [&](const hold& h) {
        return h.ckdm == u.ckdm && h.source == u.source && h.serials == gaps;
    });
    if (!held) holds.push_back({u.ckdm, u.source, gaps, {}, text});
}

void upload_import::hold_for_older_file(const upload_info& u, const waiting_table& w,
                                        const std::vector<waiting_table>& older) {
    std::vector<std::string> keys;
    for (const waiting_table& o : older)
        if (o.identity == w.identity) keys.push_back(o.dcbh);
    const bool held = std::any_of(holds.begin(), holds.end(),
                                  [&](const hold& h) { return h.ckdm == u.ckdm && h.waiting_keys == keys; });
    if (!held) holds.push_back({u.ckdm, "", {}, keys, w.file + "的" + w.table + "表还没有导入"});
}

bool upload_import::let_go(const hold& h, std::string& error) {
    if (!h.serials.empty() && !serials_.let_go(h.ckdm, h.source, h.serials)) {
        error = serials_.error();
        return false;
    }
    for (const std::string& key : h.waiting_keys)
        if (sqlca_.execute("DELETE FROM sys_upwait WHERE ckdm = ? AND dcbh = ?", {h.ckdm, key}) != 0) {
            error = sqlca_.sqlerrtext;
            sqlca_.rollback();
            return false;
        }
    if (sqlca_.commit() == 0) return true;
    error = sqlca_.sqlerrtext;
    sqlca_.rollback();
    return false;
}

std::optional<upload_import::marker> upload_import::read_file_marker(const std::string& file) {
    if (!check_upload_signature(x_, sqlca_, file).empty()) return std::nullopt;
    if (!x_.fill_from_received(file, layout(), base::exchange_bound::store_upload)) return std::nullopt;
    base::erase_work_at_end erase_work{x_};
    rt::db::transaction sqlca1;
    std::optional<marker> m;
    if (x_.connect(sqlca1, false) == 0) {
        marker read;
        std::string why;
        if (read_marker(sqlca1, read.upload, read.state, why)) m = read;
    }
    sqlca1.disconnect();
    return m;
}

void upload_import::drop_other_stores(const std::string& table, const char* store_column,
                                      const std::string& ckdm) {
    rt::dw::datastore& dw_3 = l_.dw_3;
    if (!*store_column) return;
    // A file that leaves the store column out says of no row that it is the sender's.
    const int column = dw_3.column_index(store_column);
    long dropped = 0;
    for (long r = dw_3.row_count(); r >= 1; --r)
        if (column < 0 || trimmed(dw_3.get_item(r, column)) != ckdm) {
            dw_3.delete_row(r);
            ++dropped;
        }
    dw_3.reset_update();
    if (dropped > 0)
        notes.push_back(table + "表有" + std::to_string(dropped) + "行不是" + ckdm + "店的数据，没有导入");
}

// The source and target lists of a table, from the file's column list; the
// target carries the columns `held_by` too, those that name who holds a head
// office row, whether the file lists them or not.
bool upload_import::build_lists(rt::db::transaction& sqlca1, const std::string& table,
                                const std::vector<std::string>& held_by, bool retrieve,
                                std::string& message) {
    rt::dw::datastore& dw_2 = l_.dw_2;
    const int tnam = dw_2.column_index("pbc_tnam");
    dw_2.set_filter([table, tnam](const rt::dw::row_view& r) {
        return rt::same_ignoring_case(rt::trim_view(r.text(tnam)), table);
    });
    dw_2.filter();
    std::string items;
    bool plain = rt::dw::plain_name(table);
    for (long r = 1; r <= dw_2.row_count(); ++r) {
        const std::string column = trimmed(dw_2.get_item(r, "pbc_cnam"));
        plain = plain && rt::dw::plain_name(column);
        items += (items.empty() ? "" : ",") + table + "." + column;
    }
    std::string select = "SELECT " + items + " FROM " + table;
    std::string error;
    if (!plain) error = "不是合法的表名或列名";
    std::optional<rt::dw::dw_object> source;
    if (error.empty()) source = rt::dw::object_from_select(sqlca1, select, rt::dw::presentation::grid, error);
    if (!source) {
        message = "SyntaxFormSQL 错误：" + error;
        return false;
    }
    if (l_.dw_3.set_definition(std::move(*source)) != 1) {
        message = "dw_3建立数据窗口出错：" + l_.dw_3.last_error();
        return false;
    }
    l_.dw_3.set_transaction(sqlca1);
    if (!retrieve) {
        l_.dw_3.reset();
    } else if (l_.dw_3.retrieve() < 0) {
        message = table + "表更新失败!!!\n" + l_.dw_3.last_error();
        return false;
    }
    // The members' target carries head office's points and class columns too
    // (those the file does not list already).
    if (table == "hy_member") {
        constexpr std::string_view points = "hy_member.yfen";
        if (auto at = select.find(points); at != std::string::npos) {
            std::string more;
            for (const char* c : {"mtype", "jfen", "yfen", "wfen", "discount"})
                if (std::string(c) == "yfen" || l_.dw_3.column_index(c) < 0)
                    more += std::string(more.empty() ? "" : ",") + c;
            select.replace(at, points.size(), more);
        }
    }
    for (const std::string& c : held_by)
        if (!c.empty() && l_.dw_3.column_index(c) < 0 && !items.empty())
            select.insert(select.find(" FROM "), "," + table + "." + c);
    auto known = targets_.find(select);
    if (known == targets_.end()) {
        std::optional<rt::dw::dw_object> target =
            rt::dw::object_from_select(sqlca_, select, rt::dw::presentation::grid, error);
        if (!target) {
            message = "SyntaxFormSQL 错误：" + error;
            return false;
        }
        // A row changed at head office since it was read fails the save
        // instead of being overwritten.
        target->update.where = rt::dw::where_mode::key_and_modified;
        known = targets_.emplace(select, std::move(*target)).first;
    }
    if (l_.dw_4.set_definition(known->second) != 1) {
        message = "dw_4建立数据窗口出错：" + l_.dw_4.last_error();
        return false;
    }
    l_.dw_4.set_transaction(sqlca_);
    return true;
}

table_outcome upload_import::import_table(rt::db::transaction& sqlca1, const upload_info& u,
                                          const std::string& table, long rows, bool listed_waiting,
                                          std::string& why) {
    const import_rule* t = find_import_rule(table);
    merge_frame f(sqlca_, sqlca1, u, table, {l_.dw_2, l_.dw_3, l_.dw_4, l_.dw_5, l_.dw_6});
    f.described = &targets_;
    f.store_column = t->store;
    f.owner_column = *t->owner ? t->owner : t->store;
    f.listed_waiting = listed_waiting;
    f.older_may_come = older_may_come_;
    f.file_rows = rows;
    f.keep_for_run_in(run_kept_);
    const merge_function* merge = t->way == table_way::merge ? find_merge(table) : nullptr;
    if (t->way == table_way::merge && !merge) {
        // Its merge is not part of this program yet: left for a later import.
        why = "本程序不能导入这个表";
        return table_outcome::failed;
    }
    // The first failure's message, on one line, for the end page.
    const auto outcome = [&f, &why] {
        const table_outcome o = f.finish();
        if (o == table_outcome::failed) {
            why = f.message();
            std::replace(why.begin(), why.end(), '\n', ' ');
        }
        return o;
    };
    std::string message;
    // Rows the files of other stores change too: one computer at a time.
    if (changes_shared_rows(table) && !claims_.lock_shared_rows()) {
        f.fail(table + "表更新失败!!!\n" + claims_.error());
        return outcome();
    }
    // Who holds a row: its owner column, a message its recipient.
    if (!build_lists(sqlca1, table, {f.owner_column, table == "sys_message" ? "sjr" : ""},
                     !merge || !merge_reads_source(table), message)) {
        f.fail(message);
        return outcome();
    }
    drop_other_stores(table, t->store, u.ckdm);
    // Rows an older upload must not change once a newer one brought them.
    if (keeps_newest(*t)) {
        const upload_table* layout = find_upload_table(table);
        f.keep_newest(layout ? layout->date : "");
    }
    switch (t->way) {
        case table_way::merge:
            (*merge)(f);
            break;
        case table_way::upsert:
            key_upsert(f, t->key);
            break;
        case table_way::add_missing:
            add_missing_rows(f, t->store);
            break;
        case table_way::lines:
            break;
    }
    const table_outcome o = outcome();
    for (const std::string& n : f.notes()) notes.push_back(n);
    // What a merge kept of head office's rows may no longer be what the
    // database holds once a table failed.
    if (o == table_outcome::failed) run_kept_.clear();
    for (const auto& [grown, n] : f.rows_added()) grown_[grown] += n;
    return o;
}

void key_upsert(merge_frame& f, const std::string& key, const std::vector<std::string>& kept) {
    rt::dw::datastore& dw_3 = f.source();
    rt::dw::datastore& dw_4 = f.target();
    if (dw_3.column_index(key) < 0) {
        f.fail(f.table() + "表更新失败!!!\n没有关键字列" + key);
        return;
    }
    if (!f.load(dw_4, key, merge_frame::keys_of(dw_3, key))) return;
    key_index at(dw_4, key);
    const long held = dw_4.row_count();  // rows above are head office's own
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string k = trimmed(dw_3.get_item(r, key));
        if (k.empty()) continue;  // a row without its key cannot be matched or stored
        long row = at.find(k);
        if (row == 0) {
            row = dw_4.insert_row(0);
            at.add(k, row);
        } else if (row <= held && (f.held_elsewhere(dw_4, row, k, r) || f.overtaken(r))) {
            continue;
        }
        std::vector<rt::value> keep;
        if (row <= held)
            for (const std::string& c : kept) keep.push_back(dw_4.get_item(row, c));
        f.copy_row(r, dw_4, row);
        dw_4.set_item(row, key, rt::value(k));
        for (std::size_t c = 0; c < keep.size(); ++c) dw_4.set_item(row, kept[c], keep[c]);
    }
    f.save(dw_4, f.table() + "表更新失败!!!");
}

void wf_kqgl(merge_frame& f) {
    rt::dw::datastore& dw_3 = f.source();
    const std::string& store = f.upload().ckdm;
    if (dw_3.column_index("bh") >= 0) {
        std::vector<std::string> earlier;
        for (const std::string& bh : merge_frame::keys_of(dw_3, "bh"))
            if (!base::attendance_number_of_store(bh, store).empty()) earlier.push_back(bh);
        // The store's rows head office took under the earlier numbers keep them.
        rt::dw::datastore taken;
        if (!earlier.empty() && (!f.use_select(taken, "SELECT bh FROM yg_kqgl", "yg_kqgl表更新失败!!!") ||
                                 !f.load(taken, "bh", earlier, "ckdm = ?", {rt::value(store)})))
            return;
        const key_index kept(taken, "bh");
        for (long r = 1; r <= dw_3.row_count(); ++r) {
            const std::string bh = trimmed(dw_3.get_item(r, "bh"));
            const std::string now = base::attendance_number_of_store(bh, store);
            if (!now.empty() && kept.find(bh) == 0) dw_3.set_item(r, "bh", rt::value(now));
        }
        dw_3.reset_update();
    }
    key_upsert(f, "bh");
}

void register_attendance_merge() {
    register_merge("yg_kqgl", wf_kqgl);
}

void add_missing_rows(merge_frame& f, const std::string& store_column) {
    rt::dw::datastore& dw_3 = f.source();
    rt::dw::datastore& dw_4 = f.target();
    // A head-office table that has a key of one column after all is upserted by it.
    std::vector<std::string> keys;
    for (const rt::dw::column_def& c : dw_4.definition().columns)
        if (c.key) keys.push_back(c.name);
    if (keys.size() == 1 && dw_3.column_index(keys.front()) >= 0) {
        key_upsert(f, keys.front());
        return;
    }
    // Otherwise a row is its own key: the table only gains rows.
    rt::dw::dw_object every = dw_4.definition();
    for (rt::dw::column_def& c : every.columns) c.key = true;
    rt::db::transaction* t = dw_4.transaction();
    dw_4.set_definition(std::move(every));
    if (t) dw_4.set_transaction(*t);
    if (!store_column.empty() && dw_3.column_index(store_column) >= 0) {
        if (!f.load(dw_4, store_column, {f.upload().ckdm})) return;
    } else if (!f.retrieve(dw_4, {})) {
        return;
    }
    const auto signature = [](const rt::dw::datastore& ds, long row) {
        std::string s;
        for (int c = 0; c < ds.column_count(); ++c) s += ds.get_item(row, c).debug_string() + '\x1f';
        return s;
    };
    std::unordered_set<std::string> held;
    for (long r = 1; r <= dw_4.row_count(); ++r) held.insert(signature(dw_4, r));
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const long row = dw_4.insert_row(0);
        f.copy_row(r, dw_4, row);
        if (!held.insert(signature(dw_4, row)).second) dw_4.delete_row(row);
    }
    f.save(dw_4, f.table() + "表更新失败!!!");
}

}  // namespace hqlink
