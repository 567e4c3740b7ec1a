// The head-office import of one store's day (200 pickup notes through the key
// upsert and a transfer out of 50 goods lines with its stock) into a head
// office holding 10,000 and one holding 1,000,000 rows per table: the merges
// read only the rows the upload names, through indexes, so the large should
// cost what the small does (goal: within 1.5 times). Then an upload of
// 100,000 new rows through the key upsert against the same rows inserted by
// plain prepared statements in one transaction (goal: within 2 times),
// both in alternating rounds.
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/import/merge_frame.hpp"
#include "modules/hqlink/import/transfer_merges.hpp"
#include "modules/hqlink/import/upload_import.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "runtime/dw/generate.hpp"
#include "schema/exchange.hpp"
#include "services/globals.hpp"

namespace {

using bench::run;
using rt::value;
namespace fs = std::filesystem;

const std::vector<std::string> hq_tables = {"kc_thgl", "kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_import"};

// Head office: `stores` stores keeping `goods` goods each, and as many
// pickup notes and transfers out as stock rows.
struct head_office {
    bench::stock_kind kind{"upload_import_bench_", hq_tables, "00000000",
                           {"sphh, name, unit, nsprice, qcsl, bqtb, kcsl", "'SP', '商品', '件', 99, 500, 0, 500"}};
    bench::stock_file stock;
    head_office(const std::string& name, long stores, long goods) : stock(kind, name, stores, goods, 1) {
        const long n = stores * goods;
        run(stock.tx, bench::numbers + "INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) SELECT printf('H%09d', i), "
                                       "printf('S%03d', i % 100 + 1), 1, '20260101' FROM n", {n});
        run(stock.tx, bench::numbers + "INSERT INTO kc_dcdj (dcbh, dcdh, amount, dcrq) SELECT printf('D%09d', i), "
                                       "printf('S%03d', i % 100 + 1), 1, '20260101' FROM n", {n});
        if (stock.tx.commit() != 0) throw std::runtime_error(stock.tx.sqlerrtext);
    }
};

// An upload of store S001: `notes` pickup notes of round r, and a transfer
// out of `lines` goods lines (goods 1 on) when lines > 0.
struct upload_file {
    fs::path file;
    rt::db::transaction tx;
    upload_file(const std::string& name, int r, long notes, long lines) : file(bench::temp_file("upload_import_bench_", name)) {
        std::string error;
        if (!schema::make_exchange_template(file.string(), std::vector<std::string>{"kc_thgl", "kc_dcdj", "kc_dcsp", "kc_dcmx"}, error))
            throw std::runtime_error(error);
        tx.dbms = "SQLITE";
        tx.database = file.string();
        tx.autocommit = false;
        if (tx.connect() != 0) throw std::runtime_error(tx.sqlerrtext);
        run(tx, bench::numbers + "INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) SELECT printf('U%03d%07d', ?, i), "
                                 "'S001', 2, '20261217' FROM n", {notes, r});
        if (lines > 0) {
            const std::string doc = "R" + std::to_string(r);
            run(tx, "INSERT INTO kc_dcdj (dcbh, dcdh, amount, dcrq) VALUES (?, 'S001', 1, '20261217')", {doc});
            run(tx, bench::numbers + "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, amount, ckdm, dcrq) SELECT ? || "
                                     "printf('-%05d', i), ?, printf('69%05d', i + 1), 1, 'S001', '20261217' FROM n",
                {lines, doc, doc});
        }
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    }
    ~upload_file() {
        tx.disconnect();
        fs::remove(file);
    }
};

// One table of the upload through its merge on the frame, timed with the
// commit.
double merge_table(rt::db::transaction& hq, upload_file& up, const std::string& table, int r) {
    rt::dw::datastore dw_2("dw_dnload_column"), dw_3, dw_4, dw_5, dw_6;
    dw_2.set_transaction(up.tx);
    dw_2.retrieve();
    dw_2.set_filter([&table](const rt::dw::row_view& v) { return v.get("pbc_tnam").string_or() == table; });
    dw_2.filter();
    std::string select;
    for (long c = 1; c <= dw_2.row_count(); ++c)
        select += (select.empty() ? "SELECT " : ",") + table + "." + dw_2.get_item(c, "pbc_cnam").string_or();
    select += " FROM " + table;
    std::string error;
    auto source = rt::dw::object_from_select(up.tx, select, rt::dw::presentation::grid, error);
    auto target = rt::dw::object_from_select(hq, select, rt::dw::presentation::grid, error);
    if (!source || !target) throw std::runtime_error(error);
    dw_3.set_definition(*source);
    dw_3.set_transaction(up.tx);
    dw_3.retrieve();
    target->update.where = rt::dw::where_mode::key_and_modified;
    dw_4.set_definition(*target);
    dw_4.set_transaction(hq);
    hqlink::upload_info info{"S001", "20261217", std::to_string(100000 + r), "01"};
    const auto start = std::chrono::steady_clock::now();
    hqlink::merge_frame f(hq, up.tx, info, table, {dw_2, dw_3, dw_4, dw_5, dw_6});
    if (table == "kc_dcdj") hqlink::wf_dcdj(f);
    else hqlink::key_upsert(f, "thdh");
    if (f.finish() != hqlink::table_outcome::merged) throw std::runtime_error(f.message());
    return bench::seconds_since(start);
}

int round_no = 0;

double import_day(head_office& h) {
    const int r = ++round_no;
    upload_file up("day" + std::to_string(r), r, 200, 50);
    return merge_table(h.stock.tx, up, "kc_thgl", r) + merge_table(h.stock.tx, up, "kc_dcdj", r);
}

}  // namespace

int main() {
    return bench::guarded("upload_import_bench", [] {
        base::register_stock_objects();
        remove_lib::register_dcsp_objects();
        hqlink::dw::register_objects();
        gs_ckdm = "000";
        gs_pos = "01";
        std::printf("building head office...\n");
        head_office small("small", 100, 100), large("large", 100, 10000);
        std::printf("rows per table: small %ld, large %ld\n", 100L * 100, 100L * 10000);
        bench::medians m = bench::alternate(5, [&] { return import_day(small); }, [&] { return import_day(large); });
        bench::print_ratio("one store's day (200 notes, 50 transfer lines)", m, 1.5);

        // 100,000 new rows: the upsert against plain inserts into an empty
        // table, alternating rounds (each emptied untimed first).
        upload_file many("many", 900, 100000, 0);
        head_office empty("empty", 1, 1);
        rt::db::transaction& tx = empty.stock.tx;
        const auto emptied = [&tx] {
            run(tx, "DELETE FROM kc_thgl");
            run(tx, "DELETE FROM kc_import");
            tx.commit();
        };
        int upsert_round = 900;
        const auto upsert = [&] {
            emptied();
            return merge_table(tx, many, "kc_thgl", ++upsert_round);
        };
        const auto plain = [&] {
            emptied();
            const auto start = std::chrono::steady_clock::now();
            for (long i = 0; i < 100000; ++i) {
                char key[16];
                std::snprintf(key, sizeof key, "U900%07ld", i);
                run(tx, "INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) VALUES (?, 'S001', 2, '20261217')",
                    {value(key)});
            }
            tx.commit();
            return bench::seconds_since(start);
        };
        const bench::medians r = bench::alternate(3, plain, upsert);
        std::printf("100,000 rows: upsert %.2f s, plain inserts %.2f s\n", r.large, r.small);
        std::printf("ratio upsert/plain: %.2f (goal: at most 2.00)\n", r.large / r.small);
    });
}
