// The transfer queries with a one-day condition over 10,000 and over
// 1,000,000 transfer lines (each in an SQLite file of its own, transfers out
// and in alike): the goods queries w_dcsp_query and w_drsp_query, and the
// documents search of w_drdc_query in both views, each run by its query
// button in the window under the headless driver. Every day holds the same
// rows in both files (10 stores sending 2 documents of 10 lines a day), so a
// search that reads only its day through the indexes should take about as
// long on the large file as on the small one. Prints the median time of each
// search on each file and their ratio (goal: at most 2).
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "modules/remove/queries/w_dcsp_query.hpp"
#include "modules/remove/queries/w_drdc_query.hpp"
#include "modules/remove/queries/w_drsp_query.hpp"
#include "modules/remove/register.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"

namespace {

namespace ui = rt::ui;
using bench::run;
using rt::value;

constexpr int rounds = 9;
constexpr long lines_a_day = 200;    // 10 stores x 2 documents x 10 lines
const char* const day = "20000126";  // day 25, in both files

struct transfer_file {
    bench::database db;
    long lines = 0;

    transfer_file(const std::string& name, long total_lines) : db("query_bench_", name), lines(total_lines) {
        rt::db::transaction tx;
        bench::create_database(
            tx, db, {"kc_cku", "kc_spxx", "kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_drdj", "kc_drsp", "kc_drmx"});
        // Document i: store i % 10, day i / 20; line j of document j / 10.
        const std::string& documents = bench::numbers;
        const std::string store = "printf('S%03d', i % 10 + 1)";
        const std::string other = "printf('S%03d', (i + 1) % 10 + 1)";
        const std::string date = "strftime('%Y%m%d', '2000-01-01', '+' || (i / 20) || ' days')";
        const std::string line_date = "strftime('%Y%m%d', '2000-01-01', '+' || (i / 200) || ' days')";
        const long docs = total_lines / 10;
        run(tx,
            documents +
                "INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq, amount, money) SELECT printf('D%08d', i), " +
                store + ", " + other + ", " + date + ", 10, 100 FROM n",
            {docs});
        run(tx,
            documents +
                "INSERT INTO kc_drdj (drbh, ckdm, drdh, drrq, amount, money) SELECT printf('R%08d', i), " +
                store + ", " + other + ", " + date + ", 10, 100 FROM n",
            {docs});
        const std::string line_store = "printf('S%03d', i / 10 % 10 + 1)";
        run(tx,
            documents +
                "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, name, amount, money, ckdm, dcrq) SELECT "
                "printf('L%09d', i), printf('D%08d', i / 10), printf('69%05d', i % 5000), printf('SP%04d', i "
                "% "
                "700), '商品', 1, 10, " +
                line_store + ", " + line_date + " FROM n",
            {total_lines});
        run(tx,
            documents +
                "INSERT INTO kc_drsp (mxbh, drbh, barcode, sphh, name, amount, money, ckdm, drrq) SELECT "
                "printf('M%09d', i), printf('R%08d', i / 10), printf('69%05d', i % 5000), printf('SP%04d', i "
                "% "
                "700), '商品', 1, 10, " +
                line_store + ", " + line_date + " FROM n",
            {total_lines});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        db.analyze(tx);
        tx.disconnect();
    }

    void use() {
        sqlca.disconnect();
        db.apply(sqlca);
        sqlca.autocommit = false;
        if (sqlca.connect() != 0) throw std::runtime_error(sqlca.sqlerrtext);
    }
};

// One search: opens the window, fills the panel, times the query button.
struct search {
    const char* name;
    const char* window;
    std::function<void(ui::window&)> fill;
    std::function<void(ui::window&)> press;
    std::function<long(ui::window&)> rows;
};

double timed(ui::headless_driver& driver, const search& s, long& rows) {
    double seconds = 0;
    driver.on_modal(s.window, [&](ui::window& w) {
        s.fill(w);
        auto start = bench::start_clock();
        s.press(w);
        seconds = bench::seconds_since(start);
        rows = s.rows(w);
        ui::close(w);
    });
    ui::open(s.window);
    return seconds;
}

std::vector<search> searches() {
    auto goods = [](const char* window) {
        return search{window, window,
                      [](ui::window& w) { dynamic_cast<w_goods_query&>(w).sle_3.set_text(day); },
                      [](ui::window& w) { dynamic_cast<w_goods_query&>(w).cb_query.clicked(); },
                      [](ui::window& w) { return dynamic_cast<w_goods_query&>(w).dw_1.row_count(); }};
    };
    auto documents = [](const char* name, bool out) {
        return search{name, "w_drdc_query",
                      [out](ui::window& w) {
                          auto& q = dynamic_cast<w_drdc_query&>(w);
                          // The switch searches once already, outside the time taken.
                          if (!out) {
                              q.rb_2.set_checked(true);
                              q.rb_2.clicked();
                          }
                          q.sle_1.set_text(day);
                      },
                      [](ui::window& w) { dynamic_cast<w_drdc_query&>(w).cb_query.clicked(); },
                      [](ui::window& w) { return dynamic_cast<w_drdc_query&>(w).dw_1.row_count(); }};
    };
    return {goods("w_dcsp_query"), goods("w_drsp_query"), documents("w_drdc_query out", true),
            documents("w_drdc_query in", false)};
}

}  // namespace

int main() {
    return bench::guarded("transfer_query_bench", [] {
        ui::headless_driver driver;
        driver.on_failure = [](const std::string& what) { std::fprintf(stderr, "ui: %s\n", what.c_str()); };
        remove_lib::register_classes();
        gs_ckdm = "S001";
        std::printf("building the transfer files...\n");
        transfer_file small("small", bench::sized(10000, 1000)), large("large", bench::sized(1000000, 10000));
        std::printf("transfer lines a direction: small %ld, large %ld; %ld a day\n", small.lines, large.lines,
                    lines_a_day);
        for (const search& s : searches()) {
            long rows_small = 0, rows_large = 0;
            const bench::medians m = bench::alternate(
                rounds,
                [&] {
                    small.use();
                    return timed(driver, s, rows_small);
                },
                [&] {
                    large.use();
                    return timed(driver, s, rows_large);
                });
            bench::print_ratio(std::string(s.name) + " (rows " + std::to_string(rows_small) + " / " +
                                   std::to_string(rows_large) + ")",
                               m, 2.0);
        }
        sqlca.disconnect();
    });
}
