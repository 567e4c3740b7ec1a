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
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/base/dw/transfer_out_objects.hpp"
#include "modules/remove/dcdj_save.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/schema.hpp"
#include "services/globals.hpp"

namespace {

namespace fs = std::filesystem;
using rt::value;

constexpr int lines = 50;
constexpr int colours = 5;
constexpr int rounds = 9;

// A stock of `stores` stores keeping `barcodes` goods each, a goods row and
// five colour rows per store and goods. The transfer goes from store S001 to
// store S002; it posts S001's first 50 goods.
struct stock_file {
    fs::path file;
    rt::db::transaction tx;
    long rows = 0;

    stock_file(const std::string& name, long stores, long barcodes) {
        file = fs::temp_directory_path() /
               ("dcsp_save_bench_" + std::to_string(::getpid()) + "_" + name + ".db");
        fs::remove(file);
        std::string error;
        if (!rt::db::transaction::create_sqlite_database(file.string(), error))
            throw std::runtime_error(error);
        tx.dbms = "SQLITE";
        tx.database = file.string();
        tx.autocommit = false;
        if (tx.connect() != 0) throw std::runtime_error(tx.sqlerrtext);
        const std::vector<std::string> tables = {"kc_spxx", "kc_spmc", "kc_dcdj", "kc_dcsp", "kc_dcmx"};
        if (schema::create_tables(tx, tables) != 0) throw std::runtime_error(tx.sqlerrtext);
        // Rows made in SQL: n runs over every store and goods.
        const std::string numbers =
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ";
        run(numbers +
                "INSERT INTO kc_spxx (code, ckdm, barcode, sphh, name, unit, price, nsprice, qcsl, bqtb, "
                "bqdr, "
                "kcsl, xh01, "
                "xh02, xh03, xh04, xh05) SELECT printf('00000101%06d', i + 1), printf('S%03d', i / ? + 1), "
                "printf('69%05d', i % ? + 1), 'SP', '商品', '件', 45, 99, 500, 0, 0, 500, 'S', 'M', 'L', "
                "'XL', "
                "'XXL' "
                "FROM n",
            {stores * barcodes, barcodes, barcodes});
        run(numbers +
                "INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01, xh02, xh03, xh04, xh05) SELECT "
                "printf('00000101%06d', i + 1), printf('S%03d', i / ? + 1), printf('69%05d', i / ? % ? + 1), "
                "'色' || (i % ?), 100, 100, 100, 100, 100 FROM n",
            {stores * barcodes * colours, barcodes * colours, colours, barcodes, colours});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        std::vector<value> count;
        if (tx.select_into("SELECT (SELECT COUNT(*) FROM kc_spxx) + (SELECT COUNT(*) FROM kc_spmc)", {},
                           count) != 0)
            throw std::runtime_error(tx.sqlerrtext);
        rows = count[0].long_or(0);
    }
    ~stock_file() {
        tx.disconnect();
        fs::remove(file);
    }
    void run(const std::string& sql, std::initializer_list<value> params) {
        if (tx.execute(sql, params) != 0) throw std::runtime_error(tx.sqlerrtext);
    }

    // One save of the transfer, in seconds.
    double save() {
        rt::dw::datastore header("dw_dcdj_add"), goods("dw_dcsp_add"), sizes("dw_dcsp_spmx");
        header.insert_row(0);
        header.set_item(1, "dcdh", "S001");
        header.set_item(1, "jsdh", "S002");
        header.set_item(1, "dcrq", "20260309");
        header.set_item(1, "jsr", "张三");
        for (int l = 1; l <= lines; ++l) {
            char barcode[16];
            std::snprintf(barcode, sizeof barcode, "69%05d", l);
            long r = goods.insert_row(0);
            goods.set_item(r, "barcode", barcode);
            goods.set_item(r, "amount", value(colours));
            goods.set_item(r, "money", value(rt::decimal(colours * 99)));
            for (int c = 0; c < colours; ++c) {
                long s = sizes.insert_row(0);
                sizes.set_item(s, "ckdm", "S001");
                sizes.set_item(s, "barcode", barcode);
                sizes.set_item(s, "color", "色" + std::to_string(c));
                sizes.set_item(s, base::slot(c + 1), value(1));
            }
        }
        for (rt::dw::datastore* ds : {&header, &goods, &sizes}) ds->set_transaction(tx);
        auto start = std::chrono::steady_clock::now();
        remove_lib::dcdj_save save(tx, header, goods, sizes, false);
        if (save.run() != remove_lib::dcdj_save::step::none)
            throw std::runtime_error("save failed: " + save.last_error());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    try {
        base::register_stock_objects();
        base::register_transfer_out_objects();
        remove_lib::register_dcsp_objects();
        gs_ckdm = "001";
        gs_pos = "01";
        std::printf("building the stock files...\n");
        stock_file small("small", 2, 84), large("large", 100, 1667);
        std::printf("stock rows: small %ld, large %ld\n", small.rows, large.rows);
        small.save();  // warm both files' caches once
        large.save();
        std::vector<double> ts, tl;
        for (int r = 0; r < rounds; ++r) {
            if (r % 2) {
                ts.push_back(small.save());
                tl.push_back(large.save());
            } else {
                tl.push_back(large.save());
                ts.push_back(small.save());
            }
        }
        double s = median(ts), l = median(tl);
        std::printf("save of a transfer out of %d lines x %d colours: small %.2f ms, large %.2f ms\n", lines,
                    colours, s * 1e3, l * 1e3);
        std::printf("ratio large/small: %.2f (goal: at most 1.50)\n", l / s);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dcsp_save_bench: %s\n", e.what());
        return 1;
    }
}
