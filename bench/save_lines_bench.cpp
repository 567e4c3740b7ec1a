// The saves of a warehouse transfer and of a transfer out with 50 lines
// against the same saves with 3,000 lines, 5 colours each, on one stock
// (two stores keeping 3,000 goods in 5 colours). A posting finds each line's
// stock rows through an index, so a line of the large document should cost
// what a line of the small one costs. Prints the median time per line of each
// and their ratio (goal: the large case within 1.5 times the small one).
//
// The small and large saves alternate, a few rounds each, and the medians are
// compared: the machines this runs on are shared.
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/transfer_saves.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/base/dw/transfer_out_objects.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "modules/remove/dw/objects.hpp"
#include "services/globals.hpp"

namespace {

constexpr int small_lines = 50;
const int large_lines = int(bench::sized(3000, 100));
constexpr int colours = 5;
constexpr int rounds = 5;

const bench::stock_kind kind = {
    "save_lines_bench_",
    {"kc_tbdj", "kc_tbsp", "kc_tbmx", "kc_dcdj", "kc_dcsp", "kc_dcmx"},
    "00000101",
    {"sphh, name, unit, price, nsprice, qcsl, bqtb, bqdr, kcsl, xh01, xh02, xh03, xh04, xh05",
     "'SP', '商品', '件', 45, 99, 500, 0, 0, 500, 'S', 'M', 'L', 'XL', 'XXL'"}};

// Seconds per line of one save of `lines` lines.
double per_line(double (*save)(rt::db::transaction&, int, int), rt::db::transaction& tx, int lines) {
    return save(tx, lines, colours) / lines;
}

void compare(const char* what, rt::db::transaction& tx, double (*save)(rt::db::transaction&, int, int)) {
    bench::medians m = bench::alternate(
        rounds, [&] { return per_line(save, tx, small_lines); },
        [&] { return per_line(save, tx, large_lines); });
    bench::print_ratio(std::string(what) + " per line, " + std::to_string(small_lines) + " (small) against " +
                           std::to_string(large_lines) + " (large) lines",
                       m, 1.5);
}

}  // namespace

int main() {
    return bench::guarded("save_lines_bench", [] {
        base::register_stock_objects();
        base::register_transfer_out_objects();
        remove_lib::register_objects();
        remove_lib::register_dcsp_objects();
        gs_ckdm = "001";
        gs_pos = "01";
        std::printf("building the stock file...\n");
        bench::stock_file stock(kind, "stock", 2, large_lines, colours);
        std::printf("stock rows: %ld\n", stock.rows);
        compare("warehouse transfer save", stock.tx, bench::save_warehouse_transfer);
        compare("transfer out save", stock.tx, bench::save_transfer_out);
    });
}
