// The save of a transfer out on both engines: the demo database in a fresh
// SQLite file or PostgreSQL database, sqlca connected with auto-commit off
// (store 001, computer 01, signed in as 张三), a second connection with
// auto-commit on to look at what was committed and to change rows behind the
// save's back, database triggers that refuse a write, and the three panes of
// a document as plain data stores.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/main/register.hpp"
#include "modules/remove/register.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "schema/demo.hpp"
#include "services/globals.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/site_keys.hpp"

namespace dcsave {

using dbtest::backend;
using rt::value;

// A document as the window's panes hold it, on one connection.
struct panes {
    explicit panes(rt::db::transaction& t) {
        header.set_dataobject("dw_dcdj_add");
        lines.set_dataobject("dw_dcsp_add");
        sizes.set_dataobject("dw_dcsp_spmx");
        for (rt::dw::datastore* ds : {&header, &lines, &sizes}) {
            ds->set_transaction(t);
            // The save reports a failed write with its own message.
            ds->dberror = [](long, const std::string&, const std::string&, rt::dw::buffer, long) {
                return 1L;
            };
        }
    }
    // A new document from 001 to `to`.
    void new_header(const char* to = "002", const char* day = "20260309") {
        header.insert_row(0);
        for (auto [c, v] : {std::pair{"dcdh", "001"}, {"jsdh", to}, {"dcrq", day}, {"jsr", "张三"}})
            header.set_item(1, c, v);
    }
    long line(const char* barcode, value amount, value money = value()) {
        long r = lines.insert_row(0);
        lines.set_item(r, "barcode", barcode);
        lines.set_item(r, "amount", amount);
        lines.set_item(r, "money", money);
        return r;
    }
    long size_row(const char* barcode, const char* color, std::vector<value> slots,
                  const char* store = "001") {
        long r = sizes.insert_row(0);
        sizes.set_item(r, "ckdm", store);
        sizes.set_item(r, "barcode", barcode);
        sizes.set_item(r, "color", color);
        for (std::size_t n = 0; n < slots.size(); ++n) sizes.set_item(r, base::slot(int(n + 1)), slots[n]);
        return r;
    }
    // A stored document read back, as "modify" opens it.
    void read(const std::string& dcbh) {
        header.retrieve({dcbh});
        lines.retrieve({dcbh});
        sizes.retrieve({dcbh});
    }
    rt::dw::datastore header, lines, sizes;
};

class save_fixture : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        base::register_classes();
        remove_lib::register_classes();
        open_other();
        sign_in_001();
        make_folder("dcsave");
        gs_path = folder;
        test_keys::site_key(folder);  // the site's signing key, made at its set-up
    }

    std::string snapshot() {
        return fixture::snapshot({"SELECT * FROM kc_dcdj ORDER BY dcbh",
                                  "SELECT * FROM kc_dcsp ORDER BY mxbh", "SELECT * FROM kc_dcmx ORDER BY bh",
                                  "SELECT * FROM kc_spxx ORDER BY code",
                                  "SELECT * FROM kc_spmc ORDER BY bh"});
    }
    value stock(const char* barcode, const char* column = "kcsl", const char* ckdm = "001") {
        return query(std::string("SELECT ") + column + " FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                     {ckdm, barcode});
    }
    value colour(const char* barcode, const char* color, const char* slot, const char* ckdm = "001") {
        return query(
            std::string("SELECT ") + slot + " FROM kc_spmc WHERE ckdm = ? AND barcode = ? AND color = ?",
            {ckdm, barcode, color});
    }
};

}  // namespace dcsave
