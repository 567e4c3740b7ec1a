// The whole import of a store's day as the user waits for it: from the file
// picked in the wizard to the committed merges and their records, through
// hqlink::upload_import as the wizard runs it on a program folder of its own
// with the exchange tools: the compressed file expanded and checked, every
// table of the store's upload template taken in its order (the empty ones
// recorded as a day's file has them), the file marked and written back
// compressed. The day: 100,000 sales lines, their 20,000 sales (every other
// one on a member's card), a size row per line, and the store's 1,000
// members; into head offices holding 1,000 and 1,000,000 rows in each of
// those tables. Against a raw prepared write of the same rows in one
// transaction (SQLite's own statements; on PostgreSQL libpq's, pipelined):
// the lines, sales and size rows inserted, the members' figures updated.
// Goals: the whole import within 2 times the raw write on each head office,
// and its cost per line flat in head office's size (within 1.5 times).
//
// Besides the whole, the parts of the import's time are printed: the file
// opened (expansion, checks, sys_upload and the catalogue), the tables, and
// the marking with the write-back; and the processor time of each side, here
// (the tools with it) and on the PostgreSQL server, which a busy machine
// disturbs less than the wall time. Alternating rounds; each round's rows are
// taken out again, untimed, so that the sizes hold. Under callgrind only the
// import's own process is counted (the tools run as programs of their own):
// with the argument "once", one raw write and one import beside the small
// head office.
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "modules/base/main/register.hpp"
#include "modules/giftdesk/register.hpp"
#include "modules/hqlink/import/driver/upload_import.hpp"
#include "modules/hqlink/register.hpp"
#include "modules/remove/register.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/dw/datawindow.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"
#include "services/file_signature.hpp"

namespace {

namespace fs = std::filesystem;
using bench::numbers;
using bench::run;
using rt::value;

constexpr long day_lines = 100000;
constexpr long day_sales = 20000;
constexpr long members = 1000;
constexpr const char* day = "20261217";

// The program folder the import runs in: the exchange tools of the build,
// and the store's program folder (its key) in store/.
fs::path program_dir() {
    return fs::temp_directory_path() / ("day_import_bench_" + std::to_string(::getpid()));
}

// The store's key, made once as its set-up makes it; its public half.
std::string store_key() {
    bool made = false;
    std::string error;
    const auto key = services::make_site_key((program_dir() / "store").string(), made, error);
    if (!key) throw std::runtime_error("the store's key cannot be made: " + error);
    return *key;
}

struct program_folder {
    fs::path dir;
    program_folder() : dir(program_dir()) {
        fs::remove_all(dir);
        fs::create_directories(dir / "up");
        fs::create_directories(dir / "store");
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(fs::path(TAVREL_PROGRAM_DIR) / tool, dir / tool);
    }
    ~program_folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Head office: every table, store S001 of the chain, 10 stores keeping 1,000
// goods each, a member class, and `rows` rows in each of the day's tables:
// other stores' and days' sales lines, sales and size rows, and members, the
// first 1,000 of them store S001's.
struct head_office {
    bench::database db;
    rt::db::transaction tx;

    head_office(const std::string& name, long rows) : db("day_import_bench_", name) {
        bench::create_database(tx, db, {});
        run(tx, "INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('000', '总部', 0)");
        run(tx, "INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('S001', '一店', 1)");
        // The store's key, registered when the store was set up.
        run(tx, "INSERT INTO sys_upsign (ckdm, pubkey, jlrq, jlsj, wjm) VALUES ('S001', ?, '20260101', '080000', "
                "'S001.pub')",
            {store_key()});
        run(tx, "INSERT INTO sys_hylb (hytype, grade, ljjf, money, discount) VALUES ('普通', 1, 0, 10, 1)");
        bench::fill_stock(tx, 10, 1000, 1, "00000000",
                          {"sphh, name, unit, nsprice, qcsl, bqxs, kcsl", "'SP', '商品', '件', 99, 500, 0, 500"});
        const std::string other_store = "printf('S%03d', i % 9 + 2)";
        run(tx, numbers + "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) SELECT printf('H%09d', i), " +
                    other_store + ", '零售', '20260101', printf('69%05d', i % 1000 + 1), 1 FROM n",
            {rows});
        run(tx, numbers + "INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) SELECT "
                          "printf('H%09d', i), " + other_store + ", '零售', '20260101', printf('69%05d', i % 1000 + 1), "
                          "'色0', 1 FROM n",
            {rows});
        run(tx, numbers + "INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq, ssje) SELECT printf('H%09d', i), " +
                    other_store + ", '零售', '20260101', 10 FROM n",
            {rows});
        run(tx, numbers + "INSERT INTO hy_member (no, cardno, name, mtype, ckdm, jfen, yfen, wfen, ljxf, "
                          "accumulatetime, accumulatevalue) SELECT printf('M%07d', i), printf('C%07d', i), '会员', "
                          "'普通', CASE WHEN i < ? THEN 'S001' ELSE " + other_store + " END, 0, 0, 0, 0, 0, 0 FROM n",
            {rows, members});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        db.analyze(tx);
    }
    ~head_office() { tx.disconnect(); }

    // Takes out what a round added (the members keep their figures), untimed;
    // on PostgreSQL the tables are vacuumed after, so that every round meets
    // them alike.
    void take_out_round() {
        for (const char* t : {"xs_xsmx", "xs_spmc"}) run(tx, std::string("DELETE FROM ") + t + " WHERE mxbh LIKE 'U%'");
        run(tx, "DELETE FROM xs_sale WHERE xsbh LIKE 'U%'");
        for (const char* t : {"kc_import", "hy_upjf", "hy_upjs", "sys_upxhdr", "sys_upzx"})
            run(tx, std::string("DELETE FROM ") + t);
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        if (db.kind != bench::engine::postgresql) return;
        if (tx.set_autocommit(true) != 0) throw std::runtime_error(tx.sqlerrtext);
        run(tx, "VACUUM (ANALYZE) xs_xsmx, xs_spmc, xs_sale, hy_member, kc_spxx, kc_spmc, kc_import, hy_upjf");
        if (tx.set_autocommit(false) != 0) throw std::runtime_error(tx.sqlerrtext);
    }
};

// Round r's keys: a sales line (and its size row) and a sale.
std::string line_key(int r, long i) {
    char key[24];
    std::snprintf(key, sizeof key, "U%03d%07ld", r, i);
    return key;
}
std::string sale_key(int r, long i) {
    char key[24];
    std::snprintf(key, sizeof key, "U%03d%06ld", r, i);
    return key;
}
std::string card_of_sale(long i) {
    char card[16];
    std::snprintf(card, sizeof card, "C%07ld", i / 2 % members);
    return card;
}

// Store S001's upload of round r, written from the store's upload template
// and compressed as the store sends it: s001_sale<day>_<r>.cdb.
struct day_file {
    fs::path path;
    day_file(const program_folder& folder, int r) {
        const fs::path db = folder.dir / "up" / ("s001_sale" + std::string(day) + "_" + std::to_string(r) + ".db");
        fs::copy_file(fs::path(TAVREL_PROGRAM_DIR) / "sale.db", db, fs::copy_options::overwrite_existing);
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = db.string();
        t.autocommit = false;
        if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext);
        char scsj[16];
        std::snprintf(scsj, sizeof scsj, "%06d", r);
        run(t, "INSERT INTO sys_upload (ckdm, state, scrq, scsj, scr, pos) VALUES ('S001', 1, ?, ?, '张三', '01')",
            {value(day), value(std::string(scsj))});
        // Each round the store database's first upload (head office forgets
        // the round before).
        run(t, "INSERT INTO sys_upxh (ly, xh) VALUES ('S001-B', 1)");
        run(t, numbers + "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) SELECT "
                         "printf('U%03d%07d', ?, i), 'S001', '零售', ?, printf('69%05d', i % 1000 + 1), 1 FROM n",
            {day_lines, r, day});
        run(t, numbers + "INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) SELECT "
                         "printf('U%03d%07d', ?, i), 'S001', '零售', ?, printf('69%05d', i % 1000 + 1), '色0', 1 "
                         "FROM n",
            {day_lines, r, day});
        run(t, numbers + "INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq, syry, xssj, ysje, ssje, money, cardno, pos) "
                         "SELECT printf('U%03d%06d', ?, i), 'S001', '零售', ?, '张三', '120000', 50, 50, 50, "
                         "CASE WHEN i % 2 = 0 THEN printf('C%07d', i / 2 % ?) END, '01' FROM n",
            {day_sales, r, day, members});
        run(t, numbers + "INSERT INTO hy_member (no, cardno, name, ckdm, pos, zhgmrq, zhxfje, yfen, ljxf) SELECT "
                         "printf('M%07d', i), printf('C%07d', i), '会员', 'S001', '01', ?, 50, i % 3, 100 FROM n",
            {members, day});
        if (t.commit() != 0) throw std::runtime_error(t.sqlerrtext);
        t.disconnect();
        if (rt::run_process((folder.dir / "dbshrink").string(), {"-q", "-y", db.string()}).exit_code != 0)
            throw std::runtime_error("the upload cannot be compressed");
        fs::remove(db);
        path = db;
        path.replace_extension(".cdb");
        // Signed beside it with the store's key, as the store's wizard sends it.
        std::string error;
        const auto signature =
            services::sign_file((folder.dir / "store").string(), services::signed_kind::upload, path.string(), error);
        if (!signature || !rt::write_file(path.string() + std::string(services::signature_suffix), *signature))
            throw std::runtime_error("the upload cannot be signed: " + error);
    }
    ~day_file() {
        std::error_code ec;
        fs::remove(path, ec);
        fs::remove(path.string() + std::string(services::signature_suffix), ec);
    }
};

// The parts of one import's time, in seconds.
struct parts {
    double open = 0, tables = 0, close = 0;
};
std::vector<parts> import_parts;
// The processor time of each round of a case: here (with the tools) and on
// the PostgreSQL server.
struct cpu {
    double here = 0, server = 0;
};
std::vector<cpu> import_cpu, raw_cpu;

// The whole import of round r's file, as the wizard runs it. Seconds per line.
double import_day(head_office& h, const program_folder& folder, int r) {
    day_file file(folder, r);
    sqlca.disconnect();
    h.db.apply(sqlca);
    sqlca.autocommit = false;
    if (sqlca.connect() != 0) throw std::runtime_error(sqlca.sqlerrtext);
    rt::dw::datawindow dw[6];
    hqlink::upload_import imp(sqlca, {dw[0], dw[1], dw[2], dw[3], dw[4], dw[5]});
    std::chrono::steady_clock::time_point first_table, tables_done;
    bool in_tables = false;
    imp.on_table = [&](const std::string& table) {
        const auto now = std::chrono::steady_clock::now();
        if (!table.empty() && !in_tables) first_table = now, in_tables = true;
        if (table.empty()) tables_done = now;
    };
    const bench::server_clock server(sqlca);
    const double here0 = bench::cpu_seconds(), server0 = server.seconds();
    const auto start = bench::start_clock();
    if (!imp.begin()) throw std::runtime_error(imp.error());
    const auto result = imp.import_file(file.path.string());
    const double t = bench::seconds_since(start);
    const auto end = std::chrono::steady_clock::now();
    import_cpu.push_back({bench::cpu_seconds() - here0, server.seconds() - server0});
    if (result != hqlink::upload_import::file_result::imported)
        throw std::runtime_error("the day was not imported" + (imp.notes.empty() ? "" : ": " + imp.notes.front()));
    auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    import_parts.push_back({seconds(start, first_table), seconds(first_table, tables_done), seconds(tables_done, end)});
    sqlca.disconnect();
    h.take_out_round();
    return t / day_lines;
}

// The same rows written raw: each table's prepared statement run for its
// rows in one transaction. Seconds per line.
struct raw_rows {
    std::vector<std::string> lines, barcodes, sales, cards, member_no;
    explicit raw_rows(int r) {
        for (long i = 0; i < day_lines; ++i) {
            lines.push_back(line_key(r, i));
            barcodes.push_back(bench::barcode(int(i % 1000 + 1)));
        }
        for (long i = 0; i < day_sales; ++i) {
            sales.push_back(sale_key(r, i));
            cards.push_back(i % 2 == 0 ? card_of_sale(i) : "");
        }
        char no[16];
        for (long i = 0; i < members; ++i) {
            std::snprintf(no, sizeof no, "M%07ld", i);
            member_no.push_back(no);
        }
    }
};

const char* const insert_line =
    "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ($1, $2, $3, $4, $5, $6)";
const char* const insert_size =
    "INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) VALUES ($1, $2, $3, $4, $5, $6, $7)";
const char* const insert_sale =
    "INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq, syry, xssj, ysje, ssje, money, cardno, pos) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)";
const char* const update_member = "UPDATE hy_member SET zhgmrq = $1, zhxfje = $2, yfen = $3, ljxf = $4 WHERE no = $5";

double raw_sqlite(head_office& h, const raw_rows& v) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(h.db.file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const double here0 = bench::cpu_seconds();
    const auto start = bench::start_clock();
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(raw));
        return st;
    };
    auto step = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE || sqlite3_changes(raw) != 1) throw std::runtime_error(sqlite3_errmsg(raw));
        sqlite3_reset(st);
    };
    auto text = [](sqlite3_stmt* st, int n, const std::string& s) {
        sqlite3_bind_text(st, n, s.data(), int(s.size()), SQLITE_STATIC);
    };
    auto literal = [](sqlite3_stmt* st, int n, const char* s) { sqlite3_bind_text(st, n, s, -1, SQLITE_STATIC); };
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* line = prepare(insert_line);
    sqlite3_stmt* size = prepare(insert_size);
    for (long i = 0; i < day_lines; ++i) {
        for (sqlite3_stmt* st : {line, size}) {
            text(st, 1, v.lines[std::size_t(i)]);
            literal(st, 2, "S001");
            literal(st, 3, "零售");
            literal(st, 4, day);
            text(st, 5, v.barcodes[std::size_t(i)]);
        }
        sqlite3_bind_int64(line, 6, 1);
        literal(size, 6, "色0");
        sqlite3_bind_int64(size, 7, 1);
        step(line);
        step(size);
    }
    sqlite3_stmt* sale = prepare(insert_sale);
    for (long i = 0; i < day_sales; ++i) {
        text(sale, 1, v.sales[std::size_t(i)]);
        literal(sale, 2, "S001");
        literal(sale, 3, "零售");
        literal(sale, 4, day);
        literal(sale, 5, "张三");
        literal(sale, 6, "120000");
        for (int n : {7, 8, 9}) sqlite3_bind_int64(sale, n, 50);
        if (v.cards[std::size_t(i)].empty()) sqlite3_bind_null(sale, 10);
        else text(sale, 10, v.cards[std::size_t(i)]);
        literal(sale, 11, "01");
        step(sale);
    }
    sqlite3_stmt* member = prepare(update_member);
    for (long i = 0; i < members; ++i) {
        literal(member, 1, day);
        sqlite3_bind_int64(member, 2, 50);
        sqlite3_bind_int64(member, 3, i % 3);
        sqlite3_bind_int64(member, 4, 100);
        text(member, 5, v.member_no[std::size_t(i)]);
        step(member);
    }
    if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(raw));
    for (sqlite3_stmt* st : {line, size, sale, member}) sqlite3_finalize(st);
    const double t = bench::seconds_since(start);
    raw_cpu.push_back({bench::cpu_seconds() - here0, 0});
    sqlite3_close(raw);
    return t;
}

// On PostgreSQL: libpq's prepared statements, every run sent without waiting
// and a sync each 1,000 (bench::run_pipelined), in one transaction.
double raw_postgresql(head_office& h, const raw_rows& v) {
    PGconn* pg = h.db.server.connect_raw(h.db.dbname);
    const bench::server_clock server(PQbackendPID(pg));
    const double here0 = bench::cpu_seconds(), server0 = server.seconds();
    const auto start = bench::start_clock();
    for (auto [name, sql] : {std::pair{"line", insert_line}, std::pair{"size", insert_size},
                             std::pair{"sale", insert_sale}, std::pair{"member", update_member}}) {
        PGresult* prep = PQprepare(pg, name, sql, 0, nullptr);
        const bool ok = PQresultStatus(prep) == PGRES_COMMAND_OK;
        const std::string why = ok ? "" : PQresultErrorMessage(prep);
        PQclear(prep);
        if (!ok) throw std::runtime_error("raw: " + why);
    }
    // One transaction over the four runs: BEGIN before, COMMIT after.
    PGresult* begin = PQexec(pg, "BEGIN");
    PQclear(begin);
    auto pipelined = [&](const char* name, long rows, auto values_of) {
        std::vector<const char*> values;
        PQenterPipelineMode(pg);
        for (long r = 0; r < rows; ++r) {
            values_of(r, values);
            PQsendQueryPrepared(pg, name, int(values.size()), values.data(), nullptr, nullptr, 0);
            if ((r + 1) % 1000 == 0 || r + 1 == rows) {
                PQpipelineSync(pg);
                for (;;) {
                    PGresult* res = PQgetResult(pg);
                    if (!res) continue;
                    const auto status = PQresultStatus(res);
                    const bool ok = status == PGRES_PIPELINE_SYNC ||
                                    (status == PGRES_COMMAND_OK && std::string_view(PQcmdTuples(res)) == "1");
                    const std::string why = ok ? "" : PQresultErrorMessage(res);
                    PQclear(res);
                    if (!ok) throw std::runtime_error("raw: " + why);
                    if (status == PGRES_PIPELINE_SYNC) break;
                }
            }
        }
        PQexitPipelineMode(pg);
    };
    pipelined("line", day_lines, [&](long i, std::vector<const char*>& out) {
        out = {v.lines[std::size_t(i)].c_str(), "S001", "零售", day, v.barcodes[std::size_t(i)].c_str(), "1"};
    });
    pipelined("size", day_lines, [&](long i, std::vector<const char*>& out) {
        out = {v.lines[std::size_t(i)].c_str(), "S001", "零售", day, v.barcodes[std::size_t(i)].c_str(), "色0", "1"};
    });
    pipelined("sale", day_sales, [&](long i, std::vector<const char*>& out) {
        const std::string& card = v.cards[std::size_t(i)];
        out = {v.sales[std::size_t(i)].c_str(), "S001", "零售", day, "张三", "120000", "50", "50", "50",
               card.empty() ? nullptr : card.c_str(), "01"};
    });
    const char* const yfen[] = {"0", "1", "2"};
    pipelined("member", members, [&](long i, std::vector<const char*>& out) {
        out = {day, "50", yfen[i % 3], "100", v.member_no[std::size_t(i)].c_str()};
    });
    PGresult* commit = PQexec(pg, "COMMIT");
    const bool ok = PQresultStatus(commit) == PGRES_COMMAND_OK;
    PQclear(commit);
    const double t = bench::seconds_since(start);
    raw_cpu.push_back({bench::cpu_seconds() - here0, server.seconds() - server0});
    PQfinish(pg);
    if (!ok) throw std::runtime_error("raw: the commit failed");
    return t;
}

double raw_day(head_office& h, int r) {
    const raw_rows v(r);
    const double t = h.db.kind == bench::engine::sqlite ? raw_sqlite(h, v) : raw_postgresql(h, v);
    h.take_out_round();
    return t / day_lines;
}

// The medians of each field over the rounds but the first (the warm-up).
template <class T, class... F>
T medians_of(const std::vector<T>& all, F... fields) {
    auto med = [&](double T::*p) {
        std::vector<double> v;
        for (std::size_t i = 1; i < all.size(); ++i) v.push_back(all[i].*p);
        return v.empty() ? 0.0 : bench::median(v);
    };
    return {med(fields)...};
}

}  // namespace

int main(int argc, char** argv) {
    const bool once = argc > 1 && std::string(argv[1]) == "once";
    return bench::guarded("day_import_bench", [once] {
        rt::ui::headless_driver ui;
        std::vector<std::string> unexpected;
        ui.on_failure = [&](const std::string& what) { unexpected.push_back(what); };
        base::register_classes();
        remove_lib::register_classes();
        giftdesk::register_classes();
        hqlink::register_classes();
        const program_folder folder;
        gs_path = folder.dir.string();
        gs_ckdm = "000";
        gs_pos = "01";
        std::printf("building the head offices...\n");
        if (once) {
            head_office small("small", 1000);
            long peak = 0;
            const double raw = bench::measured("raw", [&] { return raw_day(small, 1); }, peak);
            const double whole = bench::measured("import", [&] { return import_day(small, folder, 2); }, peak);
            const parts& p = import_parts.back();
            std::printf("whole import %.2f us a line (opened %.0f ms, tables %.0f ms, written back %.0f ms; "
                        "processor %.2f s here, %.2f s on the server), raw %.2f us a line (%.2f s, %.2f s)\n",
                        whole * 1e6, p.open * 1e3, p.tables * 1e3, p.close * 1e3, import_cpu.back().here,
                        import_cpu.back().server, raw * 1e6, raw_cpu.back().here, raw_cpu.back().server);
            sqlca.disconnect();
            return;
        }
        head_office small("small", 1000), large("large", 1000000);
        const char* engine = bench::engine_name(bench::current_engine);
        int r = 0;
        std::vector<double> per_line;
        for (head_office* h : {&small, &large}) {
            import_parts.clear();
            import_cpu.clear();
            raw_cpu.clear();
            const bench::medians m = bench::alternate(
                5, [&] { return raw_day(*h, ++r); }, [&] { return import_day(*h, folder, ++r); });
            const parts p = medians_of(import_parts, &parts::open, &parts::tables, &parts::close);
            const cpu ci = medians_of(import_cpu, &cpu::here, &cpu::server);
            const cpu cr = medians_of(raw_cpu, &cpu::here, &cpu::server);
            std::printf("[%s] a store's day (100,000 sales lines, 20,000 sales, 100,000 size rows, 1,000 members) "
                        "beside %s rows a table: whole import %.2f us a line (file opened %.0f ms, tables %.0f ms, "
                        "marked and written back %.0f ms), raw write %.2f us a line; ratio import/raw %.2f (goal: at "
                        "most 2.00); peak memory: import %.1f MiB, raw %.1f MiB\n",
                        engine, h == &small ? "1,000" : "1,000,000", m.large * 1e6, p.open * 1e3, p.tables * 1e3,
                        p.close * 1e3, m.small * 1e6, m.large / m.small, m.large_peak_kib / 1024.0,
                        m.small_peak_kib / 1024.0);
            std::printf("[%s]   processor time a round: import %.2f s here (the tools with it) and %.2f s on the "
                        "server, raw %.2f s and %.2f s; ratio %.2f\n",
                        engine, ci.here, ci.server, cr.here, cr.server,
                        (ci.here + ci.server) / (cr.here + cr.server));
            std::fflush(stdout);
            per_line.push_back(m.large);
        }
        std::printf("[%s] whole import per line, head office of 1,000 rows a table: %.2f us, of 1,000,000: %.2f us; "
                    "ratio %.2f (goal: at most 1.50)\n",
                    engine, per_line[0] * 1e6, per_line[1] * 1e6, per_line[1] / per_line[0]);
        for (const std::string& u : unexpected) std::printf("[%s] unexpected: %s\n", engine, u.c_str());
        sqlca.disconnect();
    });
}
