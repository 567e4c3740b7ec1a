// The saves of a warehouse transfer and of a transfer out with 50 lines
// against the same saves with 3,000 lines, 5 colours each, on one stock
// (two stores keeping 3,000 goods in 5 colours). A posting finds each line's
// stock rows through an index, so a line of the large document should cost
// what a line of the small one costs. Prints the median time per line of each
// and their ratio (goal: the large case within 1.5 times the small one).
//
// The small and large saves alternate, a few rounds each, and the medians are
// compared: the machines this runs on are shared.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/base/dw/transfer_out_objects.hpp"
#include "modules/remove/dcdj_save.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "modules/remove/dw/objects.hpp"
#include "modules/remove/tbdj_save.hpp"
#include "services/globals.hpp"

namespace {

using rt::value;

constexpr int small_lines = 50;
constexpr int large_lines = 3000;
constexpr int colours = 5;
constexpr int rounds = 5;

const bench::stock_kind kind = {
    "save_lines_bench_",
    {"kc_tbdj", "kc_tbsp", "kc_tbmx", "kc_dcdj", "kc_dcsp", "kc_dcmx"},
    "00000101",
    {"sphh, name, unit, price, nsprice, qcsl, bqtb, bqdr, kcsl, xh01, xh02, xh03, xh04, xh05",
     "'SP', '商品', '件', 45, 99, 500, 0, 0, 500, 'S', 'M', 'L', 'XL', 'XXL'"}};

// One warehouse transfer of `lines` lines from S001 to S002: seconds per line.
double transfer(rt::db::transaction& tx, int lines) {
    rt::dw::datastore header("dw_tbdj_add"), goods("dw_tbdj_spxx"), sizes("dw_tbdj_spmx");
    header.insert_row(0);
    header.set_item(1, "ckc", "S001");
    header.set_item(1, "rkc", "S002");
    header.set_item(1, "tbrq", "20260309");
    header.set_item(1, "dcr", "张三");
    for (int l = 1; l <= lines; ++l) {
        const std::string barcode = bench::barcode(l);
        long r = goods.insert_row(0);
        goods.set_item(r, "barcode", barcode);
        goods.set_item(r, "tbsl", value(colours));
        bench::add_size_rows(sizes, barcode, colours);
    }
    for (rt::dw::datastore* ds : {&header, &goods, &sizes}) ds->set_transaction(tx);
    auto start = std::chrono::steady_clock::now();
    remove_lib::tbdj_save save(tx, header, goods, sizes);
    if (save.run() != remove_lib::tbdj_save::step::none)
        throw std::runtime_error("warehouse transfer failed: " + save.last_error());
    return bench::seconds_since(start) / lines;
}

// One transfer out of `lines` lines from S001: seconds per line.
double transfer_out(rt::db::transaction& tx, int lines) {
    rt::dw::datastore header("dw_dcdj_add"), goods("dw_dcsp_add"), sizes("dw_dcsp_spmx");
    header.insert_row(0);
    header.set_item(1, "dcdh", "S001");
    header.set_item(1, "jsdh", "S002");
    header.set_item(1, "dcrq", "20260309");
    header.set_item(1, "jsr", "张三");
    for (int l = 1; l <= lines; ++l) {
        const std::string barcode = bench::barcode(l);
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
        throw std::runtime_error("transfer out failed: " + save.last_error());
    return bench::seconds_since(start) / lines;
}

void compare(const char* what, rt::db::transaction& tx, double (*save)(rt::db::transaction&, int)) {
    bench::medians m = bench::alternate(
        rounds, [&] { return save(tx, small_lines); }, [&] { return save(tx, large_lines); });
    std::printf("%s, per line: %d lines %.3f ms, %d lines %.3f ms\n", what, small_lines, m.small * 1e3,
                large_lines, m.large * 1e3);
    std::printf("ratio large/small: %.2f (goal: at most 1.50)\n", m.large / m.small);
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
        compare("warehouse transfer save", stock.tx, transfer);
        compare("transfer out save", stock.tx, transfer_out);
    });
}
