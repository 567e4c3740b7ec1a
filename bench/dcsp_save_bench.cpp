// The save of a transfer out of 50 lines with 5 colours each against a small
// stock (about 1,000 rows of kc_spxx and kc_spmc together) and a large one
// (about 1,000,000 rows, a chain of many stores), each in an SQLite file of
// its own. A save reads only the sending store's rows of the document's
// barcodes, so the large stock should cost it little more than the small
// one. Prints the median time of each and their ratio (goal: the
// large case within 1.5 times the small one).
//
// The saves alternate between the two files, a few rounds each, and the
// medians are compared: the machines this runs on are shared.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/base/dw/transfer_out_objects.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "modules/remove/transfer_out/dcdj_save.hpp"
#include "services/globals.hpp"

namespace {

using rt::value;

constexpr int lines = 50;
constexpr int colours = 5;
constexpr int rounds = 9;

// The stock of every store: a goods row and five colour rows per goods. The
// transfer goes from store S001 to store S002; it posts S001's first 50 goods.
const bench::stock_kind kind = {
    "dcsp_save_bench_",
    {"kc_dcdj", "kc_dcsp", "kc_dcmx"},
    "00000101",
    {"sphh, name, unit, price, nsprice, qcsl, bqtb, bqdr, kcsl, xh01, xh02, xh03, xh04, xh05",
     "'SP', '商品', '件', 45, 99, 500, 0, 0, 500, 'S', 'M', 'L', 'XL', 'XXL'"}};

// One save of the transfer into `stock`, in seconds.
double save(bench::stock_file& stock) {
    rt::db::transaction& tx = stock.tx;
    rt::dw::datastore header("dw_dcdj_add"), goods("dw_dcsp_add"), sizes("dw_dcsp_spmx");
    header.insert_row(0);
    header.set_item(1, "dcdh", "S001");
    header.set_item(1, "jsdh", "S002");
    header.set_item(1, "dcrq", "20260309");
    header.set_item(1, "jsr", "张三");
    for (int l = 1; l <= lines; ++l) {
        std::string barcode = bench::barcode(l);
        long r = goods.insert_row(0);
        goods.set_item(r, "barcode", barcode);
        goods.set_item(r, "amount", value(colours));
        goods.set_item(r, "money", value(rt::decimal(colours * 99)));
        bench::add_size_rows(sizes, barcode, colours);
    }
    for (rt::dw::datastore* ds : {&header, &goods, &sizes}) ds->set_transaction(tx);
    auto start = std::chrono::steady_clock::now();
    remove_lib::dcdj_save save(tx, header, goods, sizes, false);
    if (save.run() != remove_lib::dcdj_save::step::none)
        throw std::runtime_error("save failed: " + save.last_error());
    return bench::seconds_since(start);
}

}  // namespace

int main() {
    return bench::guarded("dcsp_save_bench", [] {
        base::register_stock_objects();
        base::register_transfer_out_objects();
        remove_lib::register_dcsp_objects();
        gs_ckdm = "001";
        gs_pos = "01";
        bench::medians m = bench::compare_stocks(kind, colours, rounds, save);
        bench::print_ratio("save of a transfer out of " + std::to_string(lines) + " lines x " +
                               std::to_string(colours) + " colours",
                           m, 1.5);
    });
}
