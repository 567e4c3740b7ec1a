// The head-office import of one store's day (200 pickup notes through the key
// upsert and a transfer out of 50 goods lines with its stock) into a head
// office holding 10,000 and one holding 1,000,000 rows per table: the merges
// read only the rows the upload names, through indexes, so the large should
// cost what the small does (goal: within 1.5 times).
//
// Then the whole import of an upload of 100,000 distinct sales lines (the
// upload read, the lines merged into xs_xsmx and their goods' stock posted,
// committed) into head offices of 1,000 and of 1,000,000 sales lines, against
// a raw prepared insert of the same lines in one transaction (on PostgreSQL
// libpq's prepared insert, pipelined): goal within 2 times of raw on each,
// and per-line cost flat in head office's size. Alternating rounds; each
// round's lines are taken out again, untimed, so the sizes hold.
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/merge_support.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/driver/upload_import.hpp"
#include "modules/hqlink/import/sales/sales_merges.hpp"
#include "modules/hqlink/import/sales/transfer_merges.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "schema/exchange.hpp"
#include "services/globals.hpp"

namespace {

using bench::run;
using rt::value;

const std::vector<std::string> hq_tables = {"kc_thgl", "kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_import"};

// Head office: `stores` stores keeping `goods` goods each, and as many
// pickup notes and transfers out as stock rows.
struct head_office {
    bench::stock_kind kind{
        "upload_import_bench_",
        hq_tables,
        "00000000",
        {"sphh, name, unit, nsprice, qcsl, bqtb, kcsl", "'SP', '商品', '件', 99, 500, 0, 500"}};
    bench::stock_file stock;
    head_office(const std::string& name, long stores, long goods) : stock(kind, name, stores, goods, 1) {
        const long n = stores * goods;
        run(stock.tx,
            bench::numbers +
                "INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) SELECT printf('H%09d', i), "
                "printf('S%03d', i % 100 + 1), 1, '20260101' FROM n",
            {n});
        run(stock.tx,
            bench::numbers +
                "INSERT INTO kc_dcdj (dcbh, dcdh, amount, dcrq) SELECT printf('D%09d', i), "
                "printf('S%03d', i % 100 + 1), 1, '20260101' FROM n",
            {n});
        if (stock.tx.commit() != 0) throw std::runtime_error(stock.tx.sqlerrtext);
        stock.db.analyze(stock.tx);
    }
};

// An upload of store S001: `notes` pickup notes of round r, and a transfer
// out of `lines` goods lines (goods 1 on) when lines > 0.
struct upload_file : bench::exchange_file {
    upload_file(const std::string& name, int r, long notes, long lines)
        : exchange_file("upload_import_bench_", name, {"kc_thgl", "kc_dcdj", "kc_dcsp", "kc_dcmx"}) {
        run(tx,
            bench::numbers +
                "INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) SELECT printf('U%03d%07d', ?, i), "
                "'S001', 2, '20261217' FROM n",
            {notes, r});
        if (lines > 0) {
            const std::string doc = "R" + std::to_string(r);
            run(tx, "INSERT INTO kc_dcdj (dcbh, dcdh, amount, dcrq) VALUES (?, 'S001', 1, '20261217')",
                {doc});
            run(tx,
                bench::numbers +
                    "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, amount, ckdm, dcrq) SELECT ? || "
                    "printf('-%05d', i), ?, printf('69%05d', i + 1), 1, 'S001', '20261217' FROM n",
                {lines, doc, doc});
        }
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    }
};

// One table of an upload of round r through `merge` on the frame.
double merge_table(rt::db::transaction& hq, rt::db::transaction& upload, const std::string& table, int r,
                   const std::function<void(hqlink::merge_frame&)>& merge, bool whole = false) {
    const hqlink::upload_info info{"S001", "20261217", std::to_string(100000 + r), "01"};
    return bench::merge_upload_table(hq, upload, table, info, merge, whole);
}

int round_no = 0;

double import_day(head_office& h) {
    const int r = ++round_no;
    upload_file up("day" + std::to_string(r), r, 200, 50);
    return merge_table(h.stock.tx, up.tx, "kc_thgl", r,
                       [](hqlink::merge_frame& f) { hqlink::key_upsert(f, "thdh"); }) +
           merge_table(h.stock.tx, up.tx, "kc_dcdj", r, hqlink::wf_dcdj);
}

// --- 100,000 sales lines ------------------------------------------------------

const long sales_lines = bench::sized(100000);

// Head office: 10 stores keeping 1,000 goods each, and `lines` sales lines.
struct sales_office : bench::sales_head_office {
    sales_office(const std::string& name, long lines)
        : sales_head_office("upload_import_bench_", name, lines) {}
    // Takes out the lines of the rounds, untimed.
    void take_out_rounds() {
        run(stock.tx, "DELETE FROM xs_xsmx WHERE mxbh LIKE 'U%'");
        if (stock.tx.commit() != 0) throw std::runtime_error(stock.tx.sqlerrtext);
    }
};

// Round r's sales line i, as the upload holds it and the raw insert writes it.
std::string line_key(int r, long i) {
    char key[24];
    std::snprintf(key, sizeof key, "U%03d%07ld", r, i);
    return key;
}

// Store S001's upload of round r: 100,000 new sales lines of its 1,000 goods.
struct sales_upload : bench::sales_upload_file {
    explicit sales_upload(int r)
        : sales_upload_file("upload_import_bench_", "sales" + std::to_string(r), r, sales_lines) {}
};

// The whole import of round r's upload: read, merged with its stock posted,
// committed. Seconds per line.
double import_sales(sales_office& h, int r) {
    sales_upload up(r);
    const double t = merge_table(h.stock.tx, up.tx, "xs_xsmx", r, hqlink::wf_xsmx, true);
    h.take_out_rounds();
    return t / sales_lines;
}

// Round r's lines by a raw prepared insert in one transaction: SQLite's own
// statement, or libpq's, sent pipelined (a sync each 1,000 rows). Seconds
// per line.
double raw_insert(sales_office& h, int r) {
    const bench::database& db = h.stock.db;
    const char* insert_sql = "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ";
    std::vector<std::string> keys, barcodes;
    for (long i = 0; i < sales_lines; ++i) {
        keys.push_back(line_key(r, i));
        barcodes.push_back(bench::barcode(int(i % 1000 + 1)));
    }
    std::chrono::steady_clock::time_point start;
    if (db.kind == bench::engine::sqlite) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(db.file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        start = bench::start_clock();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, (std::string(insert_sql) + "(?, ?, ?, ?, ?, ?)").c_str(), -1, &st, nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (long i = 0; i < sales_lines; ++i) {
            sqlite3_bind_text(st, 1, keys[i].data(), int(keys[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, "S001", 4, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, "零售", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, "20261217", 8, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, barcodes[i].data(), int(barcodes[i].size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 6, 1);
            if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(raw));
            sqlite3_reset(st);
        }
        if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(raw));
        sqlite3_finalize(st);
        sqlite3_close(raw);
    } else {
        PGconn* pg = db.server.connect_raw(db.dbname);
        start = bench::start_clock();
        auto expect = [&](PGresult* res, bool ok) {
            const std::string why = ok ? "" : PQresultErrorMessage(res);
            PQclear(res);
            if (!ok) throw std::runtime_error("raw insert: " + why);
        };
        PGresult* prep =
            PQprepare(pg, "ins", (std::string(insert_sql) + "($1, $2, $3, $4, $5, $6)").c_str(), 0, nullptr);
        expect(prep, PQresultStatus(prep) == PGRES_COMMAND_OK);
        const char* v[] = {nullptr, "S001", "零售", "20261217", nullptr, "1"};
        bench::run_pipelined(pg, "ins", sales_lines, [&](long i) {
            v[0] = keys[std::size_t(i)].c_str();
            v[4] = barcodes[std::size_t(i)].c_str();
            return std::span<const char* const>(v);
        });
        PQfinish(pg);
    }
    const double t = bench::seconds_since(start);
    h.take_out_rounds();
    return t / sales_lines;
}

}  // namespace

// With the argument "sales", only the 100,000 sales lines.
int main(int argc, char** argv) {
    const bool sales_only = argc > 1 && std::string(argv[1]) == "sales";
    return bench::guarded("upload_import_bench", [sales_only] {
        base::register_stock_objects();
        remove_lib::register_dcsp_objects();
        hqlink::dw::register_objects();
        gs_ckdm = "000";
        gs_pos = "01";
        if (!sales_only) {
            std::printf("building head office...\n");
            head_office small("small", 100, 100), large("large", 100, bench::sized(10000, 200));
            std::printf("rows per table: small %ld, large %ld\n", 100L * 100, 100L * 10000);
            bench::medians m = bench::alternate(
                5, [&] { return import_day(small); }, [&] { return import_day(large); });
            bench::print_ratio("one store's day (200 notes, 50 transfer lines)", m, 1.5);
        }

        std::printf("building the sales head offices...\n");
        sales_office small("sales_small", 1000), large("sales_large", bench::sized(1000000, 10000));
        int r = 0;
        const char* engine = bench::engine_name(bench::current_engine);
        for (sales_office* h : {&small, &large}) {
            const bench::medians m = bench::alternate(
                3, [&] { return raw_insert(*h, ++r); }, [&] { return import_sales(*h, ++r); });
            std::printf(
                "[%s] 100,000 sales lines beside %s stored: import %.2f us a line, raw insert %.2f us a "
                "line; ratio import/raw %.2f (goal: at most 2.00); peak memory: import %.1f MiB, raw "
                "%.1f MiB\n",
                engine, h == &small ? "1,000" : "1,000,000", m.large * 1e6, m.small * 1e6, m.large / m.small,
                m.large_peak_kib / 1024.0, m.small_peak_kib / 1024.0);
        }
        const bench::medians flat = bench::alternate(
            3, [&] { return import_sales(small, ++r); }, [&] { return import_sales(large, ++r); });
        bench::print_ratio(
            "import of 100,000 sales lines per line, head office of 1,000 (small) against "
            "1,000,000 (large)",
            flat, 1.5);
    });
}
