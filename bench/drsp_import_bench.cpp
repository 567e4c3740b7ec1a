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
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "modules/remove/dw/drsp_objects.hpp"
#include "modules/remove/transfer_in/drsp_import.hpp"
#include "schema/exchange.hpp"
#include "services/globals.hpp"

namespace {

using bench::numbers;
using bench::run;
using rt::value;

constexpr int lines = 50;
constexpr int colours = 5;
constexpr int rounds = 9;

// The stock of every store: a goods row and five colour rows per goods. The
// file comes from S001 to S002, which holds the goods it brings.
const bench::stock_kind kind = {
    "drsp_bench_",
    {"kc_drdj", "kc_drsp", "kc_drmx", "kc_import"},
    "00000000",
    {"sphh, name, unit, nsprice, qcsl, bqdr, kcsl", "'SP', '商品', '件', 99, 500, 0, 500"}};

// The goods transfer file: one document of 50 lines, 5 size rows each.
struct transfer_file {
    bench::fs::path file = bench::temp_file("drsp_bench_", "file");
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
        bench::fs::remove(file);
    }
    // The next document: a new number, as every file a store receives.
    void renumber() {
        std::string dcbh = "D" + std::to_string(++document);
        run(tx, "UPDATE kc_dcdj SET dcbh = ?", {value(dcbh)});
        run(tx, "UPDATE kc_dcsp SET dcbh = ?", {value(dcbh)});
    }
};

// One import of the file into the stock, in seconds.
double import(bench::stock_file& stock, transfer_file& file) {
    file.renumber();
    auto start = std::chrono::steady_clock::now();
    remove_lib::drsp_import imp(stock.tx, file.tx);
    if (imp.check("S002") != remove_lib::drsp_import::outcome::imported ||
        imp.run("S002", "张三", "20260309") != remove_lib::drsp_import::outcome::imported)
        throw std::runtime_error("import failed: " + imp.last_error());
    return bench::seconds_since(start);
}

}  // namespace

int main() {
    return bench::guarded("drsp_import_bench", [] {
        base::register_stock_objects();
        remove_lib::register_dcsp_objects();
        remove_lib::register_drsp_objects();
        gs_ckdm = "S002";
        gs_pos = "01";
        transfer_file file;
        bench::medians m = bench::compare_stocks(kind, colours, rounds,
                                                 [&](bench::stock_file& s) { return import(s, file); });
        bench::print_ratio(
            "import of " + std::to_string(lines) + " lines x " + std::to_string(colours) + " colours", m,
            1.5);
    });
}
