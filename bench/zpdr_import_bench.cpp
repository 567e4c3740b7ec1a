// The import of a gift transfer file of 50 lines against a small gift stock
// (1,000 rows of kc_zpxx: 2 stores of 500 gifts) and a large one (1,000,000
// rows: 1,000 stores of 1,000 gifts), each in an SQLite file of its own. The
// import reads only the gift rows of the file's two stores and barcodes, so
// the large stock should cost it little more than the small one. Prints the
// median time of each and their ratio (goal: the large case within 1.5 times
// the small one).
//
// The imports alternate between the two files, 25 rounds each, and the
// medians are compared: the machines this runs on are shared, and on
// PostgreSQL a round of a few milliseconds is mostly round trips to a server
// others use too. Each round the
// file carries a new document number, as each file a store receives does.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "modules/giftdesk/items/dw/objects.hpp"
#include "modules/giftdesk/transfer_in/dw/transfer_in_objects.hpp"
#include "modules/giftdesk/transfer_in/zpdr_import.hpp"
#include "schema/exchange.hpp"
#include "services/globals.hpp"

namespace {

using rt::value;

constexpr int lines = 50;
constexpr int rounds = 25;

// `stores` stores (S001 on) keeping `gifts` gifts each (ZP00001 on).
struct gift_stock {
    bench::database db;
    rt::db::transaction tx;
    long rows = 0;

    gift_stock(const std::string& name, long stores, long gifts) : db("zpdr_bench_", name) {
        bench::create_database(tx, db, {"kc_zpxx", "kc_zpdr", "kc_zpdrmx", "kc_import"});
        bench::run(
            tx,
            bench::numbers +
                "INSERT INTO kc_zpxx (spbh, ckdm, barcode, sphh, name, unit, price, nsprice, kcsl) "
                "SELECT printf('00000000%06d', i), printf('S%03d', i / ? + 1), printf('ZP%05d', i % ? + 1), "
                "'Z', '赠品', '个', 1, 2, 100 FROM n",
            {value(stores * gifts), value(gifts), value(gifts)});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        db.analyze(tx);
        rows = bench::count(tx, "SELECT COUNT(*) FROM kc_zpxx");
    }
    ~gift_stock() { tx.disconnect(); }
};

// The file from S001 to S002: one document of `lines` gifts S002 holds.
struct gift_file : bench::exchange_file {
    int document = 0;

    gift_file() : exchange_file("zpdr_bench_", "file", {"kc_zpdc", "kc_zpdcmx", "kc_zpxx", "state"}, true) {
        bench::run(tx, "INSERT INTO kc_zpdc (dcbh, dcck, drck, amount) VALUES ('D0', 'S001', 'S002', ?)",
                   {value(lines)});
        bench::run(
            tx,
            bench::numbers +
                "INSERT INTO kc_zpdcmx (mxbh, dcbh, barcode, sphh, name, amount) SELECT printf('L%06d', i), "
                "'D0', printf('ZP%05d', i + 1), 'Z', '赠品', 1 FROM n",
            {value(lines)});
    }
    // A new document number: each file a store receives is another document.
    void renumber() {
        const std::string from = "D" + std::to_string(document), to = "D" + std::to_string(++document);
        bench::run(tx, "UPDATE kc_zpdc SET dcbh = ? WHERE dcbh = ?", {value(to), value(from)});
        bench::run(tx, "UPDATE kc_zpdcmx SET dcbh = ? WHERE dcbh = ?", {value(to), value(from)});
    }
};

double import_file(rt::db::transaction& stock, gift_file& file) {
    file.renumber();
    const auto start = bench::start_clock();
    giftdesk::zpdr_import imp(stock, file.tx);
    const auto checked = imp.check("S002");
    if (checked != giftdesk::zpdr_import::outcome::imported)
        throw std::runtime_error("file refused (" + std::to_string(int(checked)) + "): " + imp.last_error());
    if (imp.run("S002", "张三", "20260309") != giftdesk::zpdr_import::outcome::imported)
        throw std::runtime_error("import failed: " + imp.last_error());
    return bench::seconds_since(start);
}

}  // namespace

int main() {
    return bench::guarded("zpdr_import_bench", [] {
        giftdesk::register_item_objects();
        giftdesk::register_transfer_in_objects();
        gs_ckdm = "S002";
        gs_pos = "01";
        gift_file file;
        std::printf("building the gift stock files...\n");
        gift_stock small("small", 2, 500), large("large", bench::sized(1000, 10), 1000);
        std::printf("gift rows: small %ld, large %ld\n", small.rows, large.rows);
        const bench::medians m = bench::alternate(
            rounds, [&] { return import_file(small.tx, file); }, [&] { return import_file(large.tx, file); });
        bench::print_ratio("import of " + std::to_string(lines) + " gift lines", m, 1.5);
    });
}
