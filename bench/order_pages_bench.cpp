// The order page against a small database (100 orders of 10 goods lines:
// 1,000 lines) and a large one (100,000 orders: 1,000,000 lines), each an
// SQLite file of its own: the lines pane reloaded for one order, and the
// query by a supplier and a range of order dates. The supplier queried has
// 20 orders in both files, and both reads go through indexes (the lines by
// order number, by supplier and date), so the large case should cost little
// more than the small one. The page lists the 20 orders of that supplier in
// both files (its opener's condition). Prints the median time of each and their ratios
// (goal: the large case within 3 times the small one).
//
// The cases alternate between the two files, a few rounds each, and the
// medians are compared: the machines this runs on are shared.
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/bench_support.hpp"
#include "modules/base/main/register.hpp"
#include "modules/order/browse/uo_order_brow.hpp"
#include "modules/order/register.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"

namespace {

using bench::numbers;
using rt::value;

constexpr int lines_per_order = 10;
constexpr int orders_per_day = 100;
constexpr int queried_orders = 20;
constexpr int rounds = 9;

// `orders` orders of 10 lines each, 100 a day from 2024-01-01 on, every
// (orders / 20)th of the supplier GQ, the others of 97 suppliers; and the
// order page set up over them.
struct order_file {
    bench::database db;
    rt::db::transaction tx;
    uo_order_brow page;
    long lines = 0;

    order_file(const std::string& name, long orders) : db("order_pages_bench_", name) {
        bench::create_database(tx, db, {"pub_gys", "dd_dingdan", "dd_spxx"});
        const std::string supplier = "CASE WHEN o % ? = 0 THEN 'GQ' ELSE printf('G%03d', o % 97) END";
        const std::string day = "strftime('%Y%m%d', '2024-01-01', '+' || (o / ?) || ' days')";
        run("WITH RECURSIVE n(o) AS (SELECT 0 UNION ALL SELECT o + 1 FROM n WHERE o + 1 < ?) "
            "INSERT INTO dd_dingdan (ddbh, ckdm, cjdm, ddmc, riqi, amount, jsr, czy, yqdhr) SELECT "
            "printf('00000101%06d', o + 1), '001', " +
                supplier + ", '订单', " + day + ", 10, '张三', '张三', " + day + " FROM n",
            {orders, orders / queried_orders, orders_per_day, orders_per_day});
        run(numbers +
                ", m(i, o) AS (SELECT i, i / ? FROM n) "
                "INSERT INTO dd_spxx (spbh, ckdm, cjdm, riqi, sphh, barcode, name, amount, yqdhr, ddbh) "
                "SELECT "
                "printf('00000101%07d', i + 1), '001', " +
                supplier + ", " + day +
                ", printf('SP%04d', i % 500), printf('69%05d', i % 500), '商品', 1, " + day +
                ", printf('00000101%06d', o + 1) FROM m",
            {orders * lines_per_order, lines_per_order, orders / queried_orders, orders_per_day,
             orders_per_day});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        db.analyze(tx);
        lines = bench::count(tx, "SELECT COUNT(*) FROM dd_spxx");

        // The page as the main window sets it up, then reading this file: its
        // list opened on GQ's orders, so that both lists hold 20 orders and
        // the pane's reload is what differs.
        db.apply(sqlca);
        if (sqlca.connect() != 0) throw std::runtime_error(sqlca.sqlerrtext);
        page.call_function("of_initialize", {value("dw_order_brow"), value("cjdm = 'GQ'")});
        if (page.dw_1.row_count() != queried_orders) throw std::runtime_error("the list holds other orders");
        sqlca.disconnect();
        page.dw_1.set_transaction(tx);
        page.dw_2.set_transaction(tx);
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    }
    ~order_file() { tx.disconnect(); }
    void run(const std::string& sql, std::initializer_list<value> params) { bench::run(tx, sql, params); }

    // The lines pane reloaded for the current order, in seconds.
    double pane() {
        auto start = bench::start_clock();
        page.dw_1.rowfocuschanged(page.dw_1.get_row());
        double t = bench::seconds_since(start);
        if (page.dw_2.row_count() != lines_per_order)
            throw std::runtime_error("the pane shows " + std::to_string(page.dw_2.row_count()) + " lines");
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        return t;
    }

    // One press of the query button for GQ over every day, in seconds.
    double query() {
        page.ddlb_1.set_text("GQ");
        page.sle_1.set_text("20240101");
        page.sle_2.set_text("20991231");
        auto start = bench::start_clock();
        page.cb_query.clicked();
        double t = bench::seconds_since(start);
        if (page.dw_1.row_count() != queried_orders)
            throw std::runtime_error("the query found " + std::to_string(page.dw_1.row_count()) + " orders");
        // Ends the reads' unit, as the next user action would find it.
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        return t;
    }
};

}  // namespace

int main() {
    return bench::guarded("order_pages_bench", [] {
        rt::ui::headless_driver ui;
        ui.on_failure = [](const std::string& what) {
            std::fprintf(stderr, "unexpected: %s\n", what.c_str());
        };
        base::register_classes();
        order_lib::register_classes();
        gs_userstatus = "超级用户";
        std::printf("building the order files...\n");
        order_file small("small", 100), large("large", bench::sized(100000, 1000));
        std::printf("goods lines: small %ld, large %ld\n", small.lines, large.lines);
        bench::medians pane = bench::alternate(
            rounds, [&] { return small.pane(); }, [&] { return large.pane(); });
        bench::print_ratio("lines pane of one order (" + std::to_string(lines_per_order) + " lines)", pane,
                           3.0);
        bench::medians query = bench::alternate(
            rounds, [&] { return small.query(); }, [&] { return large.query(); });
        bench::print_ratio(
            "query by supplier and order dates (" + std::to_string(queried_orders) + " orders)", query, 3.0);
    });
}
