// The query bar of the transfer-out page with a one-day condition, against a
// small database (1,000 documents of 10 lines: 10,000 lines over 10 days) and
// a large one (100,000 documents: 1,000,000 lines over 1,000 days), each an
// SQLite file of its own. A day holds 100 documents in both, and the query
// reads the headers of the day by their date and their lines by document
// number, so the large case should cost little more than the small one.
// Prints the median time of each (the list and the lines pane of its first
// document read) and their ratio (goal: the large case within 2 times the
// small one).
//
// The queries alternate between the two files, a few rounds each, and the
// medians are compared: the machines this runs on are shared.
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/bench_support.hpp"
#include "modules/base/main/register.hpp"
#include "modules/remove/lists/uo_dcsp_brow.hpp"
#include "modules/remove/register.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"

namespace {

using bench::numbers;
using rt::value;

constexpr int lines_per_document = 10;
constexpr int documents_per_day = 100;
constexpr int rounds = 9;
// The day queried: the fourth of every file's days.
const char* const queried_day = "20240104";

// `documents` transfers out of 10 lines each, 100 a day from 2024-01-01 on,
// and the page set up over them.
struct query_file {
    bench::database db;
    rt::db::transaction tx;
    uo_dcsp_brow page;
    long lines = 0;

    query_file(const std::string& name, long documents) : db("dcsp_query_bench_", name) {
        bench::create_database(tx, db, {"kc_cku", "kc_dcdj", "kc_dcsp"});
        run(numbers +
                "INSERT INTO kc_dcdj (dcbh, dcdh, amount, money, dcrq, jsr, jsdh, pos) SELECT "
                "printf('00000101%06d', i + 1), '001', 10, 990, strftime('%Y%m%d', '2024-01-01', '+' || (i / "
                "?) || "
                "' days'), '张三', printf('%03d', i % 7 + 2), '01' FROM n",
            {documents, documents_per_day});
        run(numbers +
                "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, name, unit, amount, money, ckdm, dcrq) "
                "SELECT "
                "printf('00000101%07d', i + 1), printf('00000101%06d', i / ? + 1), printf('69%05d', i % "
                "500), "
                "printf('SP%04d', i % 500), '商品', '件', 1, 99, '001', strftime('%Y%m%d', '2024-01-01', '+' "
                "|| "
                "(i / ? / ?) || ' days') FROM n",
            {documents * lines_per_document, lines_per_document, lines_per_document, documents_per_day});
        run("INSERT INTO kc_cku (ckdm, ckmc) VALUES ('001', '一店')", {});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        db.analyze(tx);
        lines = bench::count(tx, "SELECT COUNT(*) FROM kc_dcsp");

        // The page as the main window sets it up, then reading this file.
        db.apply(sqlca);
        if (sqlca.connect() != 0) throw std::runtime_error(sqlca.sqlerrtext);
        page.call_function("of_initialize", {value("dw_dcdj_brow"), value("")});
        sqlca.disconnect();
        page.dw_1.set_transaction(tx);
        page.dw_2.set_transaction(tx);
        page.sle_1.set_text(queried_day);
    }
    ~query_file() { tx.disconnect(); }
    void run(const std::string& sql, std::initializer_list<value> params) { bench::run(tx, sql, params); }

    // One press of the query button, in seconds.
    double query() {
        auto start = bench::start_clock();
        page.cb_query.clicked();
        double t = bench::seconds_since(start);
        if (page.dw_1.row_count() != documents_per_day || page.dw_2.row_count() != lines_per_document)
            throw std::runtime_error("the query found " + std::to_string(page.dw_1.row_count()) +
                                     " documents");
        // Ends the reads' unit, as the next user action would find it.
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        return t;
    }
};

}  // namespace

int main() {
    return bench::guarded("dcsp_query_bench", [] {
        rt::ui::headless_driver ui;
        ui.on_failure = [](const std::string& what) {
            std::fprintf(stderr, "unexpected: %s\n", what.c_str());
        };
        base::register_classes();
        remove_lib::register_classes();
        gs_userstatus = "超级用户";
        std::printf("building the transfer-out files...\n");
        query_file small("small", bench::sized(1000, 400)), large("large", bench::sized(100000, 1000));
        std::printf("transfer-out lines: small %ld, large %ld\n", small.lines, large.lines);
        bench::medians m = bench::alternate(
            rounds, [&] { return small.query(); }, [&] { return large.query(); });
        bench::print_ratio("query of one day (" + std::to_string(documents_per_day) + " documents)", m, 2.0);
    });
}
