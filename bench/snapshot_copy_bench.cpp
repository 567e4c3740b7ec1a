// The catalog-driven table copy of the exchange writers (the head-office
// snapshot, the store upload) beside the raw client libraries copying the
// same rows from the same database (SQLite, or PostgreSQL in the network
// mode; libpq's rows one at a time as they arrive) into the same SQLite
// file: a table of 40 columns with 1,000 and with 1,000,000 rows. Goal:
// within 2x of raw at both sizes, with memory that does not grow with the
// table (the copy passes in batches). Prints both ratios and the peak memory
// of each size's copies.
#include <sqlite3.h>

#include "bench/bench_support.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/exchange/table_copy.hpp"

namespace {

using namespace bench;

// With the key k these make the 40 columns. The DDL, the fill and the raw copy all count from
// these two constants, so a change here keeps them in step.
const int text_columns = 20, number_columns = 19;

// Both databases get their table from this one text. The raw copy relies on that: it pairs SELECT
// * with an INSERT that names no columns, so values are matched by position alone.
std::string table_ddl() {
    std::string ddl = "CREATE TABLE wide (k TEXT PRIMARY KEY";
    for (int i = 1; i <= text_columns; ++i) ddl += ", t" + std::to_string(i) + " VARCHAR(30)";
    for (int i = 1; i <= number_columns; ++i) ddl += ", n" + std::to_string(i) + " INTEGER";
    return ddl + ")";
}

// The source: the table with `rows` rows and its catalog rows.
void fill_source(rt::db::transaction& tx, long rows) {
    run(tx, table_ddl());
    run(tx, "CREATE TABLE pbcatcol (pbc_tnam VARCHAR(129), pbc_cnam VARCHAR(129), pbc_cid INTEGER)");
    // Runs on through all three column groups, in table order: k gets 1, t1 to t20 get 2 to 21, n1
    // to n19 get 22 to 40.
    int cid = 0;
    // Both lists grow together in the loops below, so the nth expression fills the nth name. For i
    // = 7 the row holds k = K00000007, t3 = 'text 3 7' and n5 = 35.
    std::string names = "k", values = "printf('K%08d', i)";
    run(tx, "INSERT INTO pbcatcol VALUES ('wide', 'k', ?)", {value(long(++cid))});
    for (int i = 1; i <= text_columns; ++i) {
        const std::string c = "t" + std::to_string(i);
        run(tx, "INSERT INTO pbcatcol VALUES ('wide', ?, ?)", {value(c), value(long(++cid))});
        names += ", " + c;
        values += ", 'text " + std::to_string(i) + " ' || i";
    }
    for (int i = 1; i <= number_columns; ++i) {
        const std::string c = "n" + std::to_string(i);
        run(tx, "INSERT INTO pbcatcol VALUES ('wide', ?, ?)", {value(c), value(long(++cid))});
        names += ", " + c;
        values += ", i * " + std::to_string(i);
    }
    run(tx, numbers + "INSERT INTO wide (" + names + ") SELECT " + values + " FROM n", {value(rows)});
    if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
}

// The source may be on either engine, while the target is an SQLite file in both modes. Between
// copies both transactions are connected; a copy that disconnects them has to connect them again.
struct pair_of_files {
    database source_db;
    fs::path target_file;
    rt::db::transaction source, target;
    long rows;

    pair_of_files(const std::string& name, long n)
        : source_db("snapcopy_", name + "_src"), target_file(temp_file("snapcopy_", name + "_dst")), rows(n) {
        std::string error;
        if (!rt::db::transaction::create_sqlite_database(target_file.string(), error))
            throw std::runtime_error(error);
        source_db.connect(source);
        target.dbms = "SQLITE";
        target.database = target_file.string();
        target.autocommit = false;
        if (target.connect() != 0) throw std::runtime_error(target.sqlerrtext);
        fill_source(source, rows);
        source_db.analyze(source);
        // The target gets the table but no pbcatcol rows, as the catalog is read from the source.
        run(target, table_ddl());
        if (target.commit() != 0) throw std::runtime_error(target.sqlerrtext);
    }
    ~pair_of_files() {
        // Both connections close before the target file is removed, and before source_db,
        // destroyed after this body, goes away.
        source.disconnect();
        target.disconnect();
        fs::remove(target_file);
    }
    // Every round writes the same keys, so rows left from the round before would break the primary
    // key on k. Both copies call this before their clock starts.
    void empty_target() {
        run(target, "DELETE FROM wide");
        if (target.commit() != 0) throw std::runtime_error(target.sqlerrtext);
    }
};

double copy_with_table_copy(pair_of_files& f) {
    f.empty_target();
    rt::dw::datastore catalog("dw_dnload_column"), source, target;
    catalog.set_transaction(f.source);
    // The clock starts before the catalog is read, so that cost counts as part of the table copy.
    const auto start = bench::start_clock();
    catalog.retrieve();
    hqlink::table_copy copy(catalog, source, target, f.source, f.target);
    // An empty string means success; any other text is the reason for the failure.
    if (const std::string why = copy.copy("wide"); !why.empty()) throw std::runtime_error(why);
    const double t = seconds_since(start);
    if (copy.rows_written() != f.rows) throw std::runtime_error("rows missing");
    if (f.source.commit() != 0) throw std::runtime_error(f.source.sqlerrtext);
    return t;
}

// Raw: one prepared SELECT (on PostgreSQL one query whose rows come one at
// a time), one prepared INSERT, one transaction.
double copy_raw(pair_of_files& f) {
    // Has to come before the disconnects, as it deletes through f.target.
    f.empty_target();
    f.source.disconnect();
    f.target.disconnect();
    const int columns = 1 + text_columns + number_columns;
    std::string marks = "?";
    for (int i = 1; i < columns; ++i) marks += ",?";
    // Only one of src and pg is set, and src picks the branch below. The other stays null, which
    // the closing calls at the end accept as a no-op.
    sqlite3 *src = nullptr, *dst = nullptr;
    PGconn* pg = nullptr;
    if (f.source_db.kind == engine::sqlite) {
        sqlite3_open_v2(f.source_db.file.c_str(), &src, SQLITE_OPEN_READONLY, nullptr);
    } else {
        pg = f.source_db.server.connect_raw(f.source_db.dbname);
    }
    sqlite3_open_v2(f.target_file.c_str(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    const auto start = bench::start_clock();
    sqlite3_stmt *read = nullptr, *write = nullptr;
    sqlite3_prepare_v2(dst, ("INSERT INTO wide VALUES (" + marks + ")").c_str(), -1, &write, nullptr);
    // Without an explicit transaction SQLite would commit after each row, and the commits would
    // swamp the time.
    sqlite3_exec(dst, "BEGIN", nullptr, nullptr, nullptr);
    long n = 0;
    if (src) {
        sqlite3_prepare_v2(src, "SELECT * FROM wide", -1, &read, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            // Result columns count from 0 and parameters from 1, hence c + 1.
            for (int c = 0; c < columns; ++c) sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
            sqlite3_step(write);
            sqlite3_reset(write);
            ++n;
        }
    } else {
        PQsendQueryParams(pg, "SELECT * FROM wide", 0, nullptr, nullptr, nullptr, nullptr, 0);
        // Must follow the send and precede the first PQgetResult; otherwise libpq gathers the
        // whole result in memory, which would spoil the peak figure.
        PQsetSingleRowMode(pg);
        while (PGresult* res = PQgetResult(pg)) {
            if (PQresultStatus(res) == PGRES_SINGLE_TUPLE) {
                for (int c = 0; c < columns; ++c) {
                    if (PQgetisnull(res, 0, c))
                        sqlite3_bind_null(write, c + 1);
                    else
                        sqlite3_bind_text(write, c + 1, PQgetvalue(res, 0, c), PQgetlength(res, 0, c),
                                          SQLITE_STATIC);
                }
                // The bound text is not copied and still belongs to res, so the step has to run
                // before PQclear.
                sqlite3_step(write);
                sqlite3_reset(write);
                ++n;
            }
            // Also frees the closing result without rows that ends single-row mode, which is not
            // counted in n.
            PQclear(res);
        }
    }
    sqlite3_exec(dst, "COMMIT", nullptr, nullptr, nullptr);
    const double t = seconds_since(start);
    // Statements are finalized before their connections, since sqlite3_close refuses a connection
    // that still has some.
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(src);
    sqlite3_close(dst);
    PQfinish(pg);
    if (n != f.rows) throw std::runtime_error("raw copy: rows missing");
    // Restores the connections that the next round's empty_target and the table copy expect.
    f.source_db.connect(f.source);
    if (f.target.connect() != 0) throw std::runtime_error(f.target.sqlerrtext);
    return t;
}

}  // namespace

int main() {
    return guarded("snapshot_copy_bench", [] {
        // Comes before any copy, because the catalog datastore is created by its object name.
        hqlink::dw::register_objects();
        std::vector<long> peaks;
        for (const auto& [name, rows, rounds] :
             {std::tuple{"1,000 rows", 1000L, 7}, {"1,000,000 rows", sized(1000000L, 10000), 3}}) {
            std::printf("building %s...\n", name);
            // Lives for one pass of the loop, so the small pair is removed before the large one is
            // built.
            pair_of_files files(name, rows);
            // In the medians, small is the first function (raw) and large the second (table copy),
            // not table sizes. Raw 100 ms and table copy 150 ms give a ratio of 1.50.
            const medians m = alternate(
                rounds, [&] { return copy_raw(files); }, [&] { return copy_with_table_copy(files); });
            std::printf(
                "[%s] %s: raw %.2f ms, table copy %.2f ms, ratio %.2f (goal: at most 2.00); peak memory: "
                "raw %.1f MiB, table copy %.1f MiB\n",
                engine_name(current_engine), name, m.small * 1e3, m.large * 1e3, m.large / m.small,
                m.small_peak_kib / 1024.0, m.large_peak_kib / 1024.0);
            peaks.push_back(m.large_peak_kib);
        }
        // peaks follows the loop order: 0 is the 1,000-row table, 1 the large one. The floor of 1
        // avoids dividing by a zero peak.
        std::printf(
            "[%s] table copy's peak memory, 1,000,000 rows against 1,000: %.2f (goal: at most 1.50)\n",
            engine_name(current_engine), double(peaks[1]) / double(std::max(1L, peaks[0])));
    });
}
