// The import of a goods transfer file of 50 lines with 5 colours each against
// a small stock (about 1,000 rows of kc_spxx and kc_spmc together) and a large
// one (about 1,000,000 rows, a chain of many stores), each in an SQLite file
// of its own. The import reads only the stock rows of the file's stores and
// barcodes, so the large stock should cost it little more than the small one.
// Prints the median time of each and their ratio (goal: the large case within
// 1.5 times the small one).
//
// The imports alternate between the two files, a few rounds each, and the
// medians are compared: the machines this runs on are shared. Each round the
// file carries a new document number, as each file a store receives does.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/base/dw/stock_objects.hpp"
#include "modules/remove/drsp_import.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "modules/remove/dw/drsp_objects.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/exchange.hpp"
#include "schema/schema.hpp"
#include "services/globals.hpp"

namespace {

namespace fs = std::filesystem;
using rt::value;

constexpr int lines = 50;
constexpr int colours = 5;
constexpr int rounds = 9;

fs::path temp_file(const std::string& name) {
    fs::path p =
        fs::temp_directory_path() / ("drsp_bench_" + std::to_string(::getpid()) + "_" + name + ".db");
    fs::remove(p);
    return p;
}

void run(rt::db::transaction& tx, const std::string& sql, std::initializer_list<value> params = {}) {
    if (tx.execute(sql, params) != 0) throw std::runtime_error(tx.sqlerrtext);
}

// Rows made in SQL: n runs from 0 below the first parameter.
const std::string numbers =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ";

// A stock of `stores` stores keeping `barcodes` goods each, a goods row and
// five colour rows per store and goods. The file comes from S001 to S002,
// which holds the goods it brings.
struct stock_file {
    fs::path file;
    rt::db::transaction tx;
    long rows = 0;

    stock_file(const std::string& name, long stores, long barcodes) : file(temp_file(name)) {
        std::string error;
        if (!rt::db::transaction::create_sqlite_database(file.string(), error))
            throw std::runtime_error(error);
        tx.dbms = "SQLITE";
        tx.database = file.string();
        tx.autocommit = false;
        if (tx.connect() != 0) throw std::runtime_error(tx.sqlerrtext);
        const std::vector<std::string> tables = {"kc_spxx", "kc_spmc", "kc_drdj",
                                                 "kc_drsp", "kc_drmx", "kc_import"};
        if (schema::create_tables(tx, tables) != 0) throw std::runtime_error(tx.sqlerrtext);
        run(tx,
            numbers +
                "INSERT INTO kc_spxx (code, ckdm, barcode, sphh, name, unit, nsprice, qcsl, bqdr, kcsl) "
                "SELECT "
                "printf('00000000%06d', i + 1), printf('S%03d', i / ? + 1), printf('69%05d', i % ? + 1), "
                "'SP', "
                "'商品', '件', 99, 500, 0, 500 FROM n",
            {stores * barcodes, barcodes, barcodes});
        run(tx,
            numbers +
                "INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01, xh02, xh03, xh04, xh05) SELECT "
                "printf('00000000%06d', i + 1), printf('S%03d', i / ? + 1), printf('69%05d', i / ? % ? + 1), "
                "'色' || (i % ?), 100, 100, 100, 100, 100 FROM n",
            {stores * barcodes * colours, barcodes * colours, colours, barcodes, colours});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        std::vector<value> count;
        if (tx.select_into("SELECT (SELECT COUNT(*) FROM kc_spxx) + (SELECT COUNT(*) FROM kc_spmc)", {},
                           count) != 0)
            throw std::runtime_error(tx.sqlerrtext);
        rows = count[0].long_or(0);
    }
    ~stock_file() {
        tx.disconnect();
        fs::remove(file);
    }
};

// The goods transfer file: one document of 50 lines, 5 size rows each.
struct transfer_file {
    fs::path file = temp_file("file");
    rt::db::transaction tx;
    int document = 0;

    transfer_file() {
        std::string error;
        const std::vector<std::string> tables = {"kc_dcdj", "kc_dcsp", "kc_dcmx",
                                                 "kc_spxx", "kc_spmc", "state"};
        if (!schema::make_exchange_template(file.string(), tables, error)) throw std::runtime_error(error);
        tx.dbms = "SQLITE";
        tx.database = file.string();
        tx.autocommit = true;
        if (tx.connect() != 0) throw std::runtime_error(tx.sqlerrtext);
        run(tx, "INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, amount) VALUES ('D', 'S001', 'S002', ?)",
            {value(lines * colours)});
        run(tx,
            numbers +
                "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount) SELECT printf('L%02d', i), 'D', "
                "printf('69%05d', i + 1), 'SP', ? FROM n",
            {value(lines), value(colours)});
        run(tx,
            numbers +
                "INSERT INTO kc_dcmx (bh, dcbh, mxbh, barcode, color, xh01) SELECT printf('M%04d', i), 'D', "
                "printf('L%02d', i / ?), printf('69%05d', i / ? + 1), '色' || (i % ?), 1 FROM n",
            {value(lines * colours), value(colours), value(colours), value(colours)});
    }
    ~transfer_file() {
        tx.disconnect();
        fs::remove(file);
    }
    // The next document: a new number, as every file a store receives.
    void renumber() {
        std::string dcbh = "D" + std::to_string(++document);
        run(tx, "UPDATE kc_dcdj SET dcbh = ?", {value(dcbh)});
        run(tx, "UPDATE kc_dcsp SET dcbh = ?", {value(dcbh)});
    }
};

// One import of the file into the stock, in seconds.
double import(stock_file& stock, transfer_file& file) {
    file.renumber();
    auto start = std::chrono::steady_clock::now();
    remove_lib::drsp_import imp(stock.tx, file.tx);
    if (imp.check("S002") != remove_lib::drsp_import::outcome::imported ||
        imp.run("S002", "张三", "20260309") != remove_lib::drsp_import::outcome::imported)
        throw std::runtime_error("import failed: " + imp.last_error());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    try {
        base::register_stock_objects();
        remove_lib::register_dcsp_objects();
        remove_lib::register_drsp_objects();
        gs_ckdm = "S002";
        gs_pos = "01";
        std::printf("building the stock files...\n");
        stock_file small("small", 2, 84), large("large", 100, 1667);
        transfer_file file;
        std::printf("stock rows: small %ld, large %ld\n", small.rows, large.rows);
        import(small, file);  // warm both files' caches once
        import(large, file);
        std::vector<double> ts, tl;
        for (int r = 0; r < rounds; ++r) {
            if (r % 2) {
                ts.push_back(import(small, file));
                tl.push_back(import(large, file));
            } else {
                tl.push_back(import(large, file));
                ts.push_back(import(small, file));
            }
        }
        double s = median(ts), l = median(tl);
        std::printf("import of %d lines x %d colours: small %.2f ms, large %.2f ms\n", lines, colours,
                    s * 1e3, l * 1e3);
        std::printf("ratio large/small: %.2f (goal: at most 1.50)\n", l / s);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drsp_import_bench: %s\n", e.what());
        return 1;
    }
}
