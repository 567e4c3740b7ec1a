// A chain's night at head office: N stores' uploads of the day (N = 10, 50,
// 200) fetched from a real FTP server and imported through the import
// wizard's FTP road, into a head office of 1,000,000 stock rows (200 stores'
// goods and their colour rows) and 100,000 members, on SQLite and
// PostgreSQL.
//
// Each store's file is made as its upload makes it: the upload's own table
// copy (the upload template's tables, each with the upload's store and date
// conditions) out of a store database holding the chain's members and the
// store's day (100 sales, 500 lines, 500 size rows, 50 members who bought,
// 10 clock-ins, 5 gifts, 5 credit lines), with the whole member list as a
// store whose receive left no record of its members uploads it; the marker
// (the receive it counts from, its serial), compressed by the exchange tool
// and signed with the store's own key, then put in the server's folder.
//
// A head-office computer is a program of its own (this one, "computer"):
// the wizard run headless in a program folder of its own, both ways of its
// first page through, answering its question with Yes. Each file's time is
// taken from the moment the wizard names it to the next, in processor time
// here (the exchange tools with it) and on the PostgreSQL server (the
// computer's connection), and wall time.
//
// Printed, with the goals and whether each is met:
// - each night: the fetch, the whole, a file's time in the first and the
//   last tenth of the night (goal: the last at most 1.5 times the first),
//   the computer's peak memory;
// - the night of the most stores against a raw write of the same rows into
//   the same head office in the same run, by processor time (goal: at most
//   2 times): every row the night's files carry (each file's day and the
//   whole member list it carries), by the engine's own floor, plain
//   prepared INSERTs on SQLite, a COPY of each table on PostgreSQL, one
//   file's rows a transaction, into tables of head office's columns without
//   its keys and triggers (raw_write_of_files); beside it, with no goal,
//   against a raw write of only the rows the night changes (its day's rows
//   inserted, its members' figures by prepared UPDATEs, pipelined on
//   PostgreSQL);
// - a store's file with the whole member list against one with only the
//   members it changed (goal: at most 2 times), imported alternately into
//   the head office after that night;
// - on PostgreSQL, the same night on two computers at once: its time, who
//   took what, each computer's fetch and the FTP steps it tried once more
//   (none on a sound server), and whether head office ends as the one
//   computer left it (the sums of every table the night writes, no record
//   left waiting).
//   A SQLite head office is a file in one computer's program folder, whose
//   exchange lock lets one import run there at a time.
//
// Head office is built afresh for each night by a bulk load (prepared
// INSERTs, COPY): 10 to 14 s for its 1,000,000 stock rows and 100,000
// members. TAVREL_BENCH_QUICK: 4 stores, a hundredth of
// the stock and the members, one round. Arguments: the nights' stores
// instead of 10, 50 and 200 (at most 200).
#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.hpp"
#include "modules/base/main/register.hpp"
#include "modules/giftdesk/register.hpp"
#include "modules/hqlink/exchange/table_copy.hpp"
#include "modules/hqlink/exchange/upload_tables.hpp"
#include "modules/hqlink/import/driver/upload_import.hpp"
#include "modules/hqlink/import/w_import_data.hpp"
#include "modules/hqlink/register.hpp"
#include "modules/remove/register.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/datawindow.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/file_signature.hpp"
#include "services/ftp_password.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"
#include "tests/support/ftp_server.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::quick;
using bench::run;
using rt::value;

// The chain's size.
struct chain_size {
    long stock_stores, goods, members;  // head office: stock_stores * goods * 2 stock rows
    std::vector<long> nights;           // the stores of each night
    int rounds;                         // of the member-list comparison
};
// The nights' stores may be given as the arguments ("night_bench 200").
std::vector<long> given_nights;
chain_size size() {
    chain_size s =
        quick() ? chain_size{10, 500, 1000, {4}, 1} : chain_size{200, 2500, 100000, {10, 50, 200}, 3};
    if (!given_nights.empty()) s.nights = given_nights;
    return s;
}

constexpr long day_sales = 100, day_lines = 500, day_members = 50, day_clockins = 10, day_gifts = 5,
               day_credit = 5;
const std::string ftp_user = "hq", ftp_password = "night-Bench9";

std::string numbered(const char* format, long n) {
    char c[48];
    std::snprintf(c, sizeof c, format, n);
    return c;
}
std::string store_code(long k) {
    return numbered("S%03ld", k + 1);
}
std::string member_no(long i) {
    return numbered("M%07ld", i);
}

// The bench's folder: the stores' keys and database, head office's program
// folder and ftp.key, the computers' folders, the FTP server's folder.
fs::path bench_dir() {
    return fs::temp_directory_path() / ("night_bench_" + std::to_string(::getpid()));
}

// Rows of one table, null as no value, as a bulk load writes them.
using cell = std::optional<std::string>;
struct table_rows {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::vector<cell>> rows;
};

// The engine's own floor of a write: on SQLite plain prepared INSERTs in one
// transaction; on PostgreSQL a COPY of each table in one transaction. Then
// `updates` (a prepared statement and its rows), pipelined on PostgreSQL.
struct prepared_update {
    std::string sql;  // $1, $2, ...
    std::vector<std::vector<cell>> rows;
};

void write_sqlite(const fs::path& file, const std::vector<table_rows>& tables,
                  const prepared_update* update) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("raw: cannot open " + file.string());
    auto check = [&](int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            throw std::runtime_error(std::string("raw: ") + sqlite3_errmsg(raw));
    };
    auto step_all = [&](const std::string& sql, const std::vector<std::vector<cell>>& rows) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr));
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < row.size(); ++c)
                if (row[c])
                    sqlite3_bind_text(st, int(c + 1), row[c]->data(), int(row[c]->size()), SQLITE_STATIC);
                else
                    sqlite3_bind_null(st, int(c + 1));
            check(sqlite3_step(st));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    for (const table_rows& t : tables) {
        std::string names, marks;
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            names += (c ? ", " : "") + t.columns[c];
            marks += (c ? ", ?" : "?");
        }
        step_all("INSERT INTO " + t.table + " (" + names + ") VALUES (" + marks + ")", t.rows);
    }
    if (update) {
        std::string sql = update->sql;
        for (std::size_t at; (at = sql.find('$')) != std::string::npos;) {
            std::size_t end = at + 1;
            while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end]))) ++end;
            sql.replace(at, end - at, "?");
        }
        step_all(sql, update->rows);
    }
    check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(raw);
}

void write_postgresql(PGconn* pg, const std::vector<table_rows>& tables, const prepared_update* update) {
    auto exec = [&](const std::string& sql, ExecStatusType wanted) {
        PGresult* res = PQexec(pg, sql.c_str());
        const bool ok = PQresultStatus(res) == wanted;
        const std::string why = ok ? "" : PQresultErrorMessage(res);
        PQclear(res);
        if (!ok) throw std::runtime_error("raw: " + why);
    };
    exec("BEGIN", PGRES_COMMAND_OK);
    std::string buffer;
    for (const table_rows& t : tables) {
        std::string names;
        for (std::size_t c = 0; c < t.columns.size(); ++c) names += (c ? ", " : "") + t.columns[c];
        exec("COPY " + t.table + " (" + names + ") FROM STDIN", PGRES_COPY_IN);
        auto flush = [&] {
            if (PQputCopyData(pg, buffer.data(), int(buffer.size())) != 1)
                throw std::runtime_error(std::string("raw: ") + PQerrorMessage(pg));
            buffer.clear();
        };
        for (const auto& row : t.rows) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c) buffer += '\t';
                if (!row[c]) {
                    buffer += "\\N";
                    continue;
                }
                for (char ch : *row[c]) {
                    if (ch == '\\' || ch == '\t' || ch == '\n' || ch == '\r') buffer += '\\';
                    buffer += ch == '\t' ? 't' : ch == '\n' ? 'n' : ch == '\r' ? 'r' : ch;
                }
            }
            buffer += '\n';
            if (buffer.size() > (1 << 20)) flush();
        }
        flush();
        if (PQputCopyEnd(pg, nullptr) != 1)
            throw std::runtime_error(std::string("raw: ") + PQerrorMessage(pg));
        PGresult* res = PQgetResult(pg);
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        const std::string why = ok ? "" : PQresultErrorMessage(res);
        PQclear(res);
        while ((res = PQgetResult(pg))) PQclear(res);
        if (!ok) throw std::runtime_error("raw: COPY " + t.table + ": " + why);
    }
    exec("COMMIT", PGRES_COMMAND_OK);
    if (!update || update->rows.empty()) return;
    PGresult* prep = PQprepare(pg, "night_update", update->sql.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(prep) == PGRES_COMMAND_OK;
    const std::string why = ok ? "" : PQresultErrorMessage(prep);
    PQclear(prep);
    if (!ok) throw std::runtime_error("raw: " + why);
    std::vector<const char*> values;
    bench::run_pipelined(pg, "night_update", long(update->rows.size()), [&](long r) {
        values.clear();
        for (const cell& c : update->rows[std::size_t(r)]) values.push_back(c ? c->c_str() : nullptr);
        return std::span<const char* const>(values);
    });
}

// The processor time of a write or an import: here (with the tools) and on
// the server; and its wall time.
struct cost {
    double here = 0, server = 0, wall = 0;
    double cpu() const { return here + server; }
    cost& operator+=(const cost& o) {
        here += o.here, server += o.server, wall += o.wall;
        return *this;
    }
};

cost bulk_write(const bench::database& db, const std::vector<table_rows>& tables,
                const prepared_update* update = nullptr) {
    if (db.kind == bench::engine::sqlite) {
        const double here0 = bench::cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        write_sqlite(db.file, tables, update);
        return {bench::cpu_seconds() - here0, 0, bench::seconds_since(start)};
    }
    PGconn* pg = db.server.connect_raw(db.dbname);
    const bench::server_clock server(PQbackendPID(pg));
    const double here0 = bench::cpu_seconds(), server0 = server.seconds();
    const auto start = std::chrono::steady_clock::now();
    try {
        write_postgresql(pg, tables, update);
    } catch (...) {
        PQfinish(pg);
        throw;
    }
    const cost c{bench::cpu_seconds() - here0, server.seconds() - server0, bench::seconds_since(start)};
    PQfinish(pg);
    return c;
}

// The chain's members as head office holds them and sent them down: the
// stores hold the same rows.
const std::vector<std::string> member_columns = {
    "no",          "cardno", "name", "sex",  "mtype", "ckdm",           "pos",
    "initiateday", "jfen",   "yfen", "wfen", "ljxf",  "accumulatetime", "accumulatevalue"};
table_rows members(long n, long stores) {
    table_rows t{"hy_member", member_columns, {}};
    t.rows.reserve(std::size_t(n));
    for (long i = 0; i < n; ++i)
        t.rows.push_back({member_no(i), numbered("C%07ld", i), "会员" + std::to_string(i),
                          i % 2 ? "女" : "男", "普通", store_code(i % stores), "01", "20250101", "0", "0",
                          "0", "0", "0", "0"});
    return t;
}

// Member i of store k's day (the 50 who bought, store k's own members).
long day_member(long k, long i) {
    return k * day_members + i;
}

// Store k's day on `day` (round r: 0 the night's, others the later uploads
// of the member-list comparison): the rows of each table a store's day
// writes, as its programs write them.
std::vector<table_rows> store_day(long k, int r, const std::string& day, const chain_size& s) {
    const std::string c = store_code(k), key = c + "R" + std::to_string(r);
    std::vector<table_rows> out;
    table_rows sale{
        "xs_sale",
        {"xsbh", "ckdm", "xslb", "xsrq", "syry", "xssj", "ysje", "ssje", "money", "cardno", "pos"},
        {}};
    for (long i = 0; i < day_sales; ++i)
        sale.rows.push_back(
            {key + numbered("X%05ld", i), c, "零售", day, "张三", "120000", "50", "50", "50",
             i % 2 == 0 ? cell(numbered("C%07ld", day_member(k, i / 2 % day_members))) : cell(), "01"});
    out.push_back(std::move(sale));
    table_rows lines{"xs_xsmx", {"mxbh", "ckdm", "xslb", "xsrq", "barcode", "amount"}, {}};
    table_rows sizes{"xs_spmc", {"mxbh", "ckdm", "xslb", "xsrq", "barcode", "color", "xh01"}, {}};
    for (long i = 0; i < day_lines; ++i) {
        const std::string barcode = bench::barcode(int(i * 7 % s.goods + 1));
        lines.rows.push_back({key + numbered("L%05ld", i), c, "零售", day, barcode, "1"});
        sizes.rows.push_back({key + numbered("L%05ld", i), c, "零售", day, barcode, "色0", "1"});
    }
    out.push_back(std::move(lines));
    out.push_back(std::move(sizes));
    table_rows clockins{"yg_kqgl", {"bh", "ygbh", "kqrq", "sbsj", "sxb", "ckdm", "pos"}, {}};
    for (long i = 0; i < day_clockins; ++i)
        clockins.rows.push_back({key + numbered("K%03ld", i), numbered("%03ld", i / 2 + 1), day, "083000",
                                 std::to_string(i % 2), c, "01"});
    out.push_back(std::move(clockins));
    table_rows gifts{"kc_zpzs",
                     {"mxbh", "ckdm", "barcode", "name", "unit", "amount", "cardno", "zsrq", "zssj", "pos"},
                     {}};
    for (long i = 0; i < day_gifts; ++i)
        gifts.rows.push_back({key + numbered("G%03ld", i), c, "ZP0001", "帆布包", "个", "1",
                              numbered("C%07ld", day_member(k, i)), day, "150000", "01"});
    out.push_back(std::move(gifts));
    table_rows credit{
        "xs_szgl", {"mxbh", "xsbh", "xsrq", "xssj", "money", "ckdm", "pos", "qzbz", "szbh"}, {}};
    for (long i = 0; i < day_credit; ++i)
        credit.rows.push_back({key + numbered("Z%03ld", i), key + numbered("X%05ld", i), day, "130000", "100",
                               c, "01", "1", "A" + c});
    out.push_back(std::move(credit));
    (void)s;
    return out;
}

// What store k's day does to its 50 members: a purchase each, its figures
// (yfen, ljxf) as the store counts them from its receive (head office's
// snapshot gave them 0), the r-th upload of the count carrying its total.
prepared_update day_members_update(long k, int r, const std::string& day) {
    prepared_update u{"UPDATE hy_member SET yfen = $1, ljxf = $2, zhgmrq = $3, zhxfje = $4 WHERE no = $5",
                      {}};
    for (long i = 0; i < day_members; ++i)
        u.rows.push_back({std::to_string((r + 1) * (i % 3)), std::to_string((r + 1) * 100), day, "50",
                          member_no(day_member(k, i))});
    return u;
}

void exec(rt::db::transaction& t, const std::string& sql, std::initializer_list<value> params = {}) {
    run(t, sql, params);
}
void commit(rt::db::transaction& t) {
    if (t.commit() != 0) throw std::runtime_error(t.sqlerrtext);
}

// The stores: their keys, their database (every store's day in one SQLite
// database, each store's rows under its code), and the files their uploads
// make of it.
struct stores {
    chain_size s;
    std::string today = rt::today().yyyymmdd();
    fs::path dir = bench_dir() / "stores";
    std::vector<std::string> public_keys;
    fs::path database = dir / "store.db";
    std::vector<fs::path> night_files;  // store k's upload of the night
    // Store 1's later uploads of the day: with the whole member list, and
    // with the members of its day alone.
    std::vector<fs::path> whole_list, own_members;

    explicit stores(const chain_size& size) : s(size) {
        fs::create_directories(dir);
        const long n = s.nights.back();
        for (long k = 0; k < n; ++k) {
            bool made = false;
            std::string error;
            const fs::path keys = dir / store_code(k);
            fs::create_directories(keys);
            const auto key = services::make_site_key(keys.string(), made, error);
            if (!key) throw std::runtime_error("the store's key cannot be made: " + error);
            public_keys.push_back(*key);
        }
        std::string error;
        if (!rt::db::transaction::create_sqlite_database(database.string(), error))
            throw std::runtime_error(error);
        rt::db::transaction t;
        connect(t);
        if (schema::create_tables(t) != 0) throw std::runtime_error(t.sqlerrtext);
        // Every store received head office's snapshot S1.
        exec(t, "INSERT INTO sys_dnload (jsbh, jsrq, jssj) VALUES ('S1', '20261201', '080000')");
        commit(t);
        t.disconnect();
        std::vector<table_rows> rows = {members(s.members, s.stock_stores)};
        for (long k = 0; k < n; ++k)
            for (table_rows& d : store_day(k, 0, today, s)) rows.push_back(std::move(d));
        write_sqlite(database, rows, nullptr);
        for (long k = 0; k < n; ++k) night_files.push_back(upload(k, 0, true));
        // Store 1's uploads of the days before, each its own day's.
        for (int r = 1; r <= 2 * s.rounds; ++r) {
            write_sqlite(database, store_day(0, r, day_of(r), s), nullptr);
            (r % 2 ? whole_list : own_members).push_back(upload(0, r, r % 2));
        }
    }
    ~stores() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The day of upload r: the night's (0), or one of the days before.
    std::string day_of(int r) const { return r == 0 ? today : rt::today().add_days(r - 20).yyyymmdd(); }

    void connect(rt::db::transaction& t) const {
        t.dbms = "SQLITE";
        t.database = database.string();
        t.autocommit = false;
        if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext);
    }

    // Store k's r-th upload of the day, as its upload wizard writes it: the
    // store's members bought (their figures as the store counts them), the
    // upload's tables copied from its database with the upload's own
    // conditions, the marker, the serial r + 1 of its database; compressed
    // and signed. The members' purchases are taken back after, so that the
    // other stores' databases hold head office's rows of them.
    fs::path upload(long k, int r, bool whole_member_list) {
        const std::string c = store_code(k), day = day_of(r);
        const fs::path work = dir / (c + "_" + std::to_string(r) + ".db");
        fs::copy_file(fs::path(TAVREL_PROGRAM_DIR) / "sale.db", work, fs::copy_options::overwrite_existing);
        rt::db::transaction site, to;
        connect(site);
        to.dbms = "SQLITE";
        to.database = work.string();
        to.autocommit = false;
        if (to.connect() != 0) throw std::runtime_error(to.sqlerrtext);
        const prepared_update bought = day_members_update(k, r, day);
        auto members_of_day = [&](const prepared_update& u) {
            std::string sql = u.sql;
            for (int p = 5; p >= 1; --p) sql.replace(sql.find("$" + std::to_string(p)), 2, "?");
            for (const auto& row : u.rows) {
                std::vector<value> params;
                for (const cell& v : row) params.push_back(v ? value(*v) : value());
                if (site.execute(sql, params) != 0) throw std::runtime_error(site.sqlerrtext);
            }
            commit(site);
        };
        members_of_day(bought);
        rt::dw::datastore tables("dw_dnload_table"), columns("dw_dnload_column"), source, target;
        tables.set_transaction(site);
        columns.set_transaction(site);
        tables.retrieve();
        columns.retrieve();
        hqlink::table_copy copier(columns, source, target, site, to);
        for (long row = 1; row <= tables.row_count(); ++row) {
            const std::string name = rt::lower(rt::trim(tables.get_item(row, "pbt_tnam").string_or("")));
            const hqlink::upload_table* t = hqlink::find_upload_table(name);
            if (!t) continue;
            hqlink::copy_rules rules = hqlink::upload_rules(*t, c, day, "");
            if (name == "hy_member" && !whole_member_list) {
                rules.where = " WHERE hy_member.no >= ? AND hy_member.no <= ?";
                rules.params = {value(member_no(day_member(k, 0))),
                                value(member_no(day_member(k, day_members - 1)))};
            }
            if (const std::string why = copier.copy(name, rules); !why.empty()) throw std::runtime_error(why);
        }
        site.rollback();
        prepared_update back = bought;
        for (auto& row : back.rows) row = {"0", "0", cell(), cell(), row[4]};
        members_of_day(back);
        site.disconnect();
        exec(to,
             "INSERT INTO sys_upload (ckdm, state, scrq, scsj, scr, pos) VALUES (?, 1, ?, ?, '张三', '01')",
             {c, day, numbered("%06ld", 180000 + r)});
        exec(to, "INSERT INTO sys_dnload (jsbh, jsrq, jssj) VALUES ('S1', '20261201', '080000')");
        exec(to, "INSERT INTO sys_upxh (ly, xh) VALUES (?, ?)", {c + "-B", long(r + 1)});
        commit(to);
        to.disconnect();
        if (rt::run_process((fs::path(TAVREL_PROGRAM_DIR) / "dbshrink").string(), {"-q", "-y", work.string()})
                .exit_code != 0)
            throw std::runtime_error("the upload cannot be compressed");
        fs::remove(work);
        const fs::path file = dir / (hqlink::upload_key(c, day) + ".cdb");
        fs::rename(fs::path(work).replace_extension(".cdb"), file);
        std::string error;
        const auto signature =
            services::sign_file((dir / c).string(), services::signed_kind::upload, file.string(), error);
        if (!signature ||
            !rt::write_file(file.string() + std::string(services::signature_suffix), *signature))
            throw std::runtime_error("the upload cannot be signed: " + error);
        return file;
    }

    // Every row store k's file of the night carries, as its tables hold
    // them (the columns the stores fill; the others are empty): its day's
    // rows and the whole member list, its day's members with their figures
    // and purchase.
    std::vector<table_rows> file_rows(long k) const {
        std::vector<table_rows> rows = store_day(k, 0, today, s);
        table_rows list = members(s.members, s.stock_stores);
        list.columns.insert(list.columns.end(), {"zhgmrq", "zhxfje"});
        const std::size_t yfen = 9, ljxf = 11;
        for (auto& row : list.rows) row.insert(row.end(), {cell(), cell()});
        for (const auto& u : day_members_update(k, 0, today).rows) {
            auto& row = list.rows[std::size_t(std::stol(u[4]->substr(1)))];
            row[yfen] = u[0], row[ljxf] = u[1], row[row.size() - 2] = u[2], row[row.size() - 1] = u[3];
        }
        rows.push_back(std::move(list));
        return rows;
    }

    // The rows the night of the first n stores changes, for the narrow raw
    // write.
    std::pair<std::vector<table_rows>, prepared_update> night_rows(long n) const {
        std::vector<table_rows> rows;
        prepared_update update{day_members_update(0, 0, today).sql, {}};
        for (long k = 0; k < n; ++k) {
            for (table_rows& d : store_day(k, 0, today, s)) rows.push_back(std::move(d));
            for (auto& row : day_members_update(k, 0, today).rows) update.rows.push_back(std::move(row));
        }
        return {std::move(rows), std::move(update)};
    }
};

// Head office of the chain on the current engine: every table, the stock
// of 200 stores (a goods row and a colour row for each of their goods), the
// chain's members, the first n stores with their keys and credit accounts,
// snapshot S1 they received, the FTP server of its settings.
struct head_office {
    bench::database db;
    head_office(const std::string& name, const stores& st, long n, int ftp_port,
                const std::string& stored_password)
        : db("night_bench_", name) {
        const chain_size& s = st.s;
        rt::db::transaction tx;
        bench::create_database(tx, db, {});
        exec(tx, "INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('000', '总部', 0)");
        exec(tx, "INSERT INTO sys_hylb (hytype, grade, ljjf, money, discount) VALUES ('普通', 1, 0, 10, 1)");
        exec(tx,
             "INSERT INTO sys_dnbh (jsbh, xfrq, xfsj, wjm, zt) VALUES ('S1', '20261201', '070000', "
             "'KC20261201.cdb', 1)");
        exec(tx,
             "INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES ('FTP1', '127.0.0.1', ?, ?, "
             "?, "
             "'up')",
             {ftp_user, stored_password, std::to_string(ftp_port)});
        commit(tx);
        tx.disconnect();
        table_rows cku{"kc_cku", {"ckdm", "ckmc", "iszd"}, {}},
            sign{"sys_upsign", {"ckdm", "pubkey", "jlrq", "jlsj", "wjm"}, {}},
            accounts{"xs_szzb", {"szbh", "ckdm", "szje", "yqje", "wqje"}, {}},
            gifts{"kc_zpxx", {"spbh", "ckdm", "barcode", "sphh", "name", "unit", "kcsl"}, {}};
        for (long k = 0; k < n; ++k) {
            const std::string c = store_code(k);
            cku.rows.push_back({c, "分店" + c, "1"});
            sign.rows.push_back({c, st.public_keys[std::size_t(k)], "20260101", "080000", c + ".pub"});
            accounts.rows.push_back({"A" + c, c, "0", "0", "0"});
            gifts.rows.push_back({"ZP" + c, c, "ZP0001", "Z1001", "帆布包", "个", "1000"});
        }
        table_rows goods{
            "kc_spxx",
            {"code", "ckdm", "barcode", "sphh", "name", "unit", "nsprice", "qcsl", "bqxs", "kcsl"},
            {}},
            colours{
                "kc_spmc", {"bh", "ckdm", "barcode", "color", "xh01", "xh02", "xh03", "xh04", "xh05"}, {}};
        for (long k = 0; k < s.stock_stores; ++k)
            for (long g = 0; g < s.goods; ++g) {
                const std::string code = numbered("%08ld", k * s.goods + g + 1), c = store_code(k),
                                  barcode = bench::barcode(int(g + 1));
                goods.rows.push_back({code, c, barcode, "SP", "商品", "件", "99", "500", "0", "500"});
                colours.rows.push_back({code, c, barcode, "色0", "100", "100", "100", "100", "100"});
            }
        bulk_write(db, {cku, sign, accounts, gifts, goods, colours, members(s.members, s.stock_stores)});
        db.connect(tx);
        db.analyze(tx);
        tx.disconnect();
    }
};

// The yardstick of the night: every row of the night's n files written by
// the engine's floor (bulk_write) into the same head office, one file's rows
// a transaction, into tables of the same columns named raw_*, without the
// keys, indexes and triggers of head office's own (the files carry each
// member again). Only the writes are timed; the tables are dropped after.
cost raw_write_of_files(const bench::database& db, const stores& st, long n) {
    std::vector<std::string> names;
    for (const table_rows& t : st.file_rows(0)) names.push_back(t.table);
    rt::db::transaction tx;
    db.connect(tx);
    for (const std::string& t : names)
        exec(tx, "CREATE TABLE raw_" + t + " AS SELECT * FROM " + t + " WHERE 1 = 0");
    commit(tx);
    cost c;
    for (long k = 0; k < n; ++k) {
        std::vector<table_rows> rows = st.file_rows(k);
        for (table_rows& t : rows) t.table = "raw_" + t.table;
        c += bulk_write(db, rows);
    }
    for (const std::string& t : names) exec(tx, "DROP TABLE raw_" + t);
    commit(tx);
    tx.disconnect();
    return c;
}

// What head office holds after a night: the sums of every table it writes,
// and the records that would hold a store back.
std::string sums(const bench::database& db) {
    rt::db::transaction t;
    db.connect(t);
    std::string out;
    for (const char* sql :
         {"SELECT COUNT(*) FROM xs_sale", "SELECT SUM(ssje) FROM xs_sale", "SELECT COUNT(*) FROM xs_xsmx",
          "SELECT SUM(amount) FROM xs_xsmx", "SELECT SUM(xh01) FROM xs_spmc", "SELECT SUM(kcsl) FROM kc_spxx",
          "SELECT SUM(xh01) FROM kc_spmc", "SELECT SUM(yfen) FROM hy_member",
          "SELECT SUM(ljxf) FROM hy_member", "SELECT COUNT(*) FROM yg_kqgl", "SELECT COUNT(*) FROM kc_zpzs",
          "SELECT COUNT(*) FROM xs_szgl", "SELECT SUM(wqje) FROM xs_szzb", "SELECT SUM(kcsl) FROM kc_zpxx",
          "SELECT COUNT(*) FROM sys_upwait", "SELECT COUNT(*) FROM sys_upfile"}) {
        std::vector<value> row;
        if (t.select_into(sql, {}, row) == -1) throw std::runtime_error(t.sqlerrtext);
        out += std::string(sql + 7) + " = " + (row.empty() ? "" : row[0].string_or("0")) + "\n";
    }
    t.disconnect();
    return out;
}

// What a computer's night gave: each file's cost, what the wizard showed.
struct computer_night {
    long listed = 0;
    cost fetch;
    long retries = 0;  // FTP steps tried once more (none on a sound server)
    std::vector<cost> files;
    std::string end;
    std::vector<std::string> notes, boxes;
    long peak_kib = 0;
};

// The night on `computers` head-office computers at once, each a program of
// its own in a folder of its own.
std::vector<computer_night> night(const bench::database& db, int computers) {
    std::vector<pid_t> pids;
    std::vector<fs::path> outputs;
    rt::db::transaction t;
    db.apply(t);
    for (int i = 0; i < computers; ++i) {
        const fs::path folder = bench_dir() / ("computer" + std::to_string(i + 1));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(fs::path(TAVREL_PROGRAM_DIR) / tool, folder / tool);
        fs::copy_file(bench_dir() / "hq" / "ftp.key", folder / "ftp.key");
        outputs.push_back(folder / "night.out");
        std::vector<std::string> args = {"/proc/self/exe",
                                         "computer",
                                         "out=" + outputs.back().string(),
                                         "folder=" + folder.string(),
                                         "pos=0" + std::to_string(i + 1),
                                         "dbms=" + t.dbms,
                                         "database=" + t.database,
                                         "servername=" + t.servername,
                                         "logid=" + t.logid,
                                         "logpass=" + t.logpass};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("a computer cannot be started");
        pids.push_back(pid);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(quick() ? 3 : 60);
    bool late = false;
    for (pid_t pid : pids) {
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                late = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (late) throw std::runtime_error("a computer did not end in time");
    std::vector<computer_night> out;
    for (const fs::path& o : outputs) {
        computer_night c;
        std::ifstream in(o);
        for (std::string line; std::getline(in, line);) {
            std::istringstream l(line);
            std::string kind;
            l >> kind;
            std::string rest = line.size() > kind.size() + 1 ? line.substr(kind.size() + 1) : "";
            if (kind == "LISTED")
                l >> c.listed;
            else if (kind == "FETCH")
                l >> c.fetch.wall >> c.fetch.here >> c.fetch.server;
            else if (kind == "FILE") {
                cost f;
                l >> f.wall >> f.here >> f.server;
                c.files.push_back(f);
            } else if (kind == "END")
                c.end = rest;
            else if (kind == "NOTE")
                c.notes.push_back(rest);
            else if (kind == "BOX")
                c.boxes.push_back(rest);
            else if (kind == "PEAK")
                l >> c.peak_kib;
            else if (kind == "RETRIES")
                l >> c.retries;
        }
        out.push_back(std::move(c));
    }
    return out;
}

// A file's mean cost over files [from, to).
cost mean(const std::vector<cost>& files, std::size_t from, std::size_t to) {
    cost sum;
    for (std::size_t i = from; i < to; ++i) sum += files[i];
    const double n = double(std::max<std::size_t>(1, to - from));
    return {sum.here / n, sum.server / n, sum.wall / n};
}

const char* met(bool ok) {
    return ok ? "met" : "NOT MET";
}

// One head-office computer: the import wizard through its FTP road, each
// file's cost written to `out` (see night()).
int computer(const std::map<std::string, std::string>& a) {
    std::FILE* out = std::fopen(a.at("out").c_str(), "w");
    if (!out) return 2;
    rt::ui::headless_driver ui;
    ui.on_failure = [&](const std::string& f) { std::fprintf(out, "BOX %s\n", f.c_str()); };
    gs_path = a.at("folder");
    gs_ckdm = "000";
    gs_pos = a.at("pos");
    gs_username = gs_truename = "admin";
    gs_userstatus = "超级用户";
    sqlca.dbms = a.at("dbms");
    sqlca.database = a.at("database");
    sqlca.servername = a.at("servername");
    sqlca.logid = a.at("logid");
    sqlca.logpass = a.at("logpass");
    sqlca.autocommit = false;
    bench::current_engine = sqlca.dbms == "SQLITE" ? bench::engine::sqlite : bench::engine::postgresql;
    if (sqlca.connect() != 0) {
        std::fprintf(out, "BOX %s\n", sqlca.sqlerrtext.c_str());
        std::fclose(out);
        return 2;
    }
    const bench::server_clock server(sqlca);
    auto fun = std::make_unique<uo_function>();
    uo_fun = fun.get();
    base::register_classes();
    hqlink::register_classes();
    remove_lib::register_classes();
    giftdesk::register_classes();
    auto now = [&] {
        return cost{
            bench::cpu_seconds(), server.seconds(),
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count()};
    };
    auto since = [](const cost& a0, const cost& b) {
        return cost{b.here - a0.here, b.server - a0.server, b.wall - a0.wall};
    };
    std::vector<std::pair<std::string, cost>> started;
    const w_import_data* shown = nullptr;
    ui.on_yield = [&] {
        if (!shown || !shown->st_4.visible()) return;
        const std::string& file = shown->st_4.text();
        if (started.empty() || started.back().first != file) started.emplace_back(file, now());
    };
    bool ran = false;
    ui.on_modal("w_import_data", [&](rt::ui::window& win) {
        ran = true;
        auto& w = dynamic_cast<w_import_data&>(win);
        w.rb_2.set_checked(true);
        const cost fetching = now();
        ui.click(w.cb_next);
        const cost f = since(fetching, now());
        std::fprintf(out, "LISTED %ld\nFETCH %.6f %.6f %.6f\nRETRIES %ld\n", w.dw_0.row_count(), f.wall,
                     f.here, f.server, fun->il_ftp_retries);
        ui.expect_message("在导入前请停止在网络上使用本软件，确认都停止或关闭了???").answer(1);
        shown = &w;
        ui.click(w.cb_next);
        const cost end = now();
        shown = nullptr;
        for (std::size_t i = 0; i < started.size(); ++i) {
            const cost c = since(started[i].second, i + 1 < started.size() ? started[i + 1].second : end);
            std::fprintf(out, "FILE %.6f %.6f %.6f %s\n", c.wall, c.here, c.server, started[i].first.c_str());
        }
        std::fprintf(out, "END %s\n", w.st_3.text().c_str());
        for (const std::string& n : w.notes()) std::fprintf(out, "NOTE %s\n", n.c_str());
        if (w.is_open()) rt::ui::close(w);
    });
    rt::ui::open("w_import_data");
    if (!ran) std::fprintf(out, "BOX the wizard did not open\n");
    std::fprintf(out, "PEAK %ld\n", bench::status_kib("VmHWM"));
    std::fclose(out);
    sqlca.disconnect();
    uo_fun = nullptr;
    return 0;
}

// The night's files on the server, the files of any night before gone.
void put_on_server(const fs::path& root, const std::vector<fs::path>& files, long n) {
    fs::remove_all(root / "up");
    fs::create_directories(root / "up");
    for (long k = 0; k < n; ++k)
        for (const std::string& sig : {std::string(), std::string(services::signature_suffix)})
            fs::copy_file(files[std::size_t(k)].string() + sig,
                          root / "up" / (files[std::size_t(k)].filename().string() + sig));
}

// Store 1's later uploads imported into head office as the wizard imports a
// listed file, alternately with the whole member list and without: each
// import's processor time.
std::pair<double, double> member_list_costs(const bench::database& db, const stores& st) {
    sqlca.disconnect();
    db.apply(sqlca);
    sqlca.autocommit = false;
    if (sqlca.connect() != 0) throw std::runtime_error(sqlca.sqlerrtext);
    const bench::server_clock server(sqlca);
    std::vector<double> whole, own;
    const fs::path dnload = bench_dir() / "hq" / "Dnload";
    fs::create_directories(dnload);
    // In the order of their serials (head office takes a store's files in
    // the store's own order): with the list, without, with, ...
    for (std::size_t r = 0; r < st.whole_list.size(); ++r)
        for (bool with_list : {true, false}) {
            const fs::path& made = (with_list ? st.whole_list : st.own_members)[r];
            const fs::path file = dnload / made.filename();
            for (const std::string& sig : {std::string(), std::string(services::signature_suffix)})
                fs::copy_file(made.string() + sig, file.string() + sig, fs::copy_options::overwrite_existing);
            rt::dw::datawindow dw[6];
            hqlink::upload_import imp(sqlca, {dw[0], dw[1], dw[2], dw[3], dw[4], dw[5]});
            if (!imp.begin()) throw std::runtime_error(imp.error());
            const double here0 = bench::cpu_seconds(), server0 = server.seconds();
            const auto result = imp.import_file(file.string());
            (with_list ? whole : own).push_back(bench::cpu_seconds() - here0 + server.seconds() - server0);
            if (result != hqlink::upload_import::file_result::imported)
                throw std::runtime_error("a later upload was not imported" +
                                         (imp.notes.empty() ? "" : ": " + imp.notes.front()));
        }
    sqlca.disconnect();
    return {bench::median(whole), bench::median(own)};
}

void bench_engine(const stores& st, int ftp_port, const std::string& stored) {
    const chain_size& s = st.s;
    const char* engine = bench::engine_name(bench::current_engine);
    const fs::path root = bench_dir() / "server";
    const long most = s.nights.back();
    std::printf("building head office (%ld stock rows, %ld members)...\n", s.stock_stores * s.goods * 2,
                s.members);
    std::fflush(stdout);
    const auto built = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<head_office>> offices;
    std::string alone;
    cost night_of_most;
    const head_office* office_of_most = nullptr;
    for (long n : s.nights) {
        offices.push_back(
            std::make_unique<head_office>("night" + std::to_string(n), st, n, ftp_port, stored));
        if (n == s.nights.front())
            std::printf("[%s] head office built in %.1f s\n", engine, bench::seconds_since(built));
        put_on_server(root, st.night_files, n);
        const std::vector<computer_night> one = night(offices.back()->db, 1);
        const computer_night& c = one[0];
        cost total = c.fetch;
        for (const cost& f : c.files) total += f;
        const std::size_t tenth = std::max<std::size_t>(1, c.files.size() / 10);
        const cost first = mean(c.files, 0, std::min(tenth, c.files.size())),
                   last = mean(c.files, c.files.size() - std::min(tenth, c.files.size()), c.files.size());
        std::printf(
            "[%s] night of %ld stores: %ld listed, %zu imported, end \"%s\"; total %.1f s wall, processor "
            "%.1f s here + %.1f s on the server; fetch %.2f s wall (%.2f s processor)\n",
            engine, n, c.listed, c.files.size(), c.end.c_str(), total.wall, total.here, total.server,
            c.fetch.wall, c.fetch.cpu());
        std::printf(
            "[%s]   a file, first tenth: %.3f s processor (%.3f s wall), last tenth: %.3f s (%.3f s); ratio "
            "%.2f (goal: at most 1.50, %s); peak memory %.1f MiB\n",
            engine, first.cpu(), first.wall, last.cpu(), last.wall, last.cpu() / std::max(first.cpu(), 1e-9),
            met(last.cpu() <= 1.5 * first.cpu()), c.peak_kib / 1024.0);
        for (const std::string& b : c.boxes) std::printf("[%s]   box: %s\n", engine, b.c_str());
        if (long(c.files.size()) != n || !c.boxes.empty())
            for (const std::string& note : c.notes) std::printf("[%s]   note: %s\n", engine, note.c_str());
        std::fflush(stdout);
        if (n == most) {
            alone = sums(offices.back()->db);
            night_of_most = total;
            office_of_most = offices.back().get();
        }
        // Only the head office of the most stores is needed further.
        if (n != most) offices.pop_back();
    }

    // The night's rows written raw into the same head office, in the same
    // run: every row its files carry (the goal), and for comparison only the
    // rows the night changes, into a head office of its own built alike.
    {
        const cost raw = raw_write_of_files(office_of_most->db, st, most);
        std::printf(
            "[%s] night of %ld stores against a raw write of every row its files carry (%s, %ld files of "
            "%ld members and their day): night %.1f s processor (%.1f s wall), raw %.2f s (%.2f s wall); "
            "ratio %.2f (goal: at most 2.00, %s)\n",
            engine, most, bench::current_engine == bench::engine::sqlite ? "prepared INSERTs" : "COPY", most,
            s.members, night_of_most.cpu(), night_of_most.wall, raw.cpu(), raw.wall,
            night_of_most.cpu() / std::max(raw.cpu(), 1e-9), met(night_of_most.cpu() <= 2 * raw.cpu()));
        std::fflush(stdout);
        head_office raw_office("raw", st, most, ftp_port, stored);
        auto [rows, update] = st.night_rows(most);
        const cost narrow = bulk_write(raw_office.db, rows, &update);
        std::printf(
            "[%s]   against a raw write of only the rows the night changes (%s): raw %.2f s (%.2f s wall); "
            "ratio %.2f (no goal)\n",
            engine,
            bench::current_engine == bench::engine::sqlite ? "prepared INSERTs and UPDATEs"
                                                           : "COPY and pipelined UPDATEs",
            narrow.cpu(), narrow.wall, night_of_most.cpu() / std::max(narrow.cpu(), 1e-9));
        std::fflush(stdout);
    }

    // A file with the whole member list against one with the store's own.
    const auto [whole, own] = member_list_costs(office_of_most->db, st);
    std::printf(
        "[%s] a store's file with the whole member list (%ld members): %.3f s processor, with its day's %ld "
        "members: %.3f s; ratio %.2f (goal: at most 2.00, %s)\n",
        engine, s.members, whole, day_members, own, whole / std::max(own, 1e-9), met(whole <= 2 * own));
    std::fflush(stdout);
    offices.clear();

    if (bench::current_engine != bench::engine::postgresql) {
        std::printf(
            "[%s] two computers at once: not run (a SQLite head office lies in one computer's program "
            "folder, whose exchange lock lets one import run there)\n",
            engine);
        return;
    }
    head_office shared("shared", st, most, ftp_port, stored);
    put_on_server(root, st.night_files, most);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<computer_night> two = night(shared.db, 2);
    const double wall = bench::seconds_since(start);
    cost both;
    std::size_t taken = 0, boxes = 0;
    for (const computer_night& c : two) {
        both += c.fetch;
        for (const cost& f : c.files) both += f;
        taken += c.files.size();
        boxes += c.boxes.size();
    }
    const std::string shared_sums = sums(shared.db);
    std::printf(
        "[%s] night of %ld stores on two computers at once: %.1f s wall (one computer: %.1f s), processor "
        "%.1f s here + %.1f s on the server; files named: %zu and %zu; ends \"%s\" and \"%s\"; boxes %zu; "
        "head office as one computer left it: %s\n",
        engine, most, wall, night_of_most.wall, both.here, both.server, two[0].files.size(),
        two[1].files.size(), two[0].end.c_str(), two[1].end.c_str(), boxes,
        shared_sums == alone ? "yes" : "NO");
    if (shared_sums != alone)
        std::printf("one computer:\n%stwo computers:\n%s", alone.c_str(), shared_sums.c_str());
    for (std::size_t i = 0; i < two.size(); ++i) {
        const computer_night& c = two[i];
        cost files;
        for (const cost& f : c.files) files += f;
        std::printf(
            "[%s]   computer %zu: fetch %.1f s wall (FTP steps tried once more: %ld), %zu files named in "
            "%.1f s "
            "wall (%.1f s processor), peak memory %.1f MiB\n",
            engine, i + 1, c.fetch.wall, c.retries, c.files.size(), files.wall, files.cpu(),
            c.peak_kib / 1024.0);
        for (const std::string& b : c.boxes) std::printf("[%s]   box: %s\n", engine, b.c_str());
        for (const std::string& note : c.notes) std::printf("[%s]   note: %s\n", engine, note.c_str());
    }
    (void)taken;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "computer") {
        std::map<std::string, std::string> a;
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (const auto eq = arg.find('='); eq != std::string::npos)
                a[arg.substr(0, eq)] = arg.substr(eq + 1);
        }
        return computer(a);
    }
    for (int i = 1; i < argc; ++i)
        if (const long n = std::atol(argv[i]); n > 0 && n <= 200) given_nights.push_back(n);
    rt::ui::headless_driver ui;
    std::vector<std::string> unexpected;
    ui.on_failure = [&](const std::string& what) { unexpected.push_back(what); };
    base::register_classes();
    remove_lib::register_classes();
    giftdesk::register_classes();
    hqlink::register_classes();
    gs_ckdm = "000";
    gs_pos = "01";
    const fs::path dir = bench_dir();
    fs::remove_all(dir);
    fs::create_directories(dir / "hq");
    fs::create_directories(dir / "server");
    gs_path = (dir / "hq").string();
    for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
        fs::create_symlink(fs::path(TAVREL_PROGRAM_DIR) / tool, dir / "hq" / tool);
    int failed = 0;
    try {
        bool made = false;
        if (!services::make_ftp_key(gs_path, made)) throw std::runtime_error("ftp.key cannot be made");
        const auto stored = services::protect_password(gs_path, ftp_password);
        if (!stored) throw std::runtime_error("the FTP password cannot be protected");
        test_ftp::server server((dir / "server").string(), ftp_user, ftp_password);
        if (server.port() == 0) throw std::runtime_error("the FTP server did not start");
        const chain_size s = size();
        std::printf("making %ld stores' uploads...\n", s.nights.back());
        std::fflush(stdout);
        const auto start = std::chrono::steady_clock::now();
        const stores st(s);
        std::printf("uploads made in %.1f s (a file with the whole member list: %.0f KiB)\n",
                    bench::seconds_since(start), double(fs::file_size(st.night_files[0])) / 1024.0);
        failed = bench::guarded("night_bench", [&] { bench_engine(st, server.port(), *stored); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "night_bench: %s\n", e.what());
        failed = 1;
    }
    for (const std::string& u : unexpected) std::printf("unexpected: %s\n", u.c_str());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return failed;
}
