// The save of a warehouse transfer of 50 lines with 5 colours each against a
// small stock (about 1,000 rows of kc_spxx and kc_spmc together) and a large
// one (about 1,000,000 rows, a chain of many stores), each in an SQLite file
// of its own. A save reads only the rows of the two stores and the
// document's barcodes, so the large stock should cost it little more than
// the small one. Prints the median time of each and their ratio (goal: the
// large case within 1.5 times the small one).
//
// The saves alternate between the two files, a few rounds each, and the
// medians are compared: the machines this runs on are shared.
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/transfer_saves.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/remove/dw/objects.hpp"
#include "services/globals.hpp"

namespace {

constexpr int lines = 50;
constexpr int colours = 5;
constexpr int rounds = 9;

// The stock of every store: a goods row and five colour rows per goods. The
// transfer goes from store S001 to store S002, whose first 50 goods it posts.
const bench::stock_kind kind = {
    "cktb_bench_",
    {"kc_tbdj", "kc_tbsp", "kc_tbmx"},
    "00000101",
    {"sphh, name, unit, nsprice, qcsl, bqtb, bqdr, kcsl, xh01, xh02, xh03, xh04, xh05",
     "'SP', '商品', '件', 99, 500, 0, 0, 500, 'S', 'M', 'L', 'XL', 'XXL'"}};

// One save of the transfer into `stock`, in seconds.
double save(bench::stock_file& stock) {
    return bench::save_warehouse_transfer(stock.tx, lines, colours);
}

}  // namespace

int main() {
    return bench::guarded("cktb_bench", [] {
        base::register_stock_objects();
        remove_lib::register_objects();
        gs_ckdm = "001";
        gs_pos = "01";
        bench::medians m = bench::compare_stocks(kind, colours, rounds, save);
        bench::print_ratio(
            "save of " + std::to_string(lines) + " lines x " + std::to_string(colours) + " colours", m, 1.5);
    });
}
