// The documents the save and import benches time: a warehouse transfer and a
// transfer out from store S001 to S002, and the goods transfer file that S002
// imports, each of `lines` goods (69xxxxx, as the stock of bench_support
// holds them) in `colours` colours, one piece of each.
#pragma once

#include <chrono>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.hpp"
#include "modules/remove/transfer_in/drsp_import.hpp"
#include "modules/remove/transfer_out/dcdj_save.hpp"
#include "modules/remove/warehouse/tbdj_save.hpp"
#include "schema/exchange.hpp"

namespace bench {

// A document of `lines` goods in `colours` colours, one piece each: the
// header's fields and the lines' quantity column are the window's own.
inline void fill_document(rt::dw::datastore& header,
                          std::initializer_list<std::pair<const char*, const char*>> fields,
                          rt::dw::datastore& goods, const char* quantity, rt::dw::datastore& sizes, int lines,
                          int colours) {
    header.insert_row(0);
    for (const auto& [column, text] : fields) header.set_item(1, column, text);
    for (int l = 1; l <= lines; ++l) {
        const std::string code = barcode(l);
        long r = goods.insert_row(0);
        goods.set_item(r, "barcode", code);
        goods.set_item(r, quantity, value(colours));
        add_size_rows(sizes, code, colours);
    }
}

// One warehouse transfer saved on tx: its time in seconds.
inline double save_warehouse_transfer(rt::db::transaction& tx, int lines, int colours) {
    rt::dw::datastore header("dw_tbdj_add"), goods("dw_tbdj_spxx"), sizes("dw_tbdj_spmx");
    fill_document(header, {{"ckc", "S001"}, {"rkc", "S002"}, {"tbrq", "20260309"}, {"dcr", "张三"}}, goods,
                  "tbsl", sizes, lines, colours);
    for (rt::dw::datastore* ds : {&header, &goods, &sizes}) ds->set_transaction(tx);
    auto start = bench::start_clock();
    remove_lib::tbdj_save save(tx, header, goods, sizes);
    if (save.run() != remove_lib::tbdj_save::step::none)
        throw std::runtime_error("warehouse transfer failed: " + save.last_error());
    return seconds_since(start);
}

// One transfer out saved on tx: its time in seconds.
inline double save_transfer_out(rt::db::transaction& tx, int lines, int colours) {
    rt::dw::datastore header("dw_dcdj_add"), goods("dw_dcsp_add"), sizes("dw_dcsp_spmx");
    fill_document(header, {{"dcdh", "S001"}, {"jsdh", "S002"}, {"dcrq", "20260309"}, {"jsr", "张三"}}, goods,
                  "amount", sizes, lines, colours);
    for (long r = 1; r <= goods.row_count(); ++r)
        goods.set_item(r, "money", value(rt::decimal(colours * 99)));
    for (rt::dw::datastore* ds : {&header, &goods, &sizes}) ds->set_transaction(tx);
    auto start = bench::start_clock();
    remove_lib::dcdj_save save(tx, header, goods, sizes, false);
    if (save.run() != remove_lib::dcdj_save::step::none)
        throw std::runtime_error("transfer out failed: " + save.last_error());
    return seconds_since(start);
}

// A goods transfer file from S001 to S002 in a file of its own, removed at
// the end: one document of `lines` lines with `colours` size rows each.
struct transfer_file : exchange_file {
    std::string name;
    int lines;
    int document = 0;

    transfer_file(const std::string& prefix, const std::string& file_name, int n, int colours)
        : exchange_file(prefix, file_name, {"kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_spxx", "kc_spmc", "state"},
                        true),
          name(file_name),
          lines(n) {
        run(tx, "INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, amount) VALUES ('D', 'S001', 'S002', ?)",
            {value(n * colours)});
        run(tx,
            numbers +
                "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount) SELECT printf('L%06d', i), 'D', "
                "printf('69%05d', i + 1), 'SP', ? FROM n",
            {value(n), value(colours)});
        run(tx,
            numbers +
                "INSERT INTO kc_dcmx (bh, dcbh, mxbh, barcode, color, xh01) SELECT printf('M%07d', i), 'D', "
                "printf('L%06d', i / ?), printf('69%05d', i / ? + 1), '色' || (i % ?), 1 FROM n",
            {value(n * colours), value(colours), value(colours), value(colours)});
    }

    // The next document: a number of its own, as every file a store receives.
    void renumber() {
        const std::string dcbh = name + std::to_string(++document);
        run(tx, "UPDATE kc_dcdj SET dcbh = ?", {value(dcbh)});
        run(tx, "UPDATE kc_dcsp SET dcbh = ?", {value(dcbh)});
    }
};

// The file imported into stock (store S002): its time in seconds.
inline double import_file(rt::db::transaction& stock, transfer_file& file) {
    file.renumber();
    auto start = bench::start_clock();
    remove_lib::drsp_import imp(stock, file.tx);
    const auto checked = imp.check("S002");
    if (checked != remove_lib::drsp_import::outcome::imported)
        throw std::runtime_error("file refused (" + std::to_string(int(checked)) + "): " + imp.last_error());
    if (imp.run("S002", "张三", "20260309") != remove_lib::drsp_import::outcome::imported)
        throw std::runtime_error("import failed: " + imp.last_error());
    return seconds_since(start);
}

}  // namespace bench
