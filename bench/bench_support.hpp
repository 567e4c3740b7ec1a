// What the small-against-large benches share: the databases they fill, on
// SQLite and, when TAVREL_TEST_PG names a PostgreSQL server (the tests'
// scripts/pg-test-server start prints it), on PostgreSQL too; the stock of
// many stores they run against; and the alternating timed rounds whose
// medians, peak memory and ratios they print. The machines these run on are
// shared, so every bench alternates its two cases and compares medians the
// same way. TAVREL_BENCH_ENGINE=sqlite or =postgresql runs one engine only.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/counting.hpp"
#include "bench/pg_server.hpp"
#include "modules/base/dw/dw_columns.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"
#include "schema/exchange.hpp"
#include "schema/schema.hpp"

namespace bench {

namespace fs = std::filesystem;
using rt::value;

enum class engine { sqlite, postgresql };

// The engine of the pass running now (see guarded()).
inline engine current_engine = engine::sqlite;

inline const char* engine_name(engine e) {
    return e == engine::sqlite ? "SQLite" : "PostgreSQL";
}

// A quick run (TAVREL_BENCH_QUICK set, as CI runs every bench): each bench
// at a small size and for one round, so that it shows it runs and prints
// its figures; the figures of a quick run measure nothing.
inline bool quick() {
    static const bool q = std::getenv("TAVREL_BENCH_QUICK") != nullptr;
    return q;
}
// n rows in a full run; a hundredth of them, at least `least`, in a quick one.
inline long sized(long n, long least = 10) {
    return quick() ? std::max(least, n / 100) : n;
}
// n rounds in a full run, one in a quick one.
inline int rounds(int n) {
    return quick() ? 1 : n;
}

inline void run(rt::db::transaction& tx, const std::string& sql, std::initializer_list<value> params = {}) {
    if (tx.execute(sql, params) != 0) throw std::runtime_error(tx.sqlerrtext);
}

// Rows made in SQL: n runs from 0 below the first parameter.
inline const std::string numbers =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ";

// A path in the temporary folder, of this process alone, with nothing there.
inline fs::path temp_file(const std::string& prefix, const std::string& name) {
    fs::path p = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" + name + ".db");
    fs::remove(p);
    return p;
}

// What the benches' filling SQL takes from SQLite, for their databases on
// PostgreSQL: printf() of whole numbers ("%d", "%05d") and strftime('%Y%m%d',
// day, '+n days').
inline const char* const sqlite_functions[] = {
    R"(CREATE FUNCTION printf(f text, VARIADIC a bigint[]) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE out text := ''; rest text := f; p int; k int := 1; j int; w int; z bool; s text;
BEGIN
  LOOP
    p := position('%' in rest);
    EXIT WHEN p = 0;
    out := out || left(rest, p - 1);
    rest := substr(rest, p + 1);
    z := left(rest, 1) = '0';
    j := 1;
    WHILE substr(rest, j, 1) BETWEEN '0' AND '9' LOOP j := j + 1; END LOOP;
    w := CASE WHEN j > 1 THEN left(rest, j - 1)::int ELSE 0 END;
    s := a[k]::text;
    k := k + 1;
    IF length(s) < w THEN s := repeat(CASE WHEN z THEN '0' ELSE ' ' END, w - length(s)) || s; END IF;
    out := out || s;
    rest := substr(rest, j + 1);
  END LOOP;
  RETURN out || rest;
END $f$)",
    R"(CREATE FUNCTION strftime(f text, d text, m text) RETURNS text LANGUAGE sql IMMUTABLE AS
$f$ SELECT to_char(d::date + split_part(m, ' ', 1)::int, 'YYYYMMDD') $f$)",
};

// A database of this process alone on the current engine, removed at the
// end: an SQLite file in the temporary folder, or a database of its own on
// the PostgreSQL server.
struct database {
    engine kind = current_engine;
    fs::path file;       // SQLite
    std::string dbname;  // PostgreSQL
    pg_server server;

    database(const std::string& prefix, const std::string& name) {
        if (kind == engine::sqlite) {
            file = temp_file(prefix, name);
            std::string error;
            if (!rt::db::transaction::create_sqlite_database(file.string(), error))
                throw std::runtime_error(error);
            return;
        }
        server = test_server();
        dbname = "bench_" + std::to_string(::getpid()) + "_";
        for (char c : prefix + name)
            dbname += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c
                      : c >= 'A' && c <= 'Z'                           ? char(c + 32)
                                                                       : '_';
        dbname = dbname.substr(0, 63);
        admin([&](rt::db::transaction& a) {
            run(a, "DROP DATABASE IF EXISTS " + dbname);
            run(a, "CREATE DATABASE " + dbname);
        });
        rt::db::transaction tx;
        connect(tx, true);
        for (const char* f : sqlite_functions) run(tx, f);
    }
    ~database() {
        if (kind == engine::sqlite) {
            std::error_code ec;
            fs::remove(file, ec);
            return;
        }
        try {
            admin([&](rt::db::transaction& a) {
                run(a, "DROP DATABASE IF EXISTS " + dbname + " WITH (FORCE)");
            });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    database(const database&) = delete;
    database& operator=(const database&) = delete;

    void apply(rt::db::transaction& tx) const {
        if (kind == engine::sqlite) {
            tx.dbms = "SQLITE";
            tx.database = file.string();
        } else {
            server.apply(tx, dbname);
        }
    }
    void connect(rt::db::transaction& tx, bool autocommit = false) const {
        apply(tx);
        tx.autocommit = autocommit;
        if (tx.connect() != 0) throw std::runtime_error("connect: " + tx.sqlerrtext);
    }
    // After a fill on PostgreSQL: fresh statistics for the planner, and the
    // rows just written vacuumed and frozen, so that no timed round pays for
    // what follows a load once (marking every row's transaction as settled
    // on first reading it), nor meets the autovacuum the load would set off.
    // (SQLite plans from its indexes alone unless asked to analyze.)
    void analyze(rt::db::transaction& tx) const {
        if (kind != engine::postgresql) return;
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        if (tx.set_autocommit(true) != 0) throw std::runtime_error(tx.sqlerrtext);
        run(tx, "VACUUM (FREEZE, ANALYZE)");
        if (tx.set_autocommit(false) != 0) throw std::runtime_error(tx.sqlerrtext);
    }

  private:
    void admin(const std::function<void(rt::db::transaction&)>& f) const {
        rt::db::transaction a;
        server.apply(a, "postgres");
        a.autocommit = true;
        if (a.connect() != 0) throw std::runtime_error("PostgreSQL server: " + a.sqlerrtext);
        f(a);
    }
};

// `tx` connected outside autocommit to `db`, which gets `tables`.
inline void create_database(rt::db::transaction& tx, const database& db,
                            const std::vector<std::string>& tables) {
    db.connect(tx);
    if (schema::create_tables(tx, tables) != 0) throw std::runtime_error(tx.sqlerrtext);
}

// The one number a counting query returns.
inline long count(rt::db::transaction& tx, const std::string& sql) {
    std::vector<value> result;
    if (tx.select_into(sql, {}, result) != 0) throw std::runtime_error(tx.sqlerrtext);
    return result[0].long_or(0);
}

// The goods rows' columns after code, ckdm and barcode, and their values in
// SQL: each bench fills what its program reads.
struct goods_columns {
    std::string names;
    std::string values;
};

// A stock of `stores` stores (S001 on) keeping `barcodes` goods each
// (6900001 on), a goods row and `colours` colour rows per store and goods,
// their numbers `code_prefix` and a count; committed. Returns the rows of
// kc_spxx and kc_spmc together.
inline long fill_stock(rt::db::transaction& tx, long stores, long barcodes, long colours,
                       const std::string& code_prefix, const goods_columns& goods) {
    const std::string code = "printf('" + code_prefix + "%06d', i + 1)";
    run(tx,
        numbers + "INSERT INTO kc_spxx (code, ckdm, barcode, " + goods.names + ") SELECT " + code +
            ", printf('S%03d', i / ? + 1), printf('69%05d', i % ? + 1), " + goods.values + " FROM n",
        {stores * barcodes, barcodes, barcodes});
    run(tx,
        numbers + "INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01, xh02, xh03, xh04, xh05) SELECT " +
            code +
            ", printf('S%03d', i / ? + 1), printf('69%05d', i / ? % ? + 1), '色' || (i % ?), 100, 100, "
            "100, 100, 100 FROM n",
        {stores * barcodes * colours, barcodes * colours, colours, barcodes, colours});
    if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    return count(tx, "SELECT (SELECT COUNT(*) FROM kc_spxx) + (SELECT COUNT(*) FROM kc_spmc)");
}

// What a bench's stock holds besides the goods and their colour rows: the
// file's name prefix, the bench's own (empty) tables, and the goods rows'
// numbers and columns (see fill_stock).
struct stock_kind {
    std::string prefix;
    std::vector<std::string> tables;
    std::string code_prefix;
    goods_columns goods;
};

// A stock of many stores in a database of its own, removed at the end:
// the save and import benches run against a small one and a large one.
struct stock_file {
    database db;
    rt::db::transaction tx;
    long rows = 0;

    // `stores` stores keeping `barcodes` goods each, with `colours` colour
    // rows per store and goods.
    stock_file(const stock_kind& kind, const std::string& name, long stores, long barcodes, long colours)
        : db(kind.prefix, name) {
        std::vector<std::string> tables = {"kc_spxx", "kc_spmc"};
        tables.insert(tables.end(), kind.tables.begin(), kind.tables.end());
        create_database(tx, db, tables);
        rows = fill_stock(tx, stores, barcodes, colours, kind.code_prefix, kind.goods);
        db.analyze(tx);
    }
    ~stock_file() { tx.disconnect(); }
    stock_file(const stock_file&) = delete;
    stock_file& operator=(const stock_file&) = delete;
};

// A head office of 10 stores keeping 1,000 goods each, and `lines` sales
// lines of those stores (xs_xsmx), for the sales merges.
struct sales_head_office {
    stock_kind kind;
    stock_file stock;
    sales_head_office(const std::string& prefix, const std::string& name, long lines)
        : kind{prefix,
               {"xs_xsmx", "kc_import"},
               "00000000",
               {"sphh, name, unit, nsprice, qcsl, bqxs, kcsl", "'SP', '商品', '件', 99, 500, 0, 500"}},
          stock(kind, name, 10, 1000, 1) {
        run(stock.tx,
            numbers +
                "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) SELECT printf('H%09d', i), "
                "printf('S%03d', i % 10 + 1), '零售', '20260101', printf('69%05d', i % 1000 + 1), 1 FROM n",
            {lines});
        if (stock.tx.commit() != 0) throw std::runtime_error(stock.tx.sqlerrtext);
        stock.db.analyze(stock.tx);
    }
};

// An exchange file of this process alone, made from its template with
// `tables` and connected, removed at the end: the uploads and transfer files
// the benches fill.
struct exchange_file {
    fs::path file;
    rt::db::transaction tx;
    exchange_file(const std::string& prefix, const std::string& name, const std::vector<std::string>& tables,
                  bool autocommit = false)
        : file(temp_file(prefix, name)) {
        std::string error;
        if (!schema::make_exchange_template(file.string(), tables, error)) throw std::runtime_error(error);
        tx.dbms = "SQLITE";
        tx.database = file.string();
        tx.autocommit = autocommit;
        if (tx.connect() != 0) throw std::runtime_error(tx.sqlerrtext);
    }
    ~exchange_file() {
        tx.disconnect();
        fs::remove(file);
    }
    exchange_file(const exchange_file&) = delete;
    exchange_file& operator=(const exchange_file&) = delete;
};

// Store S001's upload of round r in an exchange file of its own: `lines`
// new sales lines (U<round><line>) of the goods above.
struct sales_upload_file : exchange_file {
    sales_upload_file(const std::string& prefix, const std::string& name, int r, long lines)
        : exchange_file(prefix, name, {"xs_xsmx"}) {
        run(tx,
            numbers +
                "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) SELECT printf('U%03d%07d', ?, "
                "i), 'S001', '零售', '20261217', printf('69%05d', i % 1000 + 1), 1 FROM n",
            {lines, r});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    }
};

// The barcode of goods n of every store's stock (fill_stock): "69" and five
// digits.
inline std::string barcode(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "69%05d", n);
    return b;
}

// The size rows of one goods line sent from S001: `colours` colours (色0 on),
// one piece each, colour c in size slot c + 1.
inline void add_size_rows(rt::dw::datastore& sizes, const std::string& barcode, int colours) {
    for (int c = 0; c < colours; ++c) {
        long s = sizes.insert_row(0);
        sizes.set_item(s, "ckdm", "S001");
        sizes.set_item(s, "barcode", barcode);
        sizes.set_item(s, "color", "色" + std::to_string(c));
        sizes.set_item(s, base::slot(c + 1), value(1));
    }
}

// The start of a timed part: from here on instructions are counted (see
// counting.hpp) until seconds_since() ends the part.
inline std::chrono::steady_clock::time_point start_clock() {
    count_instructions(true);
    return std::chrono::steady_clock::now();
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
    const auto end = std::chrono::steady_clock::now();
    count_instructions(false);
    return std::chrono::duration<double>(end - start).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The mean, where the rounds of a case fall on processors of different
// speeds: it averages them as a longer case's one round does.
inline double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

// The figures of a case's rounds but its warm-up (the first; a quick run has
// none).
inline std::vector<double> after_warm_up(const std::vector<double>& v) {
    return {v.begin() + (quick() || v.empty() ? 0 : 1), v.end()};
}

// Processor time, in seconds, used so far: on a machine others share, the
// time a case keeps a processor busy varies much less than its wall time.
// This process's own with the programs it started and waited for (the
// exchange tools), and that of the PostgreSQL server process that serves a
// connection (read from /proc: the benches' server runs on this machine;
// 0 where it cannot be read, and for SQLite, which runs in this process).
inline double cpu_seconds_of(int who) {
    rusage u{};
    ::getrusage(who, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}
inline double cpu_seconds() {
    return cpu_seconds_of(RUSAGE_SELF) + cpu_seconds_of(RUSAGE_CHILDREN);
}
// The part of it spent by the programs it started (the exchange tools).
inline double children_cpu_seconds() {
    return cpu_seconds_of(RUSAGE_CHILDREN);
}

struct server_clock {
    long pid = 0;  // the server process of the connection; 0 for none
    explicit server_clock(long server_pid) : pid(server_pid) {}
    explicit server_clock(rt::db::transaction& tx) {
        std::vector<value> row;
        if (current_engine == engine::postgresql && tx.select_into("SELECT pg_backend_pid()", {}, row) == 0)
            pid = row[0].long_or(0);
    }
    double seconds() const {
        if (pid == 0) return 0;
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string field;
        // User and system time are the 14th and 15th fields, the 12th and 13th
        // after the name in parentheses.
        std::getline(in, field, ')');
        for (int i = 0; i < 11 && in >> field; ++i) {
        }
        long user = 0, system = 0;
        if (!(in >> user >> system)) return 0;
        return double(user + system) / double(::sysconf(_SC_CLK_TCK));
    }
};

struct medians {
    double small = 0;
    double large = 0;
    long small_peak_kib = 0;  // the process's peak memory during the case's rounds
    long large_peak_kib = 0;
};

// A field of /proc/self/status in KiB ("VmHWM": the peak since the last
// reset_peak(); "VmRSS": now).
inline long status_kib(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

// Starts the peak memory again from what the process holds now.
inline void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One timed run and the peak memory it reached; its instructions written
// out under `name`.
inline double measured(const char* name, const std::function<double()>& f, long& peak_kib) {
    reset_peak();
    const double t = f();
    peak_kib = std::max(peak_kib, status_kib("VmHWM"));
    dump_count(name);
    return t;
}

// Each case run once to warm its file's caches, then `rounds` times each,
// the order swapped every round, so that neither always runs first.
inline medians alternate(int rounds, const std::function<double()>& small,
                         const std::function<double()>& large) {
    if (!quick()) {
        small();
        large();
        dump_count("warm-up");
    }
    std::vector<double> ts, tl;
    medians m;
    for (int r = 0; r < bench::rounds(rounds); ++r) {
        if (r % 2) {
            ts.push_back(measured("small", small, m.small_peak_kib));
            tl.push_back(measured("large", large, m.large_peak_kib));
        } else {
            tl.push_back(measured("large", large, m.large_peak_kib));
            ts.push_back(measured("small", small, m.small_peak_kib));
        }
    }
    m.small = median(ts);
    m.large = median(tl);
    return m;
}

// The small stock (2 stores of 84 goods: about 1,000 rows) and the large one
// (100 stores of 1,667 goods: about 1,000,000 rows) built and their rows
// printed, then `run` timed on both.
inline medians compare_stocks(const stock_kind& kind, long colours, int rounds,
                              const std::function<double(stock_file&)>& run) {
    std::printf("building the stock files...\n");
    stock_file small(kind, "small", 2, 84, colours),
        large(kind, "large", quick() ? 10 : 100, quick() ? 167 : 1667, colours);
    std::printf("stock rows: small %ld, large %ld\n", small.rows, large.rows);
    return alternate(
        rounds, [&] { return run(small); }, [&] { return run(large); });
}

// "<what>: small … ms, large … ms", the ratio against its goal, and the
// peak memory of each case against the memory goal.
inline void print_ratio(const std::string& what, medians m, double goal, double memory_goal = 1.5) {
    const bool short_case = m.small < 1e-3 && m.large < 1e-3;
    std::printf("[%s] %s: small %.2f %s, large %.2f %s\n", engine_name(current_engine), what.c_str(),
                m.small * (short_case ? 1e6 : 1e3), short_case ? "us" : "ms",
                m.large * (short_case ? 1e6 : 1e3), short_case ? "us" : "ms");
    std::printf("[%s] ratio large/small: %.2f (goal: at most %.2f)\n", engine_name(current_engine),
                m.large / m.small, goal);
    std::printf("[%s] peak memory: small %.1f MiB, large %.1f MiB, ratio %.2f (goal: at most %.2f)\n",
                engine_name(current_engine), m.small_peak_kib / 1024.0, m.large_peak_kib / 1024.0,
                double(m.large_peak_kib) / double(std::max(1L, m.small_peak_kib)), memory_goal);
}

// The bench's body, run on SQLite and then, when TAVREL_TEST_PG names a
// server, on PostgreSQL; a failure printed under its name and engine, and
// returned as 1.
inline int guarded(const char* name, const std::function<void()>& body) {
    const char* only = std::getenv("TAVREL_BENCH_ENGINE");
    const std::string wanted = only ? only : "";
    int failed = 0;
    for (engine e : {engine::sqlite, engine::postgresql}) {
        if (!wanted.empty() && wanted != (e == engine::sqlite ? "sqlite" : "postgresql")) continue;
        if (e == engine::postgresql && !test_server().given()) {
            std::printf("== %s: PostgreSQL skipped (TAVREL_TEST_PG is not set)\n", name);
            continue;
        }
        current_engine = e;
        std::printf("== %s on %s\n", name, engine_name(e));
        std::fflush(stdout);
        try {
            body();
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "%s on %s: %s\n", name, engine_name(e), ex.what());
            failed = 1;
        }
        std::fflush(stdout);
    }
    return failed;
}

}  // namespace bench
