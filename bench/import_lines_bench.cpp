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
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/transfer_saves.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "modules/remove/dw/drsp_objects.hpp"
#include "services/globals.hpp"

namespace {

const int small_lines = int(bench::sized(2000, 20));
const int large_lines = int(bench::sized(20000, 200));
constexpr int rounds = 5;

const bench::stock_kind kind = {
    "import_lines_bench_",
    {"kc_drdj", "kc_drsp", "kc_drmx", "kc_import"},
    "00000000",
    {"sphh, name, unit, nsprice, qcsl, bqdr, kcsl", "'SP', '商品', '件', 99, 500, 0, 500"}};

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
        bench::transfer_file small("import_lines_bench_", "small", small_lines, 1),
            large("import_lines_bench_", "large", large_lines, 1);
        std::printf("stock rows: %ld\n", stock.rows);
        bench::medians m = bench::alternate(
            rounds, [&] { return bench::import_file(stock.tx, small) / small_lines; },
            [&] { return bench::import_file(stock.tx, large) / large_lines; });
        bench::print_ratio("import per line, " + std::to_string(small_lines) + " (small) against " +
                               std::to_string(large_lines) + " (large) distinct lines",
                           m, 1.5);
    });
}
