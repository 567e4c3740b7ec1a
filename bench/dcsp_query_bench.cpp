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
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "modules/base/register.hpp"
#include "modules/remove/register.hpp"
#include "modules/remove/uo_dcsp_brow.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "schema/schema.hpp"
#include "services/globals.hpp"

namespace {

namespace fs = std::filesystem;
using rt::value;

constexpr int lines_per_document = 10;
constexpr int documents_per_day = 100;
constexpr int rounds = 9;
// The day queried: the fourth of every file's days.
const char* const queried_day = "20240104";

// `documents` transfers out of 10 lines each, 100 a day from 2024-01-01 on,
// and the page set up over them.
struct query_file {
    fs::path file;
    rt::db::transaction tx;
    uo_dcsp_brow page;
    long lines = 0;

    query_file(const std::string& name, long documents) {
        file = fs::temp_directory_path() /
               ("dcsp_query_bench_" + std::to_string(::getpid()) + "_" + name + ".db");
        fs::remove(file);
        std::string error;
        if (!rt::db::transaction::create_sqlite_database(file.string(), error))
            throw std::runtime_error(error);
        tx.dbms = "SQLITE";
        tx.database = file.string();
        tx.autocommit = false;
        if (tx.connect() != 0) throw std::runtime_error(tx.sqlerrtext);
        const std::vector<std::string> tables = {"kc_cku", "kc_dcdj", "kc_dcsp"};
        if (schema::create_tables(tx, tables) != 0) throw std::runtime_error(tx.sqlerrtext);
        const std::string numbers =
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ";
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
        std::vector<value> count;
        if (tx.select_into("SELECT COUNT(*) FROM kc_dcsp", {}, count) != 0)
            throw std::runtime_error(tx.sqlerrtext);
        lines = count[0].long_or(0);

        // The page as the main window sets it up, then reading this file.
        sqlca.dbms = "SQLITE";
        sqlca.database = file.string();
        if (sqlca.connect() != 0) throw std::runtime_error(sqlca.sqlerrtext);
        page.call_function("of_initialize", {value("dw_dcdj_brow"), value("")});
        sqlca.disconnect();
        page.dw_1.set_transaction(tx);
        page.dw_2.set_transaction(tx);
        page.sle_1.set_text(queried_day);
    }
    ~query_file() {
        tx.disconnect();
        fs::remove(file);
    }
    void run(const std::string& sql, std::initializer_list<value> params) {
        if (tx.execute(sql, params) != 0) throw std::runtime_error(tx.sqlerrtext);
    }

    // One press of the query button, in seconds.
    double query() {
        auto start = std::chrono::steady_clock::now();
        page.cb_query.clicked();
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (page.dw_1.row_count() != documents_per_day || page.dw_2.row_count() != lines_per_document)
            throw std::runtime_error("the query found " + std::to_string(page.dw_1.row_count()) +
                                     " documents");
        tx.commit();  // the reads' unit, as the next user action would find it
        return t;
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    try {
        rt::ui::headless_driver ui;
        ui.on_failure = [](const std::string& what) {
            std::fprintf(stderr, "unexpected: %s\n", what.c_str());
        };
        base::register_classes();
        remove_lib::register_classes();
        gs_userstatus = "超级用户";
        std::printf("building the transfer-out files...\n");
        query_file small("small", 1000), large("large", 100000);
        std::printf("transfer-out lines: small %ld, large %ld\n", small.lines, large.lines);
        small.query();  // warm both files' caches once
        large.query();
        std::vector<double> ts, tl;
        for (int r = 0; r < rounds; ++r) {
            if (r % 2) {
                ts.push_back(small.query());
                tl.push_back(large.query());
            } else {
                tl.push_back(large.query());
                ts.push_back(small.query());
            }
        }
        double s = median(ts), l = median(tl);
        std::printf("query of one day (%d documents): small %.2f ms, large %.2f ms\n", documents_per_day,
                    s * 1e3, l * 1e3);
        std::printf("ratio large/small: %.2f (goal: at most 2.00)\n", l / s);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dcsp_query_bench: %s\n", e.what());
        return 1;
    }
}
