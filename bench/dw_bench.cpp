// The data store beside raw libsqlite3 on the same SQLite file: retrieve of
// 100,000 rows of a 30-column table, insert of 10,000 new rows and update of
// 10,000 modified rows (two items each) in one transaction each, and a find
// among 100,000 rows read. After the runs it prints the data store's time as
// a ratio of raw SQLite's, and the memory per retrieved row against the raw
// values' size. Given TAVREL_TEST_PG, the same beside raw libpq on a
// PostgreSQL database of its own (pg_*): the raw insert and update run one
// prepared statement per row, pipelined in one transaction, the raw retrieve
// reads in binary, and the raw find looks through a result already read, as
// the data store's find looks through its rows.
//
// Unless the command line says otherwise, each benchmark runs five times, in
// an order shuffled across all of them, and the ratios compare the medians:
// the machines this runs on are shared, and a burst of other work landing on
// one side of a pair would otherwise decide its ratio. Under callgrind
// (counting.hpp) only each benchmark's timed part is counted: run one at a
// time (--benchmark_filter=^store_modify$ --benchmark_min_time=0
// --benchmark_repetitions=1) for its instructions per round.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/counting.hpp"
#include "bench/pg_server.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"

namespace {

using namespace rt;
namespace fs = std::filesystem;

// A quick run (TAVREL_BENCH_QUICK, as CI runs it) reads and writes a hundredth.
const int retrieve_rows = std::getenv("TAVREL_BENCH_QUICK") ? 1'000 : 100'000;
// Must not exceed retrieve_rows: the modify benchmarks pick this many existing keys out of t30,
// and modified_keys throws when it reads fewer.
const int write_rows = std::getenv("TAVREL_BENCH_QUICK") ? 100 : 10'000;

// 30 columns: a text key, 9 texts, 10 whole numbers, 10 decimals.
std::string column_list() {
    // The order fixes the positions used everywhere below. Counted from 0, code is 0, t1 to t9 are
    // 1 to 9, n0 to n9 are 10 to 19 and d0 to d9 are 20 to 29, so item 11 is n1 and item 13 is n3.
    // SQLite's bind calls count from 1 and are one higher.
    std::string s = "code";
    for (int i = 1; i < 10; ++i) s += ",t" + std::to_string(i);
    for (int i = 0; i < 10; ++i) s += ",n" + std::to_string(i);
    for (int i = 0; i < 10; ++i) s += ",d" + std::to_string(i);
    return s;
}

// placeholders(3) gives "?,?,?"; the comma goes before every mark but the first.
std::string placeholders(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? ",?" : "?";
    return s;
}

// Holds two connections to one database file: `raw` for the plain SQLite side and `tx` for the
// data store. SQLite admits one writer at a time, so a transaction left open on one connection can
// block the other; that is why reads on tx are followed by a commit.
struct fixture {
    fs::path file;
    sqlite3* raw = nullptr;
    db::transaction tx;
    // Columns stand in the order of column_list(), since items are set and read by position. Its
    // update table is t30; insert_rows works on a copy pointed at w30.
    dw::dw_object def;

    fixture() {
        // The process id keeps two runs on one machine from sharing a file. A file left under the
        // same name is removed first, because CREATE TABLE would fail on it.
        file = fs::temp_directory_path() / ("dw_bench_" + std::to_string(::getpid()) + ".db");
        fs::remove(file);
        if (sqlite3_open(file.c_str(), &raw) != SQLITE_OK) throw std::runtime_error("open");
        std::string ddl = "CREATE TABLE t30 (code VARCHAR(12) PRIMARY KEY";
        for (int i = 1; i < 10; ++i) ddl += ", t" + std::to_string(i) + " VARCHAR(20)";
        for (int i = 0; i < 10; ++i) ddl += ", n" + std::to_string(i) + " INTEGER";
        for (int i = 0; i < 10; ++i) ddl += ", d" + std::to_string(i) + " DECIMAL(12,2)";
        exec(ddl + ")");
        // Creating a table from a select that yields no rows copies the columns but not the
        // primary key, so the unique index is added separately. With it an insert into w30 also
        // pays for keeping a key index.
        exec("CREATE TABLE w30 AS SELECT * FROM t30 WHERE 0");
        exec("CREATE UNIQUE INDEX w30_code ON w30(code)");
        exec("BEGIN");
        sqlite3_stmt* st =
            prepare("INSERT INTO t30 (" + column_list() + ") VALUES (" + placeholders(30) + ")");
        // The keys run from K0 to K<retrieve_rows - 1> in insertion order, and store_find relies
        // on the last one being read last. The surrounding transaction avoids a commit for every
        // row.
        for (int r = 0; r < retrieve_rows; ++r) bind_row(st, "K" + std::to_string(r), r), step_reset(st);
        sqlite3_finalize(st);
        exec("COMMIT");

        tx.dbms = "SQLITE";
        tx.database = file.string();
        if (tx.connect() != 0) throw std::runtime_error("connect: " + tx.sqlerrtext);
        def.name = "d_t30";
        def.select = "SELECT " + column_list() + " FROM t30";
        // code is the only column marked as key, matching the table's primary key.
        for (const auto& n : {std::string("code")}) {
            dw::column_def c;
            c.name = n, c.db_name = n, c.key = true, c.length = 12;
            def.columns.push_back(c);
        }
        auto add = [&](const std::string& n, value_type t) {
            dw::column_def c;
            c.name = n, c.db_name = n, c.type = t, c.length = 20, c.scale = 2;
            def.columns.push_back(c);
        };
        for (int i = 1; i < 10; ++i) add("t" + std::to_string(i), value_type::string);
        for (int i = 0; i < 10; ++i) add("n" + std::to_string(i), value_type::long_);
        for (int i = 0; i < 10; ++i) add("d" + std::to_string(i), value_type::decimal);
        def.update.table = "t30";
    }
    ~fixture() {
        // Both connections are closed before the file under them is removed.
        tx.disconnect();
        sqlite3_close(raw);
        fs::remove(file);
    }

    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            // The message belongs to SQLite, so it is copied before it is freed and the copy goes
            // into the exception.
            std::string e = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(sql + ": " + e);
        }
    }
    // The caller owns the statement and must finalize it; sqlite3_close refuses to close a
    // connection that still has statements open.
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(raw));
        return st;
    }
    // Fills the 30 parameters of an insert from the row number. For r = 1234, t1 is "text 257/1"
    // (1234 % 977 = 257), n3 is 12343 and d1 is 234 + 1/4 = 234.25. insert_rows, pg_raw_insert and
    // the PostgreSQL load repeat these formulas, so a change here has to be made there too.
    static void bind_row(sqlite3_stmt* st, const std::string& key, int r) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        for (int i = 1; i < 10; ++i) {
            std::string t = "text " + std::to_string(r % 977) + "/" + std::to_string(i);
            // SQLITE_TRANSIENT makes SQLite take its own copy: t is gone at the end of this pass,
            // well before the statement is stepped.
            sqlite3_bind_text(st, i + 1, t.c_str(), -1, SQLITE_TRANSIENT);
        }
        for (int i = 0; i < 10; ++i) sqlite3_bind_int64(st, 11 + i, r * 10 + i);
        for (int i = 0; i < 10; ++i) sqlite3_bind_double(st, 21 + i, (r % 1000) + i / 4.0);
    }
    void step_reset(sqlite3_stmt* st) {
        // An insert or update returns no rows, so anything but SQLITE_DONE is an error. The reset
        // makes the statement ready for the next row's bindings.
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(raw));
        sqlite3_reset(st);
    }
};

fixture& fx() {
    // Built on the first call and kept until the program ends. The benchmarks call fx() before
    // their loops, so loading the table never falls into a timed round.
    static fixture f;
    return f;
}

// Each round's timed part has its instructions counted (counting.hpp): on
// for the round, off while its clock is paused.
struct counted_round {
    counted_round() { bench::count_instructions(true); }
    ~counted_round() { bench::count_instructions(false); }
    // A copy would switch the counting off when destroyed, in the middle of a round.
    counted_round(const counted_round&) = delete;
    counted_round& operator=(const counted_round&) = delete;
};
void pause(benchmark::State& state) {
    // Counting stops before the clock is paused, and resume starts the clock before it counts
    // again, so the library's own pause and resume calls stay out of the instruction count.
    bench::count_instructions(false);
    state.PauseTiming();
}
void resume(benchmark::State& state) {
    state.ResumeTiming();
    bench::count_instructions(true);
}

// Raw values' size of one row: 8 bytes per number, the bytes of each text.
double raw_bytes_per_row = 0;
// Bytes per row as reported by the data store, set by store_retrieve. Zero means that benchmark
// has not run, and main then leaves out the memory line.
double store_bytes_per_row = 0;

void raw_retrieve(benchmark::State& state) {
    auto& f = fx();
    for (auto _ : state) {
        counted_round counted;
        // Preparing and finalizing belong to the timed round, just as store_retrieve sets up a new
        // data store in each of its rounds.
        sqlite3_stmt* st = f.prepare("SELECT " + column_list() + " FROM t30");
        std::size_t bytes = 0, rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < 30; ++i) {
                // The type is asked per value, not per column. SQLite stores a whole number in a
                // DECIMAL column as an integer, so d0, d4 and d8 (offsets 0, 1 and 2) arrive as
                // SQLITE_INTEGER and d1 (offset 0.25) as SQLITE_FLOAT. Both count 8 bytes.
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_TEXT:
                        bytes += std::size_t(sqlite3_column_bytes(st, i));
                        benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                        break;
                    case SQLITE_INTEGER:
                        bytes += 8;
                        benchmark::DoNotOptimize(sqlite3_column_int64(st, i));
                        break;
                    case SQLITE_FLOAT:
                        bytes += 8;
                        benchmark::DoNotOptimize(sqlite3_column_double(st, i));
                        break;
                    default:
                        break;
                }
            }
        }
        sqlite3_finalize(st);
        raw_bytes_per_row = double(bytes) / double(rows);
    }
}

void store_retrieve(benchmark::State& state) {
    auto& f = fx();
    for (auto _ : state) {
        counted_round counted;
        // The store is new in each round and is destroyed before `counted`, so allocating and
        // releasing the rows is part of what is measured.
        dw::datastore ds;
        ds.set_definition(f.def);
        ds.set_transaction(f.tx);
        long n = ds.retrieve();
        // SkipWithError marks the run as failed but does not leave the loop body; the rest of this
        // round still executes.
        if (n != retrieve_rows) state.SkipWithError("retrieve failed");
        store_bytes_per_row = double(ds.row_bytes()) / double(n);
        // Ends the read on tx, so that it does not stand in the way of writes on the raw
        // connection.
        if (f.tx.commit() != 0) state.SkipWithError(f.tx.sqlerrtext.c_str());
    }
}

// The database layer alone (rt::db cursor, items typed as the data store
// reads them), to show what of the data store's time is the engine's own.
void cursor_retrieve(benchmark::State& state) {
    auto& f = fx();
    // One field serves all the reads, so the loop does not construct one for each item.
    db::field item;
    for (auto _ : state) {
        counted_round counted;
        auto cur = f.tx.open_cursor("SELECT " + column_list() + " FROM t30");
        long rows = 0;
        // A cursor that failed to open leaves rows at 0, which the check after the loop reports.
        while (cur && cur->fetch()) {
            ++rows;
            for (std::size_t i = 0; i < 30; ++i) {
                cur->read(i, item);
                benchmark::DoNotOptimize(item);
            }
        }
        if (rows != retrieve_rows) state.SkipWithError("cursor failed");
        // The cursor is let go before the commit: in SQLite a statement still reading keeps its
        // read lock past the commit.
        cur.reset();
        if (f.tx.commit() != 0) state.SkipWithError(f.tx.sqlerrtext.c_str());
    }
}

// Times a whole save: begin, prepare, write_rows inserts, finalize and commit. Only the clearing
// of the table lies outside the clock.
void raw_insert(benchmark::State& state) {
    auto& f = fx();
    for (auto _ : state) {
        counted_round counted;
        f.exec("BEGIN");
        sqlite3_stmt* st =
            f.prepare("INSERT INTO w30 (" + column_list() + ") VALUES (" + placeholders(30) + ")");
        for (int r = 0; r < write_rows; ++r)
            fixture::bind_row(st, "W" + std::to_string(r), r), f.step_reset(st);
        sqlite3_finalize(st);
        f.exec("COMMIT");
        pause(state);
        // The next round inserts the same keys W0, W1 and so on, which the unique index on w30
        // would refuse if the rows were still there.
        f.exec("DELETE FROM w30");
        // The clock has to be running again when the body ends, since the library stops it itself
        // after the last round.
        resume(state);
    }
}

// 10,000 rows typed into a data store over `table` and saved on tx (the save
// is what is timed), then taken out again by `empty`.
void insert_rows(benchmark::State& state, db::transaction& tx, const dw::dw_object& table_def,
                 const std::function<void()>& empty) {
    // A copy, so that the shared definition keeps t30 as its update table for the modify
    // benchmarks.
    dw::dw_object def = table_def;
    def.update.table = "w30";
    for (auto _ : state) {
        counted_round counted;
        // counted_round has just switched the counting on; this switches it off again, with the
        // clock, while the rows are typed in.
        pause(state);
        dw::datastore ds;
        ds.set_definition(def);
        ds.set_transaction(tx);
        for (int r = 0; r < write_rows; ++r) {
            long row = ds.insert_row(0);
            // Rows go by the number insert_row returned, items by their position from 0. The
            // values are those of bind_row, so both sides write the same data.
            ds.set_item(row, 0, value("W" + std::to_string(r)));
            for (int i = 1; i < 10; ++i)
                ds.set_item(row, i, value("text " + std::to_string(r % 977) + "/" + std::to_string(i)));
            for (int i = 0; i < 10; ++i) ds.set_item(row, 10 + i, value(r * 10 + i));
            for (int i = 0; i < 10; ++i)
                ds.set_item(row, 20 + i, value(decimal::from_double((r % 1000) + i / 4.0)));
        }
        resume(state);
        // update() returns 1 on success. The commit is timed with it, as the raw side's COMMIT is.
        if (ds.update() != 1) state.SkipWithError(ds.last_error().c_str());
        if (tx.commit() != 0) state.SkipWithError(tx.sqlerrtext.c_str());
        pause(state);
        // Must come after the commit. The callers clear w30 over the raw connection, which would
        // meet tx's write lock in SQLite and would not see the uncommitted rows in PostgreSQL.
        empty();
        resume(state);
    }
}

// The rows the modify benchmarks change: the first 10,000 keys in key order,
// as a data store retrieves them.
void modified_rows(dw::datastore& ds, db::transaction& tx, const dw::dw_object& def) {
    ds.set_definition(def);
    ds.set_transaction(tx);
    // The ORDER BY only decides which keys are chosen; keys compare as text, so K10 comes before
    // K2. The outer select states no order of its own, which is why modified_keys takes the order
    // from a data store set up the same way. Nothing is read here; the caller retrieves.
    ds.add_condition("code IN (SELECT code FROM t30 ORDER BY code LIMIT ?)", {value(write_rows)});
}

// Their keys in the data store's order, so that the raw modify writes the
// same rows with the same values.
std::vector<std::string> modified_keys(db::transaction& tx, const dw::dw_object& def) {
    dw::datastore ds;
    modified_rows(ds, tx, def);
    if (ds.retrieve() != write_rows) throw std::runtime_error("the rows to modify cannot be read");
    // Ends the read before raw_modify starts writing t30 on the other connection.
    if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    std::vector<std::string> keys;
    // The data store numbers rows from 1 and items from 0, so row r ends up in keys[r - 1].
    for (long r = 1; r <= write_rows; ++r) keys.push_back(ds.get_item(r, 0).string_or());
    return keys;
}

// Row r's new values in round `round`: n1 and t2.
std::int64_t modified_number(long r, long round) {
    // Within a run the value moves by one each round: row 1 gets 1002 in round 1001 and 1003 in
    // round 1002, so a round does not repeat the one before it.
    return r + round;
}
std::string modified_text(long round) {
    return "changed " + std::to_string(round);
}

// Two items changed in each of 10,000 retrieved rows and saved on tx (the
// save is what is timed).
void modify_rows(benchmark::State& state, db::transaction& tx, const dw::dw_object& def) {
    dw::datastore ds;
    modified_rows(ds, tx, def);
    long round = 1000;
    for (auto _ : state) {
        counted_round counted;
        ++round;
        pause(state);
        // Each round reads the rows afresh outside the clock, so the changes are made against what
        // the table now holds.
        if (ds.retrieve() != write_rows) state.SkipWithError("retrieve failed");
        if (tx.commit() != 0) state.SkipWithError(tx.sqlerrtext.c_str());
        for (long r = 1; r <= write_rows; ++r) {
            // Item 11 is n1 and item 2 is t2, the two columns the raw updates set.
            ds.set_item(r, 11, value(modified_number(r, round)));
            ds.set_item(r, 2, value(modified_text(round)));
        }
        resume(state);
        if (ds.update() != 1) state.SkipWithError(ds.last_error().c_str());
        if (tx.commit() != 0) state.SkipWithError(tx.sqlerrtext.c_str());
    }
}

void store_insert(benchmark::State& state) {
    auto& f = fx();
    insert_rows(state, f.tx, f.def, [&] { f.exec("DELETE FROM w30"); });
}

void raw_modify(benchmark::State& state) {
    auto& f = fx();
    // Static because the library may call this function several times, for repetitions and for
    // finding an iteration count; the keys are read once, before any timed round.
    static const std::vector<std::string> keys = modified_keys(f.tx, f.def);
    long round = 1000;
    for (auto _ : state) {
        counted_round counted;
        ++round;
        f.exec("BEGIN");
        // The changes stay in t30 after the run. The other benchmarks can bear that: the finds
        // look for n3 and the retrieves check only the number of rows.
        sqlite3_stmt* st = f.prepare("UPDATE t30 SET n1 = ?, t2 = ? WHERE code = ?");
        const std::string t = modified_text(round);
        for (long r = 1; r <= write_rows; ++r) {
            const std::string& key = keys[std::size_t(r - 1)];
            sqlite3_bind_int64(st, 1, modified_number(r, round));
            // SQLITE_STATIC saves the copy. It is allowed here because t and the keys stay
            // unchanged until the statement has been stepped, unlike the short-lived texts in
            // bind_row.
            sqlite3_bind_text(st, 2, t.c_str(), int(t.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 3, key.c_str(), int(key.size()), SQLITE_STATIC);
            f.step_reset(st);
            // An update that matches no row still ends in SQLITE_DONE, so only the change count
            // shows a missing key.
            if (sqlite3_changes(f.raw) != 1) throw std::runtime_error("raw update found no row");
        }
        sqlite3_finalize(st);
        f.exec("COMMIT");
    }
}

void store_modify(benchmark::State& state) {
    auto& f = fx();
    modify_rows(state, f.tx, f.def);
}

void raw_find(benchmark::State& state) {
    auto& f = fx();
    // n3 has no index, so SQLite scans the table. The statement is prepared once, outside the
    // rounds, and only bind, step and reset are timed.
    sqlite3_stmt* st = f.prepare("SELECT code FROM t30 WHERE n3 = ? LIMIT 1");
    for (auto _ : state) {
        counted_round counted;
        // n3 is row * 10 + 3, hence unique. With 100,000 rows the last one holds 99,999 * 10 + 3 =
        // 999,993, so the scan passes every other row first.
        sqlite3_bind_int64(st, 1, std::int64_t(retrieve_rows - 1) * 10 + 3);  // the last row
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("raw find found nothing");
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        // Needed in every round: a statement stopped on a row cannot be bound again, and it would
        // keep its read open.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void store_find(benchmark::State& state) {
    auto& f = fx();
    // Kept across calls, so the rows are read once and outside the clock; a row count of 0 tells
    // that they have not been read. Being created after the fixture, it is also destroyed before
    // it.
    static dw::datastore ds;
    if (ds.row_count() == 0) {
        ds.set_definition(f.def);
        ds.set_transaction(f.tx);
        ds.retrieve();
        if (f.tx.commit() != 0) state.SkipWithError(f.tx.sqlerrtext.c_str());
    }
    const value wanted(std::int64_t(retrieve_rows - 1) * 10 + 3);
    for (auto _ : state) {
        counted_round counted;
        long row = ds.find([&](const dw::row_view& r) { return r.get(13) == wanted; }, 1, ds.row_count());
        // The select has no ORDER BY; SQLite scans t30 in the order the rows were inserted, so the
        // match has to be the last row.
        if (row != retrieve_rows) state.SkipWithError("find found the wrong row");
        benchmark::DoNotOptimize(row);
    }
}

// The function names become the benchmark names, and main pairs them as raw_ and store_ plus
// retrieve, insert, modify or find. A renamed function drops out of the ratios without an error.
BENCHMARK(raw_retrieve)->Unit(benchmark::kMillisecond);
BENCHMARK(store_retrieve)->Unit(benchmark::kMillisecond);
BENCHMARK(cursor_retrieve)->Unit(benchmark::kMillisecond);
BENCHMARK(raw_insert)->Unit(benchmark::kMillisecond);
BENCHMARK(store_insert)->Unit(benchmark::kMillisecond);
BENCHMARK(raw_modify)->Unit(benchmark::kMillisecond);
BENCHMARK(store_modify)->Unit(benchmark::kMillisecond);
BENCHMARK(raw_find)->Unit(benchmark::kMillisecond);
BENCHMARK(store_find)->Unit(benchmark::kMillisecond);

// --- PostgreSQL ---------------------------------------------------------------

struct pg_fixture {
    bench::pg_server server = bench::test_server();
    std::string dbname = "dw_bench_" + std::to_string(::getpid());
    PGconn* raw = nullptr;
    db::transaction tx;
    dw::dw_object def;

    pg_fixture() {
        // Databases are created and dropped over a connection to another database, since
        // PostgreSQL does not drop the one a session is connected to.
        PGconn* admin = server.connect_raw("postgres");
        exec(admin, "DROP DATABASE IF EXISTS " + dbname);
        exec(admin, "CREATE DATABASE " + dbname);
        PQfinish(admin);
        raw = server.connect_raw(dbname);
        std::string ddl = "CREATE TABLE t30 (code VARCHAR(12) PRIMARY KEY";
        for (int i = 1; i < 10; ++i) ddl += ", t" + std::to_string(i) + " VARCHAR(20)";
        for (int i = 0; i < 10; ++i) ddl += ", n" + std::to_string(i) + " INTEGER";
        for (int i = 0; i < 10; ++i) ddl += ", d" + std::to_string(i) + " DECIMAL(12,2)";
        exec(raw, ddl + ")");
        // LIKE copies the columns but not the primary key's index, so the unique index is created
        // on its own, as in the SQLite fixture.
        exec(raw, "CREATE TABLE w30 (LIKE t30)");
        exec(raw, "CREATE UNIQUE INDEX w30_code ON w30(code)");
        // The server computes the same rows as bind_row: r = 1234 gives 'K1234', 'text 257/1', n3
        // = 12343 and d1 = 234.25. Dividing by 4.0 rather than 4 keeps the quarters.
        std::string values = "'K' || r";
        for (int i = 1; i < 10; ++i) values += ", 'text ' || (r % 977) || '/" + std::to_string(i) + "'";
        for (int i = 0; i < 10; ++i) values += ", r * 10 + " + std::to_string(i);
        for (int i = 0; i < 10; ++i) values += ", (r % 1000) + " + std::to_string(i) + " / 4.0";
        exec(raw, "INSERT INTO t30 (" + column_list() + ") SELECT " + values + " FROM generate_series(0, " +
                      std::to_string(retrieve_rows - 1) + ") AS g(r)");
        // Gives the planner statistics right after the load, without waiting for the server to
        // gather them in the background.
        exec(raw, "ANALYZE");
        server.apply(tx, dbname);
        if (tx.connect() != 0) throw std::runtime_error("connect: " + tx.sqlerrtext);
        // Both databases share one definition. This also builds the SQLite fixture if no benchmark
        // has done so yet.
        def = fx().def;
    }
    ~pg_fixture() {
        // Both sessions are closed first, as PostgreSQL will not drop a database in use; FORCE
        // ends any session still connected.
        tx.disconnect();
        PQfinish(raw);
        if (PGconn* admin = server.connect_raw("postgres")) {
            exec(admin, "DROP DATABASE IF EXISTS " + dbname + " WITH (FORCE)");
            PQfinish(admin);
        }
    }

    static void exec(PGconn* c, const std::string& sql) {
        PGresult* r = PQexec(c, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        // The message lies inside the result, so it is copied before PQclear frees it.
        const std::string why = ok ? "" : PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw std::runtime_error(sql.substr(0, 60) + ": " + why);
    }
    void prepare(const char* name, const std::string& sql) {
        // No parameter types are given, so the server infers them from the columns and the values
        // can be sent as text. The name lasts as long as the connection, and preparing it a second
        // time is an error, hence the static flags in the callers.
        PGresult* r = PQprepare(raw, name, sql.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok) throw std::runtime_error(PQerrorMessage(raw));
    }
    // Runs the prepared statement `name` for `rows` rows (bench::run_pipelined);
    // values_of(r, texts) gives row r's values as texts.
    template <class F>
    void pipelined(const char* name, long rows, F values_of) {
        std::vector<std::string> texts;
        std::vector<const char*> values;
        bench::run_pipelined(raw, name, rows, [&](long r) {
            texts.clear();
            values_of(r, texts);
            values.clear();
            // The pointers are taken only once all of the row's texts are in place, because a
            // growing vector moves its strings. The span stays valid until the next row's call,
            // which reuses both vectors.
            for (const auto& t : texts) values.push_back(t.c_str());
            return std::span<const char* const>(values);
        });
    }
};

pg_fixture& pg() {
    // Built on first use. The pg_ benchmarks are registered only when a server is given, so
    // without one this is never constructed.
    static pg_fixture f;
    return f;
}

std::uint32_t be32(const char* p) {
    // Binary results carry integers with the highest byte first: 00 00 04 D2 is 1234. The bytes
    // are read as unsigned, since a signed D2 would spread its sign over the upper bits.
    auto u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | u[3];
}

void pg_raw_retrieve(benchmark::State& state) {
    auto& f = pg();
    const std::string sql = "SELECT " + column_list() + " FROM t30";
    for (auto _ : state) {
        counted_round counted;
        // The last argument asks for binary results. A failed query has no rows, so the count
        // check below catches it.
        PGresult* r = PQexecParams(f.raw, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1);
        const int rows = PQntuples(r);
        for (int row = 0; row < rows; ++row)
            for (int i = 0; i < 30; ++i) {
                const char* v = PQgetvalue(r, row, i);
                // Columns 10 to 19 are the INTEGER ones, four bytes each; for texts and decimals
                // only the pointer is fetched.
                if (i >= 10 && i < 20)
                    benchmark::DoNotOptimize(be32(v));
                else
                    benchmark::DoNotOptimize(v);
            }
        PQclear(r);
        if (rows != retrieve_rows) state.SkipWithError("raw retrieve failed");
    }
}

// Leaves store_bytes_per_row alone, so the memory line compares the SQLite runs only.
void pg_store_retrieve(benchmark::State& state) {
    auto& f = pg();
    for (auto _ : state) {
        counted_round counted;
        dw::datastore ds;
        ds.set_definition(f.def);
        ds.set_transaction(f.tx);
        if (ds.retrieve() != retrieve_rows) state.SkipWithError("retrieve failed");
        if (f.tx.commit() != 0) state.SkipWithError(f.tx.sqlerrtext.c_str());
    }
}

// The rows of insert_rows by libpq's prepared insert, pipelined in one
// transaction, values as text.
void pg_raw_insert(benchmark::State& state) {
    auto& f = pg();
    std::string marks;
    // Builds "$1,$2,...,$30", PostgreSQL's numbered form of the parameter marks.
    for (int i = 1; i <= 30; ++i) marks += (i > 1 ? ",$" : "$") + std::to_string(i);
    static bool prepared = false;
    // exchange returns the old flag and sets it, so only the first of the library's calls prepares
    // the statement.
    if (!std::exchange(prepared, true))
        f.prepare("ins", "INSERT INTO w30 (" + column_list() + ") VALUES (" + marks + ")");
    for (auto _ : state) {
        counted_round counted;
        f.pipelined("ins", write_rows, [](long r, std::vector<std::string>& texts) {
            texts.push_back("W" + std::to_string(r));
            for (int i = 1; i < 10; ++i)
                texts.push_back("text " + std::to_string(r % 977) + "/" + std::to_string(i));
            for (int i = 0; i < 10; ++i) texts.push_back(std::to_string(r * 10 + i));
            for (int i = 0; i < 10; ++i)
                texts.push_back(decimal::from_double(double(r % 1000) + i / 4.0).to_string());
        });
        pause(state);
        // Clears the table outside the clock; the unique index would refuse the same keys in the
        // next round.
        pg_fixture::exec(f.raw, "DELETE FROM w30");
        resume(state);
    }
}

void pg_store_insert(benchmark::State& state) {
    auto& f = pg();
    insert_rows(state, f.tx, f.def, [&] { pg_fixture::exec(f.raw, "DELETE FROM w30"); });
}

// The rows and values of modify_rows by libpq's prepared update, pipelined
// in one transaction.
void pg_raw_modify(benchmark::State& state) {
    auto& f = pg();
    static bool prepared = false;
    if (!std::exchange(prepared, true)) f.prepare("upd", "UPDATE t30 SET n1 = $1, t2 = $2 WHERE code = $3");
    static const std::vector<std::string> keys = modified_keys(f.tx, f.def);
    long round = 1000;
    for (auto _ : state) {
        counted_round counted;
        ++round;
        const std::string t = modified_text(round);
        f.pipelined("upd", write_rows, [&](long r, std::vector<std::string>& texts) {
            // pipelined counts rows from 0 and modified_number from 1, so r = 0 writes row 1's
            // values under keys[0], as raw_modify does.
            texts.push_back(std::to_string(modified_number(r + 1, round)));
            texts.push_back(t);
            texts.push_back(keys[std::size_t(r)]);
        });
    }
}

void pg_store_modify(benchmark::State& state) {
    auto& f = pg();
    modify_rows(state, f.tx, f.def);
}

// A find among rows already read, as the data store's: the last row's n3
// looked for in a result of every row read in binary.
void pg_raw_find(benchmark::State& state) {
    auto& f = pg();
    // An updated row moves to a new place in a PostgreSQL table, so after a modify benchmark an
    // unordered read could end on another row. The ORDER BY settles which row is last, here and in
    // pg_store_find.
    const std::string sql = "SELECT " + column_list() + " FROM t30 ORDER BY code";
    // Read once and kept for later calls; the rounds time only the search through it.
    static PGresult* rows = PQexecParams(f.raw, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1);
    const int n = PQntuples(rows);
    const std::uint32_t wanted =
        std::uint32_t(PQgetlength(rows, n - 1, 13) == 4 ? be32(PQgetvalue(rows, n - 1, 13)) : 0);
    for (auto _ : state) {
        counted_round counted;
        int found = -1;
        for (int r = 0; r < n && found < 0; ++r)
            if (!PQgetisnull(rows, r, 13) && be32(PQgetvalue(rows, r, 13)) == wanted) found = r;
        if (found != n - 1) state.SkipWithError("raw find found the wrong row");
        benchmark::DoNotOptimize(found);
    }
}

// The data store's find among the same rows read from PostgreSQL.
void pg_store_find(benchmark::State& state) {
    auto& f = pg();
    static dw::datastore ds;
    if (ds.row_count() == 0) {
        ds.set_definition(f.def);
        ds.set_transaction(f.tx);
        // Replaces the definition's select to add the order, so that this store's last row is the
        // one pg_raw_find looks for.
        ds.set_sql_select(f.def.select + " ORDER BY code");
        ds.retrieve();
        if (f.tx.commit() != 0) state.SkipWithError(f.tx.sqlerrtext.c_str());
    }
    const long n = ds.row_count();
    // Taken from the last row itself. n3 is unique, so the find has to pass all the rows before
    // it.
    const value wanted = ds.get_item(n, 13);
    for (auto _ : state) {
        counted_round counted;
        long row = ds.find([&](const dw::row_view& r) { return r.get(13) == wanted; }, 1, n);
        if (row != n) state.SkipWithError("find found the wrong row");
        benchmark::DoNotOptimize(row);
    }
}

// Keeps each benchmark's time per iteration for the ratios: the median of
// its repetitions, or its one run when it ran once.
class ratio_reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class still prints the usual console table; this override only collects times
        // besides.
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            // A run without iterations has no time per iteration, and the division below would not
            // give a usable number.
            if (r.iterations <= 0) continue;
            double t = r.real_accumulated_time / double(r.iterations);
            // run_name leaves out the aggregate's suffix, so a median and its single runs share
            // one key. Other aggregates, such as the mean, are passed over.
            std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[name] = t;
            else if (r.run_type == Run::RT_Iteration)
                singles[name] = t;
        }
    }
    std::map<std::string, double> seconds() const {
        // Starts from the single runs and lets a median replace its entry. With one repetition
        // there is no median, and the single time stands.
        auto all = singles;
        for (const auto& [name, t] : medians) all[name] = t;
        return all;
    }

  private:
    std::map<std::string, double> medians, singles;
};

bool has_flag(int argc, char** argv, std::string_view flag) {
    // Compares only the beginning, so "--benchmark_repetitions=3" matches the bare flag name. The
    // program name at index 0 is skipped.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with(flag)) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    // args holds bare pointers into these strings, so they are named variables that live until
    // main ends.
    std::string repetitions =
        std::getenv("TAVREL_BENCH_QUICK") ? "--benchmark_repetitions=1" : "--benchmark_repetitions=5";
    std::string quick_time = "--benchmark_min_time=0";
    if (std::getenv("TAVREL_BENCH_QUICK") && !has_flag(argc, argv, "--benchmark_min_time"))
        args.push_back(quick_time.data());
    std::string shuffled = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_display_aggregates_only=true";
    // Shuffling and the aggregates-only display are added only along with the default repetitions;
    // a command line that sets its own repetitions keeps the library's defaults for both.
    if (!has_flag(argc, argv, "--benchmark_repetitions")) {
        args.push_back(repetitions.data());
        if (!has_flag(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(shuffled.data());
        if (!has_flag(argc, argv, "--benchmark_display_aggregates_only")) args.push_back(aggregates.data());
    }
    // Counted before the closing null pointer is added, since argc does not include it.
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    // Registered at run time, before the benchmarks are run, because only now is it known whether
    // a server was given.
    if (bench::test_server().given()) {
        using body = void (*)(benchmark::State&);
        const std::pair<const char*, body> pg_benchmarks[] = {
            {"pg_raw_retrieve", pg_raw_retrieve}, {"pg_store_retrieve", pg_store_retrieve},
            {"pg_raw_insert", pg_raw_insert},     {"pg_store_insert", pg_store_insert},
            {"pg_raw_modify", pg_raw_modify},     {"pg_store_modify", pg_store_modify},
            {"pg_raw_find", pg_raw_find},         {"pg_store_find", pg_store_find}};
        for (const auto& [name, fn] : pg_benchmarks)
            benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
    }
    ratio_reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const auto seconds = rep.seconds();
    std::printf("\ndata store / raw SQLite (goal: at most 1.0)\n");
    for (const char* what : {"retrieve", "insert", "modify", "find"}) {
        auto raw = seconds.find(std::string("raw_") + what);
        auto store = seconds.find(std::string("store_") + what);
        // A filter on the command line can leave out either half of a pair; such a pair is
        // skipped.
        if (raw == seconds.end() || store == seconds.end()) continue;
        // The times are in seconds, hence the factor 1e3. A data store at 45 ms against 50 ms raw
        // prints 0.90, so below 1 the data store is the faster one.
        std::printf("  %-9s %.2f  (%.2f ms against %.2f ms)\n", what, store->second / raw->second,
                    store->second * 1e3, raw->second * 1e3);
    }
    if (seconds.count("pg_raw_retrieve")) {
        std::printf("data store / raw libpq on PostgreSQL\n");
        for (const char* what : {"retrieve", "insert", "modify", "find"}) {
            auto raw = seconds.find(std::string("pg_raw_") + what);
            auto store = seconds.find(std::string("pg_store_") + what);
            if (raw == seconds.end() || store == seconds.end()) continue;
            std::printf("  %-9s %.2f  (%.2f ms against %.2f ms)\n", what, store->second / raw->second,
                        store->second * 1e3, raw->second * 1e3);
        }
    }
    if (auto c = seconds.find("cursor_retrieve"), r = seconds.find("raw_retrieve");
        c != seconds.end() && r != seconds.end())
        std::printf("  (of retrieve, the rt::db cursor alone takes %.2f of raw SQLite's time)\n",
                    c->second / r->second);
    // Both are above zero only when both SQLite retrieves ran, which also keeps the ratio from
    // dividing by zero.
    if (raw_bytes_per_row > 0 && store_bytes_per_row > 0)
        std::printf(
            "memory per retrieved row: %.0f bytes against %.0f bytes of raw values: %.2f (goal: at most "
            "1.25)\n",
            store_bytes_per_row, raw_bytes_per_row, store_bytes_per_row / raw_bytes_per_row);
    benchmark::Shutdown();
    return 0;
}
