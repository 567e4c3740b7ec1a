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
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/remove/dw/objects.hpp"
#include "modules/remove/warehouse/tbdj_save.hpp"
#include "services/globals.hpp"

namespace {

using rt::value;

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
    rt::db::transaction& tx = stock.tx;
    rt::dw::datastore header("dw_tbdj_add"), goods("dw_tbdj_spxx"), sizes("dw_tbdj_spmx");
    header.insert_row(0);
    header.set_item(1, "ckc", "S001");
    header.set_item(1, "rkc", "S002");
    header.set_item(1, "tbrq", "20260309");
    header.set_item(1, "dcr", "张三");
    for (int l = 1; l <= lines; ++l) {
        std::string barcode = bench::barcode(l);
        long r = goods.insert_row(0);
        goods.set_item(r, "barcode", barcode);
        goods.set_item(r, "tbsl", value(colours));
        bench::add_size_rows(sizes, barcode, colours);
    }
    for (rt::dw::datastore* ds : {&header, &goods, &sizes}) ds->set_transaction(tx);
    auto start = std::chrono::steady_clock::now();
    remove_lib::tbdj_save save(tx, header, goods, sizes);
    if (save.run() != remove_lib::tbdj_save::step::none)
        throw std::runtime_error("save failed: " + save.last_error());
    return bench::seconds_since(start);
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
