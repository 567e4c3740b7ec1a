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
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "bench/transfer_saves.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "modules/remove/dw/drsp_objects.hpp"
#include "services/globals.hpp"

namespace {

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

}  // namespace

int main() {
    return bench::guarded("drsp_import_bench", [] {
        base::register_stock_objects();
        remove_lib::register_dcsp_objects();
        remove_lib::register_drsp_objects();
        gs_ckdm = "S002";
        gs_pos = "01";
        bench::transfer_file file("drsp_bench_", "file", lines, colours);
        bench::medians m = bench::compare_stocks(
            kind, colours, rounds, [&](bench::stock_file& s) { return bench::import_file(s.tx, file); });
        bench::print_ratio(
            "import of " + std::to_string(lines) + " lines x " + std::to_string(colours) + " colours", m,
            1.5);
    });
}
