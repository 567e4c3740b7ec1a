// The import of a goods transfer file of 2,000 distinct goods against one of
// 20,000, a size row each, into one stock (two stores keeping 20,000 goods).
// The import loads the stock rows in batches and finds them through an index,
// so a line of the large file should cost what a line of the small one costs.
// Prints the median time per line of each and their ratio (goal: the large
// case within 1.5 times the small one).
//
// The small and large imports alternate, a few rounds each, and the medians
// are compared: the machines this runs on are shared. Each round the file
// carries a new document number, as each file a store receives does.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/remove/drsp_import.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "modules/remove/dw/drsp_objects.hpp"
#include "schema/exchange.hpp"
#include "services/globals.hpp"

namespace {

using bench::numbers;
using bench::run;
using rt::value;

constexpr int small_lines = 2000;
constexpr int large_lines = 20000;
constexpr int rounds = 5;

const bench::stock_kind kind = {
    "import_lines_bench_",
    {"kc_drdj", "kc_drsp", "kc_drmx", "kc_import"},
    "00000000",
    {"sphh, name, unit, nsprice, qcsl, bqdr, kcsl", "'SP', '商品', '件', 99, 500, 0, 500"}};

// A goods transfer file from S001 to S002: one document of `lines` lines,
// each of its own goods with one size row.
struct transfer_file {
    bench::fs::path file;
    rt::db::transaction tx;
    std::string name;
    int lines;
    int document = 0;

    transfer_file(const std::string& file_name, int n)
        : file(bench::temp_file("import_lines_bench_", file_name)), name(file_name), lines(n) {
        std::string error;
        const std::vector<std::string> tables = {"kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_spxx", "kc_spmc", "state"};
        if (!schema::make_exchange_template(file.string(), tables, error)) throw std::runtime_error(error);
        tx.dbms = "SQLITE";
        tx.database = file.string();
        tx.autocommit = true;
        if (tx.connect() != 0) throw std::runtime_error(tx.sqlerrtext);
        run(tx, "INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, amount) VALUES ('D', 'S001', 'S002', ?)", {value(n)});
        run(tx,
            numbers +
                "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount) SELECT printf('L%06d', i), 'D', "
                "printf('69%05d', i + 1), 'SP', 1 FROM n",
            {value(n)});
        run(tx,
            numbers +
                "INSERT INTO kc_dcmx (bh, dcbh, mxbh, barcode, color, xh01) SELECT printf('M%06d', i), 'D', "
                "printf('L%06d', i), printf('69%05d', i + 1), '色0', 1 FROM n",
            {value(n)});
    }
    ~transfer_file() {
        tx.disconnect();
        bench::fs::remove(file);
    }
    // The next document: a number of its own, as every file a store receives.
    void renumber() {
        const std::string dcbh = name + std::to_string(++document);
        run(tx, "UPDATE kc_dcdj SET dcbh = ?", {value(dcbh)});
        run(tx, "UPDATE kc_dcsp SET dcbh = ?", {value(dcbh)});
    }
};

// One import of the file into the stock: seconds per line.
double import(bench::stock_file& stock, transfer_file& file) {
    file.renumber();
    auto start = std::chrono::steady_clock::now();
    remove_lib::drsp_import imp(stock.tx, file.tx);
    const auto checked = imp.check("S002");
    if (checked != remove_lib::drsp_import::outcome::imported)
        throw std::runtime_error("file refused (" + std::to_string(int(checked)) + "): " + imp.last_error());
    if (imp.run("S002", "张三", "20260309") != remove_lib::drsp_import::outcome::imported)
        throw std::runtime_error("import failed: " + imp.last_error());
    return bench::seconds_since(start) / file.lines;
}

}  // namespace

int main() {
    return bench::guarded("import_lines_bench", [] {
        base::register_stock_objects();
        remove_lib::register_dcsp_objects();
        remove_lib::register_drsp_objects();
        gs_ckdm = "S002";
        gs_pos = "01";
        std::printf("building the stock and the files...\n");
        bench::stock_file stock(kind, "stock", 2, large_lines, 1);
        transfer_file small("small", small_lines), large("large", large_lines);
        std::printf("stock rows: %ld\n", stock.rows);
        bench::medians m = bench::alternate(
            rounds, [&] { return import(stock, small); }, [&] { return import(stock, large); });
        std::printf("import, per line: %d lines %.3f ms, %d lines %.3f ms\n", small_lines, m.small * 1e3,
                    large_lines, m.large * 1e3);
        std::printf("ratio large/small: %.2f (goal: at most 1.50)\n", m.large / m.small);
    });
}
