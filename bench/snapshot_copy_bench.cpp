// The catalog-driven table copy of the exchange writers (the head-office
// snapshot, the store upload) beside raw SQLite copying the same rows between
// the same two files: a table of 40 columns with 1,000 and with 1,000,000
// rows. Goal: within 2x of raw SQLite at both sizes, with memory that does
// not grow with the table (the copy passes in batches). Prints both ratios
// and the peak memory after each size.
#include <sqlite3.h>
#include <sys/resource.h>

#include "bench/bench_support.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/dnload/table_copy.hpp"

namespace {

using namespace bench;

const int text_columns = 20, number_columns = 19;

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
    int cid = 0;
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

struct pair_of_files {
    fs::path source_file, target_file;
    rt::db::transaction source, target;
    long rows;

    pair_of_files(const std::string& name, long n) : source_file(temp_file("snapcopy_", name + "_src")),
                                                     target_file(temp_file("snapcopy_", name + "_dst")), rows(n) {
        std::string error;
        if (!rt::db::transaction::create_sqlite_database(source_file.string(), error) ||
            !rt::db::transaction::create_sqlite_database(target_file.string(), error))
            throw std::runtime_error(error);
        for (auto [tx, file] : {std::pair{&source, &source_file}, {&target, &target_file}}) {
            tx->dbms = "SQLITE";
            tx->database = file->string();
            tx->autocommit = false;
            if (tx->connect() != 0) throw std::runtime_error(tx->sqlerrtext);
        }
        fill_source(source, rows);
        run(target, table_ddl());
        if (target.commit() != 0) throw std::runtime_error(target.sqlerrtext);
    }
    ~pair_of_files() {
        source.disconnect();
        target.disconnect();
        fs::remove(source_file);
        fs::remove(target_file);
    }
    void empty_target() {
        run(target, "DELETE FROM wide");
        if (target.commit() != 0) throw std::runtime_error(target.sqlerrtext);
    }
};

double copy_with_table_copy(pair_of_files& f) {
    f.empty_target();
    rt::dw::datastore catalog("dw_dnload_column"), source, target;
    catalog.set_transaction(f.source);
    const auto start = std::chrono::steady_clock::now();
    catalog.retrieve();
    hqlink::table_copy copy(catalog, source, target, f.source, f.target);
    if (const std::string why = copy.copy("wide"); !why.empty()) throw std::runtime_error(why);
    const double t = seconds_since(start);
    if (copy.rows_written() != f.rows) throw std::runtime_error("rows missing");
    f.source.commit();
    return t;
}

// Raw SQLite: one prepared SELECT, one prepared INSERT, one transaction.
double copy_raw(pair_of_files& f) {
    f.empty_target();
    f.source.disconnect();
    f.target.disconnect();
    sqlite3 *src = nullptr, *dst = nullptr;
    sqlite3_open_v2(f.source_file.c_str(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(f.target_file.c_str(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    const int columns = 1 + text_columns + number_columns;
    std::string marks = "?";
    for (int i = 1; i < columns; ++i) marks += ",?";
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt *read = nullptr, *write = nullptr;
    sqlite3_prepare_v2(src, "SELECT * FROM wide", -1, &read, nullptr);
    sqlite3_prepare_v2(dst, ("INSERT INTO wide VALUES (" + marks + ")").c_str(), -1, &write, nullptr);
    sqlite3_exec(dst, "BEGIN", nullptr, nullptr, nullptr);
    long n = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
        sqlite3_step(write);
        sqlite3_reset(write);
        ++n;
    }
    sqlite3_exec(dst, "COMMIT", nullptr, nullptr, nullptr);
    const double t = seconds_since(start);
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(src);
    sqlite3_close(dst);
    if (n != f.rows) throw std::runtime_error("raw copy: rows missing");
    for (auto* tx : {&f.source, &f.target})
        if (tx->connect() != 0) throw std::runtime_error(tx->sqlerrtext);
    return t;
}

long peak_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main() {
    return guarded("snapshot_copy_bench", [] {
        hqlink::dw::register_objects();
        for (const auto& [name, rows, rounds] : {std::tuple{"1,000 rows", 1000L, 7}, {"1,000,000 rows", 1000000L, 3}}) {
            std::printf("building %s...\n", name);
            pair_of_files files(name, rows);
            const medians m = alternate(
                rounds, [&] { return copy_raw(files); }, [&] { return copy_with_table_copy(files); });
            std::printf("%s: raw SQLite %.2f ms, table copy %.2f ms, ratio %.2f (goal: at most 2.00); peak memory "
                        "%ld KiB\n",
                        name, m.small * 1e3, m.large * 1e3, m.large / m.small, peak_kib());
        }
    });
}
