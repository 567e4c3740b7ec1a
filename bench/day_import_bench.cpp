// The whole import of a store's day as the user waits for it: from the file
// picked in the wizard to the committed merges and their records, through
// hqlink::upload_import as the wizard runs it on a program folder of its own
// with the exchange tools: the compressed file expanded and checked, every
// table of the store's upload template taken in its order (the empty ones
// recorded as a day's file has them), the file marked and written back
// compressed. The day: 100,000 sales lines, their 20,000 sales (every other
// one on a member's card), a size row per line, and the store's 1,000
// members; into head offices holding 1,000 and 1,000,000 rows in each of
// those tables.
//
// Against the engine's fastest load of the same rows, timed beside it in the
// same run: on SQLite a plain prepared INSERT per row in one transaction,
// into the same tables (no triggers); on PostgreSQL a binary COPY of the
// lines, sales and size rows with the members' figures updated by prepared
// statements pipelined (libpq's own, nothing of ours), and, for comparison,
// the pipelined prepared INSERTs of the same rows. Goals, by processor time
// (this process with the tools it runs, and on PostgreSQL the server's):
// the whole import within 2 times that load on each head office, and its
// cost per line flat in head office's size (within 1.5 times).
//
// A file's fixed cost: a day of a fiftieth of the rows (2,000 lines), taken
// among others in one run as a night's files are, costs its fiftieth of the
// day's processor time and the fixed cost of a file (expanding, checking and
// reading its catalogue, the fifty-odd tables each set up and recorded, the
// write-back): that is printed as the file's fixed cost, goal at most half
// of what it was.
//
// Besides the whole, the parts of the import's time are printed: the file
// opened (expansion, checks, sys_upload and the catalogue), the tables, and
// the marking with the write-back. Alternating rounds; each round's rows are
// taken out again, untimed, so that the sizes hold. Under callgrind only the
// import's own process is counted (the tools run as programs of their own):
// with the argument "once" (or "once large"), one raw write and one import
// beside the small (or large) head office; "once short", the import of the
// fiftieth of a day beside the small one.
//
// Last measured (Release, a machine busy with other builds, so processor
// times varied by a fifth from run to run; each figure beside the build
// before it in the same run): SQLite, import/plain insert 1.80-1.93 beside
// the small head office (it was 2.28-2.33), 4.91-5.14 beside the large one,
// where the member merge's reading of head office's whole member table is
// three fifths of the import; 1.56 in instructions beside the small head
// office (8.34 G against 5.35 G); a file's fixed cost 58-84 ms (it was 125),
// the fiftieth of a day 321 M instructions against 167 M for a fiftieth of
// the whole. PostgreSQL, import/COPY 1.80-2.09 (it was 2.24) and 4.18-5.10
// (the member merge again; against the pipelined INSERTs 0.87-0.92 and
// 1.60-1.61); a file's fixed cost 158-182 ms (it was 320). Then, with a
// grown table's statistics counted for its key reads from a small sample and
// each stock row written once a table, beside the build before in the same
// minutes (and at times beside a full test run): PostgreSQL import/COPY
// 1.83-2.43 beside the small head office (before 2.01-2.98; the import's own
// processor time 2.41-2.60 s against 2.77-3.10 s), 1.78-1.96 beside the large
// one (before 1.84-2.31; 2.34-2.61 s against 2.46-2.76 s), the COPY itself
// 0.9-1.4 s a round from run to run; of the import's server time all but about
// 0.25 s is its COPY of the new rows. SQLite 1.49-1.60 s a day against
// 1.33-1.80 s. Then the plain insert's rounds were found to fall in two
// groups with the machine's speed (see rounds_of), and the ratio is read
// from the means: SQLite import/plain insert 1.35-1.63 beside the small head
// office and 1.26-2.01 beside the large one (by the medians of the same runs
// 1.25-1.65 and 1.29-2.17), 1.43 in instructions (7.67 G against 5.35 G); a
// file's fixed cost 62-74 ms (59-73 by the medians). PostgreSQL import/COPY
// 2.18 and 2.04 (2.08 and 1.94 by the medians), a file's fixed cost 133 ms.
// Then, with the goods' stock read by its counters alone, the checked file's
// connection going on as the import's, and nine rounds of each case:
// SQLite import/plain insert 1.52-1.68 in two runs, a file's fixed cost 32-45
// ms (111 M instructions, it was 139 M); PostgreSQL import/COPY 1.70-2.10,
// its COPY's own server time 1.04-1.25 s a round from run to run, a file's
// fixed cost 98-115 ms.
// Then, with the merges' columns matched once per definition, the number
// check read from the file's record headers, rows read whole from the
// cursor and room kept on the stock tables' pages: PostgreSQL import/COPY
// 1.64-1.86 in five runs (the program's own 0.64-0.74 s a round, it was
// 0.84-0.90 s), a file's fixed cost 79-98 ms; SQLite import/plain insert
// 1.37-1.89, a file's fixed cost 35-49 ms.
#include <sqlite3.h>

#include <algorithm>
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
#include "services/file_signature.hpp"
#include "services/globals.hpp"

namespace {

namespace fs = std::filesystem;
using bench::numbers;
using bench::run;
using rt::value;

// The rows of a store's day: a full day, or a fiftieth of it.
struct day_size {
    long lines, sales, members;
};
const day_size full_day{bench::sized(100000, 2000), bench::sized(20000, 400), bench::sized(1000, 20)};
const day_size short_day{full_day.lines / 50, full_day.sales / 50, full_day.members / 50};
constexpr long members = 1000;  // S001's members at head office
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
        run(tx,
            "INSERT INTO sys_upsign (ckdm, pubkey, jlrq, jlsj, wjm) VALUES ('S001', ?, '20260101', '080000', "
            "'S001.pub')",
            {store_key()});
        run(tx, "INSERT INTO sys_hylb (hytype, grade, ljjf, money, discount) VALUES ('普通', 1, 0, 10, 1)");
        bench::fill_stock(
            tx, 10, 1000, 1, "00000000",
            {"sphh, name, unit, nsprice, qcsl, bqxs, kcsl", "'SP', '商品', '件', 99, 500, 0, 500"});
        const std::string other_store = "printf('S%03d', i % 9 + 2)";
        run(tx,
            numbers +
                "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) SELECT printf('H%09d', i), " +
                other_store + ", '零售', '20260101', printf('69%05d', i % 1000 + 1), 1 FROM n",
            {rows});
        run(tx,
            numbers +
                "INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) SELECT "
                "printf('H%09d', i), " +
                other_store +
                ", '零售', '20260101', printf('69%05d', i % 1000 + 1), "
                "'色0', 1 FROM n",
            {rows});
        run(tx,
            numbers + "INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq, ssje) SELECT printf('H%09d', i), " +
                other_store + ", '零售', '20260101', 10 FROM n",
            {rows});
        run(tx,
            numbers +
                "INSERT INTO hy_member (no, cardno, name, mtype, ckdm, jfen, yfen, wfen, ljxf, "
                "accumulatetime, accumulatevalue) SELECT printf('M%07d', i), printf('C%07d', i), '会员', "
                "'普通', CASE WHEN i < ? THEN 'S001' ELSE " +
                other_store + " END, 0, 0, 0, 0, 0, 0 FROM n",
            {rows, members});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        db.analyze(tx);
    }
    ~head_office() { tx.disconnect(); }

    // Takes out what a round added (the members keep their figures), untimed;
    // on PostgreSQL the tables are vacuumed after, so that every round meets
    // them alike.
    void take_out_round() {
        for (const char* t : {"xs_xsmx", "xs_spmc"})
            run(tx, std::string("DELETE FROM ") + t + " WHERE mxbh LIKE 'U%'");
        run(tx, "DELETE FROM xs_sale WHERE xsbh LIKE 'U%'");
        for (const char* t : {"kc_import", "hy_upjf", "hy_upjs", "sys_upxhdr", "sys_upzx"})
            run(tx, std::string("DELETE FROM ") + t);
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        if (db.kind != bench::engine::postgresql) return;
        if (tx.set_autocommit(true) != 0) throw std::runtime_error(tx.sqlerrtext);
        run(tx,
            "VACUUM (ANALYZE) xs_xsmx, xs_spmc, xs_sale, hy_member, kc_spxx, kc_spmc, kc_import, hy_upjf");
        if (tx.set_autocommit(false) != 0) throw std::runtime_error(tx.sqlerrtext);
    }
};

// Round r's keys: a sales line (and its size row) and a sale.
std::string line_key(int r, long i) {
    char key[40];
    std::snprintf(key, sizeof key, "U%03d%07ld", r, i);
    return key;
}
std::string sale_key(int r, long i) {
    char key[40];
    std::snprintf(key, sizeof key, "U%03d%06ld", r, i);
    return key;
}
std::string card_of_sale(long i) {
    char card[32];
    std::snprintf(card, sizeof card, "C%07ld", i / 2 % members);
    return card;
}

// Store S001's upload of round r, written from the store's upload template
// and compressed as the store sends it: s001_sale<day>_<r>.cdb.
struct day_file {
    fs::path path;
    day_file(const program_folder& folder, int r, const day_size& size) {
        const fs::path db =
            folder.dir / "up" / ("s001_sale" + std::string(day) + "_" + std::to_string(r) + ".db");
        fs::copy_file(fs::path(TAVREL_PROGRAM_DIR) / "sale.db", db, fs::copy_options::overwrite_existing);
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = db.string();
        t.autocommit = false;
        if (t.connect() != 0) throw std::runtime_error(t.sqlerrtext);
        char scsj[16];
        std::snprintf(scsj, sizeof scsj, "%06d", r);
        run(t,
            "INSERT INTO sys_upload (ckdm, state, scrq, scsj, scr, pos) VALUES ('S001', 1, ?, ?, '张三', "
            "'01')",
            {value(day), value(std::string(scsj))});
        // Each round the store database's first upload (head office forgets
        // the round before).
        run(t, "INSERT INTO sys_upxh (ly, xh) VALUES ('S001-B', 1)");
        run(t,
            numbers +
                "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) SELECT "
                "printf('U%03d%07d', ?, i), 'S001', '零售', ?, printf('69%05d', i % 1000 + 1), 1 FROM n",
            {size.lines, r, day});
        run(t,
            numbers +
                "INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) SELECT "
                "printf('U%03d%07d', ?, i), 'S001', '零售', ?, printf('69%05d', i % 1000 + 1), '色0', 1 "
                "FROM n",
            {size.lines, r, day});
        run(t,
            numbers +
                "INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq, syry, xssj, ysje, ssje, money, cardno, pos) "
                "SELECT printf('U%03d%06d', ?, i), 'S001', '零售', ?, '张三', '120000', 50, 50, 50, "
                "CASE WHEN i % 2 = 0 THEN printf('C%07d', i / 2 % ?) END, '01' FROM n",
            {size.sales, r, day, members});
        run(t,
            numbers +
                "INSERT INTO hy_member (no, cardno, name, ckdm, pos, zhgmrq, zhxfje, yfen, ljxf) SELECT "
                "printf('M%07d', i), printf('C%07d', i), '会员', 'S001', '01', ?, 50, i % 3, 100 FROM n",
            {size.members, day});
        if (t.commit() != 0) throw std::runtime_error(t.sqlerrtext);
        t.disconnect();
        if (rt::run_process((folder.dir / "dbshrink").string(), {"-q", "-y", db.string()}).exit_code != 0)
            throw std::runtime_error("the upload cannot be compressed");
        fs::remove(db);
        path = db;
        path.replace_extension(".cdb");
        // Signed beside it with the store's key, as the store's wizard sends it.
        std::string error;
        const auto signature = services::sign_file((folder.dir / "store").string(),
                                                   services::signed_kind::upload, path.string(), error);
        if (!signature ||
            !rt::write_file(path.string() + std::string(services::signature_suffix), *signature))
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
    double here = 0, server = 0, tools = 0;
};
std::vector<cpu> import_cpu, raw_cpu, insert_cpu;

// A run of the wizard over its list of files: sqlca connected to head office
// and one upload_import for the files, taken one after another.
struct import_run {
    rt::dw::datawindow dw[6];
    hqlink::upload_import imp;
    bool begun = false;
    explicit import_run(head_office& h) : imp(sqlca, {dw[0], dw[1], dw[2], dw[3], dw[4], dw[5]}) {
        sqlca.disconnect();
        h.db.apply(sqlca);
        sqlca.autocommit = false;
        if (sqlca.connect() != 0) throw std::runtime_error(sqlca.sqlerrtext);
    }
    ~import_run() { sqlca.disconnect(); }
    import_run(const import_run&) = delete;
    import_run& operator=(const import_run&) = delete;
};

// Round r's file imported in `run` as the wizard imports it (the run begun
// with its first file). Seconds per line.
double import_in(head_office& h, import_run& run, const program_folder& folder, int r, const day_size& size) {
    day_file file(folder, r, size);
    hqlink::upload_import& imp = run.imp;
    std::chrono::steady_clock::time_point first_table, tables_done;
    bool in_tables = false;
    imp.on_table = [&](const std::string& table) {
        const auto now = std::chrono::steady_clock::now();
        if (!table.empty() && !in_tables) first_table = now, in_tables = true;
        if (table.empty()) tables_done = now;
    };
    const bench::server_clock server(sqlca);
    const double here0 = bench::cpu_seconds(), server0 = server.seconds(),
                 tools0 = bench::children_cpu_seconds();
    const auto start = bench::start_clock();
    if (!run.begun && !(run.begun = imp.begin())) throw std::runtime_error(imp.error());
    const auto result = imp.import_file(file.path.string());
    const double t = bench::seconds_since(start);
    const auto end = std::chrono::steady_clock::now();
    import_cpu.push_back(
        {bench::cpu_seconds() - here0, server.seconds() - server0, bench::children_cpu_seconds() - tools0});
    if (result != hqlink::upload_import::file_result::imported)
        throw std::runtime_error("the day was not imported" +
                                 (imp.notes.empty() ? "" : ": " + imp.notes.front()));
    auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    import_parts.push_back(
        {seconds(start, first_table), seconds(first_table, tables_done), seconds(tables_done, end)});
    h.take_out_round();
    return t / double(size.lines);
}

// The whole import of round r's file, a run of its own as the wizard runs a
// single file. Seconds per line.
double import_day(head_office& h, const program_folder& folder, int r, const day_size& size = full_day) {
    import_run run(h);
    return import_in(h, run, folder, r, size);
}

// The same rows written raw: each table's prepared statement run for its
// rows in one transaction. Seconds per line.
struct raw_rows {
    std::vector<std::string> lines, barcodes, sales, cards, member_no;
    explicit raw_rows(int r) {
        for (long i = 0; i < full_day.lines; ++i) {
            lines.push_back(line_key(r, i));
            barcodes.push_back(bench::barcode(int(i % 1000 + 1)));
        }
        for (long i = 0; i < full_day.sales; ++i) {
            sales.push_back(sale_key(r, i));
            cards.push_back(i % 2 == 0 ? card_of_sale(i) : "");
        }
        char no[24];
        for (long i = 0; i < full_day.members; ++i) {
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
const char* const update_member =
    "UPDATE hy_member SET zhgmrq = $1, zhxfje = $2, yfen = $3, ljxf = $4 WHERE no = $5";

double raw_sqlite(head_office& h, const raw_rows& v) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(h.db.file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const double here0 = bench::cpu_seconds();
    const auto start = bench::start_clock();
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(raw));
        return st;
    };
    auto step = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE || sqlite3_changes(raw) != 1)
            throw std::runtime_error(sqlite3_errmsg(raw));
        sqlite3_reset(st);
    };
    auto text = [](sqlite3_stmt* st, int n, const std::string& s) {
        sqlite3_bind_text(st, n, s.data(), int(s.size()), SQLITE_STATIC);
    };
    auto literal = [](sqlite3_stmt* st, int n, const char* s) {
        sqlite3_bind_text(st, n, s, -1, SQLITE_STATIC);
    };
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* line = prepare(insert_line);
    sqlite3_stmt* size = prepare(insert_size);
    for (long i = 0; i < full_day.lines; ++i) {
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
    for (long i = 0; i < full_day.sales; ++i) {
        text(sale, 1, v.sales[std::size_t(i)]);
        literal(sale, 2, "S001");
        literal(sale, 3, "零售");
        literal(sale, 4, day);
        literal(sale, 5, "张三");
        literal(sale, 6, "120000");
        for (int n : {7, 8, 9}) sqlite3_bind_int64(sale, n, 50);
        if (v.cards[std::size_t(i)].empty())
            sqlite3_bind_null(sale, 10);
        else
            text(sale, 10, v.cards[std::size_t(i)]);
        literal(sale, 11, "01");
        step(sale);
    }
    sqlite3_stmt* member = prepare(update_member);
    for (long i = 0; i < full_day.members; ++i) {
        literal(member, 1, day);
        sqlite3_bind_int64(member, 2, 50);
        sqlite3_bind_int64(member, 3, i % 3);
        sqlite3_bind_int64(member, 4, 100);
        text(member, 5, v.member_no[std::size_t(i)]);
        step(member);
    }
    if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(raw));
    for (sqlite3_stmt* st : {line, size, sale, member}) sqlite3_finalize(st);
    const double t = bench::seconds_since(start);
    raw_cpu.push_back({bench::cpu_seconds() - here0, 0});
    sqlite3_close(raw);
    return t;
}

// The binary form of a COPY's fields, as the server's types take them: a
// text, an integer, and a small whole number as a numeric (one digit of base
// 10000, no places).
struct copy_data {
    std::string bytes = std::string("PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0", 19);
    void u16(unsigned n) {
        bytes.push_back(char(n >> 8 & 0xff));
        bytes.push_back(char(n & 0xff));
    }
    void u32(unsigned long n) {
        u16(unsigned(n >> 16 & 0xffff));
        u16(unsigned(n & 0xffff));
    }
    void row(unsigned fields) { u16(fields); }
    void text(const std::string& s) {
        u32(s.size());
        bytes += s;
    }
    void text(const char* s) { text(std::string(s)); }
    void null() { u32(0xffffffffu); }
    void int4(long n) {
        u32(4);
        u32(static_cast<unsigned long>(n) & 0xffffffffu);
    }
    void numeric(unsigned n) {  // 0 < n < 10000
        u32(10);
        for (unsigned f : {1u, 0u, 0u, 0u, n}) u16(f);
    }
    std::string end() {
        u16(0xffff);
        return std::move(bytes);
    }
};

// On PostgreSQL: libpq alone, in one transaction. The lines, sizes and sales
// by a binary COPY each (`by_copy`) or by prepared INSERTs, every run sent
// without waiting and a sync each 1,000; the members' figures by prepared
// UPDATEs so.
double raw_postgresql(head_office& h, const raw_rows& v, bool by_copy) {
    PGconn* pg = h.db.server.connect_raw(h.db.dbname);
    const bench::server_clock server(PQbackendPID(pg));
    const double here0 = bench::cpu_seconds(), server0 = server.seconds();
    const auto start = bench::start_clock();
    auto must = [](PGresult* res, ExecStatusType want) {
        const bool ok = PQresultStatus(res) == want;
        const std::string why = ok ? "" : PQresultErrorMessage(res);
        PQclear(res);
        if (!ok) throw std::runtime_error("raw: " + why);
    };
    for (auto [name, sql] : {std::pair{"line", insert_line}, std::pair{"size", insert_size},
                             std::pair{"sale", insert_sale}, std::pair{"member", update_member}})
        if (!by_copy || std::string_view(name) == "member")
            must(PQprepare(pg, name, sql, 0, nullptr), PGRES_COMMAND_OK);
    // One transaction over the runs: BEGIN before, COMMIT after.
    must(PQexec(pg, "BEGIN"), PGRES_COMMAND_OK);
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
    auto copy = [&](const char* sql, long rows, auto row_of) {
        copy_data d;
        for (long i = 0; i < rows; ++i) row_of(i, d);
        const std::string data = d.end();
        must(PQexec(pg, sql), PGRES_COPY_IN);
        if (PQputCopyData(pg, data.data(), int(data.size())) != 1 || PQputCopyEnd(pg, nullptr) != 1)
            throw std::runtime_error("raw: the COPY could not be sent");
        must(PQgetResult(pg), PGRES_COMMAND_OK);
        while (PGresult* more = PQgetResult(pg)) PQclear(more);
    };
    if (by_copy) {
        copy("COPY xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) FROM STDIN (FORMAT binary)",
             full_day.lines, [&](long i, copy_data& d) {
                 d.row(6);
                 for (const char* t : {v.lines[std::size_t(i)].c_str(), "S001", "零售", day}) d.text(t);
                 d.text(v.barcodes[std::size_t(i)]);
                 d.numeric(1);
             });
        copy("COPY xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) FROM STDIN (FORMAT binary)",
             full_day.lines, [&](long i, copy_data& d) {
                 d.row(7);
                 for (const char* t : {v.lines[std::size_t(i)].c_str(), "S001", "零售", day}) d.text(t);
                 d.text(v.barcodes[std::size_t(i)]);
                 d.text("色0");
                 d.int4(1);
             });
        copy(
            "COPY xs_sale (xsbh, ckdm, xslb, xsrq, syry, xssj, ysje, ssje, money, cardno, pos) FROM STDIN "
            "(FORMAT binary)",
            full_day.sales, [&](long i, copy_data& d) {
                d.row(11);
                for (const char* t : {v.sales[std::size_t(i)].c_str(), "S001", "零售", day, "张三", "120000"})
                    d.text(t);
                for (int k = 0; k < 3; ++k) d.numeric(50);
                if (v.cards[std::size_t(i)].empty())
                    d.null();
                else
                    d.text(v.cards[std::size_t(i)]);
                d.text("01");
            });
    } else {
        pipelined("line", full_day.lines, [&](long i, std::vector<const char*>& out) {
            out = {v.lines[std::size_t(i)].c_str(),    "S001", "零售", day,
                   v.barcodes[std::size_t(i)].c_str(), "1"};
        });
        pipelined("size", full_day.lines, [&](long i, std::vector<const char*>& out) {
            out = {v.lines[std::size_t(i)].c_str(),    "S001", "零售", day,
                   v.barcodes[std::size_t(i)].c_str(), "色0",  "1"};
        });
        pipelined("sale", full_day.sales, [&](long i, std::vector<const char*>& out) {
            const std::string& card = v.cards[std::size_t(i)];
            out = {v.sales[std::size_t(i)].c_str(),
                   "S001",
                   "零售",
                   day,
                   "张三",
                   "120000",
                   "50",
                   "50",
                   "50",
                   card.empty() ? nullptr : card.c_str(),
                   "01"};
        });
    }
    const char* const yfen[] = {"0", "1", "2"};
    pipelined("member", full_day.members, [&](long i, std::vector<const char*>& out) {
        out = {day, "50", yfen[i % 3], "100", v.member_no[std::size_t(i)].c_str()};
    });
    must(PQexec(pg, "COMMIT"), PGRES_COMMAND_OK);
    const double t = bench::seconds_since(start);
    (by_copy ? raw_cpu : insert_cpu).push_back({bench::cpu_seconds() - here0, server.seconds() - server0});
    PQfinish(pg);
    return t;
}

// The engine's fastest load of round r's rows (on PostgreSQL the COPY, with
// the pipelined INSERTs of the same rows timed after it). Seconds per line.
double raw_day(head_office& h, int r) {
    const raw_rows v(r);
    const bool sqlite = h.db.kind == bench::engine::sqlite;
    const double t = sqlite ? raw_sqlite(h, v) : raw_postgresql(h, v, true);
    h.take_out_round();
    if (!sqlite) {
        raw_postgresql(h, v, false);
        h.take_out_round();
    }
    return t / double(full_day.lines);
}

// The medians of each field over the rounds but the warm-up (a quick run has none).
template <class T, class... F>
T medians_of(const std::vector<T>& all, F... fields) {
    auto med = [&](double T::*p) {
        std::vector<double> v;
        for (std::size_t i = bench::quick() ? 0 : 1; i < all.size(); ++i) v.push_back(all[i].*p);
        return v.empty() ? 0.0 : bench::median(v);
    };
    return {med(fields)...};
}

double sum(const cpu& c) {
    return c.here + c.server;
}

// A case's processor time over its rounds but the warm-up: the mean of each
// field, the median and the range of the whole (here and on the server).
//
// The mean, not the median, is the figure the goals are read from. This
// machine's processors run the same work at speeds a factor of up to two
// apart, from processor to processor and from second to second (a fixed loop
// of arithmetic over 4 MiB takes 0.14-0.19 s of processor time in one run and
// 0.28-0.50 s in another, pinned or not, with no steal time and the same
// faults). The plain insert is one unbroken stretch of a second on one
// processor, so each of its rounds takes one of those speeds whole: its
// rounds fall in two groups (0.55-0.75 s and 0.9-1.05 s of processor time
// for the same rows, the same faults and the same bytes written), and the
// median of five takes one group or the other, run by run. The import waits
// for its tools and for the disk many times a round and resumes wherever
// the scheduler puts it, so each of its rounds already averages those
// speeds. The mean of the plain insert's rounds averages them too, so that
// both sides of the ratio are read at the same average speed; the median of
// each is printed beside it. A mean of five such rounds still moved the
// ratio by a fifth from run to run (the plain insert's means 0.64-0.86 s for
// the same rows); nine rounds of each narrow that by a third, at about a
// minute more a run on SQLite.
constexpr int rounds_each = 9;
struct cpu_rounds {
    cpu mean;
    double median = 0, least = 0, most = 0;
};
cpu_rounds rounds_of(const std::vector<cpu>& all) {
    cpu_rounds r;
    std::vector<double> whole;
    for (std::size_t i = bench::quick() ? 0 : 1; i < all.size(); ++i) {
        r.mean.here += all[i].here;
        r.mean.server += all[i].server;
        r.mean.tools += all[i].tools;
        whole.push_back(sum(all[i]));
    }
    if (whole.empty()) return r;
    const double n = double(whole.size());
    r.mean = {r.mean.here / n, r.mean.server / n, r.mean.tools / n};
    r.median = bench::median(whole);
    r.least = *std::min_element(whole.begin(), whole.end());
    r.most = *std::max_element(whole.begin(), whole.end());
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const bool once = argc > 1 && std::string(argv[1]) == "once";
    const std::string mode = once && argc > 2 ? argv[2] : "";
    return bench::guarded("day_import_bench", [once, mode] {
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
        const long large_rows = bench::sized(1000000, 10000);
        std::printf("building the head offices...\n");
        if (once) {
            head_office h("once", mode == "large" ? large_rows : 1000);
            long peak = 0;
            const double raw = bench::measured(
                "raw", [&] { return raw_day(h, 1); }, peak);
            const double whole = bench::measured(
                "import", [&] { return import_day(h, folder, 2, mode == "short" ? short_day : full_day); },
                peak);
            const parts& p = import_parts.back();
            std::printf(
                "whole import %.2f us a line (opened %.0f ms, tables %.0f ms, written back %.0f ms; "
                "processor %.2f s here (the tools %.2f s), %.2f s on the server), load %.2f us a line "
                "(%.2f s, %.2f s)\n",
                whole * 1e6, p.open * 1e3, p.tables * 1e3, p.close * 1e3, import_cpu.back().here,
                import_cpu.back().tools, import_cpu.back().server, raw * 1e6, raw_cpu.back().here,
                raw_cpu.back().server);
            sqlca.disconnect();
            return;
        }
        head_office small("small", 1000), large("large", large_rows);
        const char* engine = bench::engine_name(bench::current_engine);
        const bool pg = bench::current_engine == bench::engine::postgresql;
        const char* load = pg ? "COPY" : "plain insert";
        std::printf("[%s] a store's day: %ld sales lines, %ld sales, %ld size rows, %ld members\n", engine,
                    full_day.lines, full_day.sales, full_day.lines, full_day.members);
        int r = 0;
        std::vector<double> per_line;
        cpu full_small;
        double full_small_median = 0;
        for (head_office* h : {&small, &large}) {
            import_parts.clear();
            import_cpu.clear();
            raw_cpu.clear();
            insert_cpu.clear();
            const bench::medians m = bench::alternate(
                rounds_each, [&] { return raw_day(*h, ++r); }, [&] { return import_day(*h, folder, ++r); });
            const parts p = medians_of(import_parts, &parts::open, &parts::tables, &parts::close);
            const cpu_rounds ri = rounds_of(import_cpu), rr = rounds_of(raw_cpu);
            const cpu &ci = ri.mean, &cr = rr.mean;
            if (h == &small) full_small = ci, full_small_median = ri.median;
            std::printf(
                "[%s] beside %ld rows a table: whole import %.2f us a line (file opened %.0f ms, tables "
                "%.0f ms, marked and written back %.0f ms), %s %.2f us a line; peak memory: import %.1f "
                "MiB, %s %.1f MiB\n",
                engine, h == &small ? 1000L : large_rows, m.large * 1e6, p.open * 1e3, p.tables * 1e3,
                p.close * 1e3, load, m.small * 1e6, m.large_peak_kib / 1024.0, load,
                m.small_peak_kib / 1024.0);
            std::printf(
                "[%s]   processor time a round: import %.2f s here (the tools %.2f s) and %.2f s on the "
                "server, %s %.2f s and %.2f s; ratio import/%s %.2f (goal: at most 2.00)\n",
                engine, ci.here, ci.tools, ci.server, load, cr.here, cr.server, load, sum(ci) / sum(cr));
            std::printf(
                "[%s]   processor time of the rounds: import %.2f-%.2f s (median %.2f), %s %.2f-%.2f s "
                "(median %.2f); ratio of the medians %.2f\n",
                engine, ri.least, ri.most, ri.median, load, rr.least, rr.most, rr.median,
                ri.median / rr.median);
            if (pg) {
                const cpu cp = rounds_of(insert_cpu).mean;
                std::printf(
                    "[%s]   the same rows by pipelined prepared INSERTs: %.2f s here and %.2f s on the "
                    "server; ratio import/INSERTs %.2f\n",
                    engine, cp.here, cp.server, sum(ci) / sum(cp));
            }
            std::fflush(stdout);
            per_line.push_back(m.large);
        }
        std::printf(
            "[%s] whole import per line, head office of 1,000 rows a table: %.2f us, of %ld: %.2f us; "
            "ratio %.2f (goal: at most 1.50)\n",
            engine, per_line[0] * 1e6, large_rows, per_line[1] * 1e6, per_line[1] / per_line[0]);
        // A file's fixed cost: a fiftieth of the day beside the small head
        // office, less a fiftieth of the whole day's time.
        import_cpu.clear();
        import_parts.clear();
        std::vector<double> short_wall;
        {
            // Files one after another in one run, as a night's are taken.
            import_run night(small);
            for (int k = 0; k < 1 + bench::rounds(5); ++k)
                short_wall.push_back(import_in(small, night, folder, ++r, short_day));
        }
        const cpu_rounds rs = rounds_of(import_cpu);
        const cpu& cs = rs.mean;
        const double fixed = sum(cs) - sum(full_small) / 50;
        std::printf(
            "[%s] a file of %ld lines: %.0f ms of processor time (%.0f ms here, %.0f ms on the server), "
            "%.0f ms by wall time; a file's fixed cost %.0f ms (goal: at most %d ms)\n",
            engine, short_day.lines, sum(cs) * 1e3, cs.here * 1e3, cs.server * 1e3,
            bench::median(short_wall) * double(short_day.lines) * 1e3, fixed * 1e3, pg ? 160 : 62);
        std::printf(
            "[%s]   processor time of the files: %.0f-%.0f ms (median %.0f); fixed cost by the medians %.0f "
            "ms\n",
            engine, rs.least * 1e3, rs.most * 1e3, rs.median * 1e3,
            (rs.median - full_small_median / 50) * 1e3);
        for (const std::string& u : unexpected) std::printf("[%s] unexpected: %s\n", engine, u.c_str());
        sqlca.disconnect();
    });
}
