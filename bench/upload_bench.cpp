// The store upload of one store's day, 2,000 sales lines and as many rows in
// each of the other sales tables and in the ledger, from a store database
// whose dated tables hold 10,000 and 1,000,000 rows of other days and other
// stores each, in one run. The store and date conditions run on indexes, so
// the large database costs no more: goal within 1.5x of the small. Prints
// the ratio.
#include "bench/bench_support.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/exchange/table_copy.hpp"
#include "modules/hqlink/exchange/upload_tables.hpp"
#include "schema/schema.hpp"

namespace {

using namespace bench;

const long day_rows = sized(2000, 200);
const char* const day = "20240315";
// The dated tables the bench fills: the sales tables (by store and date) and
// the ledger (by date alone, every store's rows of the day travel).
const char* const sales_tables[] = {"xs_qxgl", "xs_sale", "xs_xsmx", "xs_spmc"};

struct store_database {
    database db;
    rt::db::transaction tx;

    store_database(const std::string& name, long others) : db("upload_", name) {
        create_database(tx, db, {});
        for (const char* t : sales_tables) {
            const std::string key = std::string(t) == "xs_qxgl"   ? "sybh"
                                    : std::string(t) == "xs_sale" ? "xsbh"
                                                                  : "mxbh";
            // Other stores on the day and this store on other days, then the day's own.
            run(tx,
                numbers + "INSERT INTO " + t + " (" + key +
                    ", ckdm, xslb, xsrq) SELECT 'O' || i, "
                    "CASE WHEN i % 2 = 0 THEN 'S' || (i % 50) ELSE '001' END, '零售', "
                    "CASE WHEN i % 2 = 0 THEN ? ELSE '2023' || printf('%04d', 101 + i % 1100) END FROM n",
                {value(others), value(std::string(day))});
            run(tx,
                numbers + "INSERT INTO " + t + " (" + key +
                    ", ckdm, xslb, xsrq) SELECT 'D' || i, '001', '零售', ? FROM n",
                {value(day_rows), value(std::string(day))});
        }
        run(tx,
            numbers +
                "INSERT INTO cw_list (mxbh, ckdm, ywrq) SELECT 'O' || i, 'S' || (i % 50), "
                "'2023' || printf('%04d', 101 + i % 1100) FROM n",
            {value(others)});
        run(tx, numbers + "INSERT INTO cw_list (mxbh, ckdm, ywrq) SELECT 'D' || i, '001', ? FROM n",
            {value(day_rows), value(std::string(day))});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        run(tx, "ANALYZE");
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    }
    ~store_database() { tx.disconnect(); }
};

// One upload: a fresh work database from the template, every upload table of
// the site's catalog copied with its store and date conditions.
double upload(store_database& site, const fs::path& work) {
    fs::remove(work);
    fs::copy_file(fs::path(TAVREL_PROGRAM_DIR) / "sale.db", work);
    rt::db::transaction to;
    to.dbms = "SQLITE";
    to.database = work.string();
    to.autocommit = false;
    if (to.connect() != 0) throw std::runtime_error(to.sqlerrtext);
    const auto start = bench::start_clock();
    rt::dw::datastore tables("dw_dnload_table"), columns("dw_dnload_column"), source, target;
    tables.set_transaction(site.tx);
    columns.set_transaction(site.tx);
    tables.retrieve();
    columns.retrieve();
    hqlink::table_copy copier(columns, source, target, site.tx, to);
    long written = 0;
    for (long r = 1; r <= tables.row_count(); ++r) {
        const std::string name = tables.get_item(r, "pbt_tnam").string_or("");
        const hqlink::upload_table* t = hqlink::find_upload_table(name);
        if (!t) continue;
        if (const std::string why = copier.copy(name, hqlink::upload_rules(*t, "001", day, "")); !why.empty())
            throw std::runtime_error(why);
        written += copier.rows_written();
    }
    const double seconds = seconds_since(start);
    if (site.tx.commit() != 0) throw std::runtime_error(site.tx.sqlerrtext);
    to.disconnect();
    if (written < day_rows * 5) throw std::runtime_error("rows missing: " + std::to_string(written));
    return seconds;
}

}  // namespace

int main() {
    return guarded("upload_bench", [] {
        hqlink::dw::register_objects();
        std::printf("building the store databases...\n");
        store_database small("small", sized(10000, 1000)), large("large", sized(1000000, 10000));
        const fs::path work = temp_file("upload_", "work");
        const medians m = alternate(
            5, [&] { return upload(small, work); }, [&] { return upload(large, work); });
        fs::remove(work);
        print_ratio("upload of one store's day (2,000 lines a table)", m, 1.5);
    });
}
