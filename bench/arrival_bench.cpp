// The arrival tracking against SQLite files of 1,000,000 stock-in size rows
// (10,000 goods of 50 suppliers, 100 stock-ins each, a return of every tenth
// goods):
//   - the reminder opened over 2,000 and over 20,000 order lines (two lines
//     of each supplier and barcode, so ten times the figures to compute;
//     goal: within 12 times, linear);
//   - one change of the arrival page's current line, its panes filled, over
//     1,000 and over 1,000,000 stock-in rows (goal: within 2 times): the
//     reads go through the indexes by supplier, barcode and date.
// The cases alternate between the files, a few rounds each, and the medians
// are compared: the machines this runs on are shared. The reminder's
// processor time, here and on the PostgreSQL server, is compared too: it
// varies less than the wall time on a busy machine. The processors of the
// machines run at speeds up to twice apart, and the small reminder (a third
// of a second on SQLite) takes one speed whole where the large one averages
// several: with three rounds, the same build read 9.3 and 16.4 on SQLite.
// So the reminder runs nine rounds of each, and its times are compared by
// their means, as the day-import bench reads its yardstick.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "modules/base/main/register.hpp"
#include "modules/order/arrival/uo_order_ydwdmx.hpp"
#include "modules/order/arrival/w_order_wdh.hpp"
#include "modules/order/register.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"

namespace {

using bench::numbers;
using rt::value;

constexpr int rounds = 3;
constexpr int reminder_rounds = 9;
constexpr long goods = 10000;
// Every goods stocked in has as many stock-ins in every file, so that the
// page's line change reads as many rows from a small file as from a large one.
constexpr long stock_ins_per_goods = 100;

std::string slot_names() {
    std::string s;
    for (int n = 1; n <= 20; ++n) s += std::string(n < 10 ? ", xh0" : ", xh") + std::to_string(n);
    return s;
}

// `lines` order lines (two of each of lines / 2 goods, from 2024-01-01, with
// two colour rows each) over `stock_ins` stock-in size rows spread over the
// 10,000 goods (supplier: the goods' number modulo 50).
struct arrival_file {
    bench::database db;
    rt::db::transaction tx;
    long lines = 0, stock_rows = 0;

    arrival_file(const std::string& name, long order_lines, long stock_ins) : db("arrival_bench_", name) {
        bench::create_database(
            tx, db, {"dd_spxx", "dd_spmx", "kc_sprkmx", "kc_spth", "kc_spthmx", "kc_spxx", "kc_cku"});
        const std::string barcode = "printf('69%06d', b)", supplier = "printf('G%02d', b % 50)";
        run(numbers +
                ", m(i, b) AS (SELECT i, i % ? FROM n) "
                "INSERT INTO dd_spxx (spbh, ckdm, cjdm, riqi, sphh, barcode, name, amount, yqdhr, ddbh) "
                "SELECT printf('L%07d', i), '001', " +
                supplier +
                ", printf('202401%02d', 1 + i % 28), "
                "printf('SP%06d', b), " +
                barcode + ", '商品', 4, '20240301', printf('D%07d', i) FROM m",
            {order_lines, order_lines / 2});
        run(numbers +
                "INSERT INTO dd_spmx (mxbh, ddbh, spbh, cjdm, ckdm, barcode, color, riqi, xh01, xh02) "
                "SELECT printf('M%08d', i), printf('D%07d', i / 2), printf('L%07d', i / 2), "
                "printf('G%02d', ((i / 2) % ?) % 50), '001', printf('69%06d', (i / 2) % ?), "
                "CASE i % 2 WHEN 0 THEN '白' ELSE '黑' END, printf('202401%02d', 1 + (i / 2) % 28), 2, 2 "
                "FROM n",
            {order_lines * 2, order_lines / 2, order_lines / 2});
        run(numbers +
                ", m(i, b) AS (SELECT i, i % ? FROM n) "
                "INSERT INTO kc_sprkmx (bh, rkdh, ckdm, cjdm, riqi, barcode, color" +
                slot_names() +
                ") "
                "SELECT printf('R%08d', i), printf('RK%06d', i / 10), '001', " +
                supplier + ", printf('202402%02d', 1 + i % 28), " + barcode +
                ", CASE i % 3 WHEN 0 THEN '白' WHEN 1 THEN '黑' ELSE '灰' END"
                ", 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0 FROM m",
            {stock_ins, std::max(1L, stock_ins / stock_ins_per_goods)});
        run(numbers +
                "INSERT INTO kc_spth (bh, thdh, ckdm, cjdm, thrq, barcode, amount) "
                "SELECT printf('T%06d', i), printf('TH%06d', i), '001', printf('G%02d', (i * 10) % 50), "
                "'20240220', printf('69%06d', i * 10), 1 FROM n",
            {goods / 10});
        run(numbers +
                "INSERT INTO kc_spthmx (bh, thdh, barcode, color, xh01) "
                "SELECT printf('U%06d', i), printf('TH%06d', i), printf('69%06d', i * 10), '白', 1 FROM n",
            {goods / 10});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        db.analyze(tx);
        lines = bench::count(tx, "SELECT COUNT(*) FROM dd_spxx");
        stock_rows = bench::count(tx, "SELECT COUNT(*) FROM kc_sprkmx");
        tx.disconnect();
    }
    void run(const std::string& sql, std::initializer_list<value> params) { bench::run(tx, sql, params); }

    void use() {
        sqlca.disconnect();
        db.apply(sqlca);
        sqlca.autocommit = false;
        if (sqlca.connect() != 0) throw std::runtime_error(sqlca.sqlerrtext);
    }

    // The reminder opened and filled, in seconds; the processor time it took
    // here and on the server kept for its medians.
    std::vector<double> wall, client_cpu, server_cpu;
    double reminder(rt::ui::headless_driver& ui) {
        use();
        long listed = 0;
        ui.on_modal("w_order_wdh", [&](rt::ui::window& w) {
            listed = dynamic_cast<w_order_wdh&>(w).dw_1.row_count();
            rt::ui::close(w);
        });
        const bench::server_clock server(sqlca);
        const double client0 = bench::cpu_seconds(), server0 = server.seconds();
        auto start = bench::start_clock();
        rt::ui::open("w_order_wdh");
        double t = bench::seconds_since(start);
        wall.push_back(t);
        client_cpu.push_back(bench::cpu_seconds() - client0);
        server_cpu.push_back(server.seconds() - server0);
        if (listed != lines) throw std::runtime_error("the reminder lists " + std::to_string(listed));
        if (sqlca.commit() != 0) throw std::runtime_error(sqlca.sqlerrtext);
        return t;
    }

    // The page opened on one goods' lines, then one change of its current
    // line timed.
    std::unique_ptr<uo_order_ydwdmx> page;
    double row_change() {
        use();
        if (!page) {
            page = std::make_unique<uo_order_ydwdmx>();
            page->call_function("of_initialize", {value("dw_order_spxx"), value("barcode = '69000001'")});
            if (page->dw_1.row_count() != 2) throw std::runtime_error("the page lists other lines");
        }
        auto start = bench::start_clock();
        page->dw_1.rowfocuschanged(page->dw_1.get_row());
        double t = bench::seconds_since(start);
        if (page->dw4->row_count() != 2) throw std::runtime_error("the panes show other colours");
        if (sqlca.commit() != 0) throw std::runtime_error(sqlca.sqlerrtext);
        return t;
    }
};

}  // namespace

int main() {
    return bench::guarded("arrival_bench", [] {
        rt::ui::headless_driver ui;
        ui.on_failure = [](const std::string& what) {
            std::fprintf(stderr, "unexpected: %s\n", what.c_str());
        };
        base::register_classes();
        order_lib::register_classes();
        gs_userstatus = "超级用户";
        std::printf("building the files...\n");
        arrival_file few_stock("few_stock", bench::sized(2000, 200), 1000),
            small("small", bench::sized(2000, 200), bench::sized(1000000, 10000)),
            large("large", bench::sized(20000, 2000), bench::sized(1000000, 10000));
        std::printf("order lines: %ld and %ld; stock-in rows: %ld and %ld\n", small.lines, large.lines,
                    few_stock.stock_rows, small.stock_rows);
        bench::medians open = bench::alternate(
            reminder_rounds, [&] { return small.reminder(ui); }, [&] { return large.reminder(ui); });
        auto cpu = [](const std::vector<double>& v) { return bench::mean(bench::after_warm_up(v)); };
        open.small = cpu(small.wall);
        open.large = cpu(large.wall);
        bench::print_ratio("reminder opened (2,000 and 20,000 lines; the means of the rounds)", open, 12.0);
        std::printf("[%s] reminder's processor time: here %.2f s and %.2f s, ratio %.2f",
                    bench::engine_name(bench::current_engine), cpu(small.client_cpu), cpu(large.client_cpu),
                    cpu(large.client_cpu) / cpu(small.client_cpu));
        if (cpu(small.server_cpu) > 0)
            std::printf("; server %.2f s and %.2f s, ratio %.2f", cpu(small.server_cpu),
                        cpu(large.server_cpu), cpu(large.server_cpu) / cpu(small.server_cpu));
        std::printf(" (goal: at most 12.00)\n");
        bench::medians change = bench::alternate(
            rounds * 3, [&] { return few_stock.row_change(); }, [&] { return small.row_change(); });
        bench::print_ratio("arrival page's line change (1,000 and 1,000,000 stock-in rows)", change, 2.0);
        sqlca.disconnect();
    });
}
