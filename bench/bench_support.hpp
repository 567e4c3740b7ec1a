// What the small-against-large benches share: their SQLite files, the stock
// of many stores they run against, and the alternating timed rounds whose
// medians and ratio they print. The machines these run on are shared, so
// every bench alternates its two cases and compares medians the same way.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"
#include "schema/schema.hpp"

namespace bench {

namespace fs = std::filesystem;
using rt::value;

// Rows made in SQL: n runs from 0 below the first parameter.
inline const std::string numbers =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ";

// A path in the temporary folder, of this process alone, with nothing there.
inline fs::path temp_file(const std::string& prefix, const std::string& name) {
    fs::path p = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" + name + ".db");
    fs::remove(p);
    return p;
}

inline void run(rt::db::transaction& tx, const std::string& sql, std::initializer_list<value> params = {}) {
    if (tx.execute(sql, params) != 0) throw std::runtime_error(tx.sqlerrtext);
}

// A new SQLite file holding `tables`, `tx` connected to it outside autocommit.
inline void create_database(rt::db::transaction& tx, const fs::path& file,
                            const std::vector<std::string>& tables) {
    std::string error;
    if (!rt::db::transaction::create_sqlite_database(file.string(), error)) throw std::runtime_error(error);
    tx.dbms = "SQLITE";
    tx.database = file.string();
    tx.autocommit = false;
    if (tx.connect() != 0) throw std::runtime_error(tx.sqlerrtext);
    if (schema::create_tables(tx, tables) != 0) throw std::runtime_error(tx.sqlerrtext);
}

// The one number a counting query returns.
inline long count(rt::db::transaction& tx, const std::string& sql) {
    std::vector<value> result;
    if (tx.select_into(sql, {}, result) != 0) throw std::runtime_error(tx.sqlerrtext);
    return result[0].long_or(0);
}

// The goods rows' columns after code, ckdm and barcode, and their values in
// SQL: each bench fills what its program reads.
struct goods_columns {
    std::string names;
    std::string values;
};

// A stock of `stores` stores (S001 on) keeping `barcodes` goods each
// (6900001 on), a goods row and `colours` colour rows per store and goods,
// their numbers `code_prefix` and a count; committed. Returns the rows of
// kc_spxx and kc_spmc together.
inline long fill_stock(rt::db::transaction& tx, long stores, long barcodes, long colours,
                       const std::string& code_prefix, const goods_columns& goods) {
    const std::string code = "printf('" + code_prefix + "%06d', i + 1)";
    run(tx,
        numbers + "INSERT INTO kc_spxx (code, ckdm, barcode, " + goods.names + ") SELECT " + code +
            ", printf('S%03d', i / ? + 1), printf('69%05d', i % ? + 1), " + goods.values + " FROM n",
        {stores * barcodes, barcodes, barcodes});
    run(tx,
        numbers + "INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01, xh02, xh03, xh04, xh05) SELECT " +
            code +
            ", printf('S%03d', i / ? + 1), printf('69%05d', i / ? % ? + 1), '色' || (i % ?), 100, 100, "
            "100, 100, 100 FROM n",
        {stores * barcodes * colours, barcodes * colours, colours, barcodes, colours});
    if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    return count(tx, "SELECT (SELECT COUNT(*) FROM kc_spxx) + (SELECT COUNT(*) FROM kc_spmc)");
}

// What a bench's stock holds besides the goods and their colour rows: the
// file's name prefix, the bench's own (empty) tables, and the goods rows'
// numbers and columns (see fill_stock).
struct stock_kind {
    std::string prefix;
    std::vector<std::string> tables;
    std::string code_prefix;
    goods_columns goods;
};

// A stock of many stores in an SQLite file of its own, removed at the end:
// the save and import benches run against a small one and a large one.
struct stock_file {
    fs::path file;
    rt::db::transaction tx;
    long rows = 0;

    // `stores` stores keeping `barcodes` goods each, with `colours` colour
    // rows per store and goods.
    stock_file(const stock_kind& kind, const std::string& name, long stores, long barcodes, long colours)
        : file(temp_file(kind.prefix, name)) {
        std::vector<std::string> tables = {"kc_spxx", "kc_spmc"};
        tables.insert(tables.end(), kind.tables.begin(), kind.tables.end());
        create_database(tx, file, tables);
        rows = fill_stock(tx, stores, barcodes, colours, kind.code_prefix, kind.goods);
    }
    ~stock_file() {
        tx.disconnect();
        fs::remove(file);
    }
    stock_file(const stock_file&) = delete;
    stock_file& operator=(const stock_file&) = delete;
};

// The barcode of goods n of every store's stock (fill_stock): "69" and five
// digits.
inline std::string barcode(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "69%05d", n);
    return b;
}

// The size rows of one goods line sent from S001: `colours` colours (色0 on),
// one piece each, colour c in size slot c + 1.
inline void add_size_rows(rt::dw::datastore& sizes, const std::string& barcode, int colours) {
    for (int c = 0; c < colours; ++c) {
        long s = sizes.insert_row(0);
        sizes.set_item(s, "ckdm", "S001");
        sizes.set_item(s, "barcode", barcode);
        sizes.set_item(s, "color", "色" + std::to_string(c));
        sizes.set_item(s, base::slot(c + 1), value(1));
    }
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct medians {
    double small = 0;
    double large = 0;
};

// Each case run once to warm its file's caches, then `rounds` times each,
// the order swapped every round, so that neither always runs first.
inline medians alternate(int rounds, const std::function<double()>& small,
                         const std::function<double()>& large) {
    small();
    large();
    std::vector<double> ts, tl;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2) {
            ts.push_back(small());
            tl.push_back(large());
        } else {
            tl.push_back(large());
            ts.push_back(small());
        }
    }
    return {median(ts), median(tl)};
}

// The small stock (2 stores of 84 goods: about 1,000 rows) and the large one
// (100 stores of 1,667 goods: about 1,000,000 rows) built and their rows
// printed, then `run` timed on both.
inline medians compare_stocks(const stock_kind& kind, long colours, int rounds,
                              const std::function<double(stock_file&)>& run) {
    std::printf("building the stock files...\n");
    stock_file small(kind, "small", 2, 84, colours), large(kind, "large", 100, 1667, colours);
    std::printf("stock rows: small %ld, large %ld\n", small.rows, large.rows);
    return alternate(
        rounds, [&] { return run(small); }, [&] { return run(large); });
}

// "<what>: small … ms, large … ms" and the ratio against its goal.
inline void print_ratio(const std::string& what, medians m, double goal) {
    std::printf("%s: small %.2f ms, large %.2f ms\n", what.c_str(), m.small * 1e3, m.large * 1e3);
    std::printf("ratio large/small: %.2f (goal: at most %.2f)\n", m.large / m.small, goal);
}

// The bench's body, a failure printed under its name and returned as 1.
inline int guarded(const char* name, const std::function<void()>& body) {
    try {
        body();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}

}  // namespace bench
