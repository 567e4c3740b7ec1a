// What the head-office import tests share: head office (store 000) on the
// test's engine with the classes of hqlink, remove and giftdesk (the merges
// use their objects by name), and store uploads made in the test's folder:
// the tables named, with their catalogue rows, the sys_upload row and the
// rows the test inserts, compressed unless the name ends in ".db", and signed
// beside it by a key of the store's own, which head office registered for the
// demo's stores 001 and 002. Each carries its source's serial: a store's
// files count 1, 2, ... in the order made, unless the test gives one (a file
// made again of the same upload, its copy, carries the same); and the
// snapshots they count from are head office's own unless the test says
// otherwise.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "modules/giftdesk/register.hpp"
#include "modules/hqlink/import/driver/upload_import.hpp"
#include "modules/remove/register.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "schema/exchange.hpp"
#include "schema/schema.hpp"
#include "services/file_signature.hpp"
#include "tests/hqlink/hqlink_site.hpp"
#include "tests/hqlink/import/upload_signing.hpp"

namespace hqlink_test {

struct upload_marker {
    std::string ckdm = "001";
    std::string state = "1";  // SQL text: "1", "0", "NULL"
    std::string scrq = "20261217";
    std::string scsj = "180000";
    std::string pos = "01";
    // The receive the store's figures count from (the file's sys_dnload
    // row); none: the file has no such table.
    std::optional<std::string> counted_from;
    // The store whose key signs the file (by default the marker's store);
    // "": the file goes unsigned.
    std::optional<std::string> signed_by;
    // The serial its source gives it (0: none, a file of a program from
    // before the serials) and the source (by default the store's one).
    std::optional<long> serial;
    std::string source;
    // Whether head office made the snapshot counted_from names (sys_dnbh).
    bool made_by_head_office = true;
    // A marker that refuses to be marked imported.
    bool unmarkable = false;
};

class import_site : public site {
  protected:
    bool open_import_site(const std::function<void(rt::db::transaction&)>& more = {}) {
        const bool ok = open_site([&](rt::db::transaction& tx) {
            if (more) more(tx);
        });
        if (!ok) return false;
        remove_lib::register_classes();
        giftdesk::register_classes();
        hqlink::register_classes();
        fs::create_directories(folder + "/up");
        register_demo_stores(*other_);
        return !HasFatalFailure();
    }
    // The demo's stores, registered at head office when they were set up.
    void register_demo_stores(rt::db::transaction& t) {
        for (const char* store : {"001", "002"}) test_keys::register_key(t, store, store_keys(store));
    }

    // Store ckdm's key (of store_keys) registered at head office.
    void register_store(const std::string& ckdm) { test_keys::register_key(*other_, ckdm, store_keys(ckdm)); }

    // An upload in folder/up: `tables` of the schema, the marker, then `rows`.
    std::string upload(const std::string& name, const std::vector<std::string>& tables,
                       const std::vector<std::string>& rows, const upload_marker& m = {}) {
        const bool plain = name.size() > 3 && name.substr(name.size() - 3) == ".db";
        const std::string db = folder + "/up/" + (plain ? name : name.substr(0, name.size() - 3) + "db");
        std::string error;
        EXPECT_TRUE(schema::make_exchange_template(db, tables, error)) << error;
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = db;
        t.autocommit = true;
        EXPECT_EQ(t.connect(), 0) << t.sqlerrtext;
        std::vector<std::string> sql = {
            std::string("CREATE TABLE sys_upload (ckdm VARCHAR(30), state INTEGER") +
                (m.unmarkable ? " CHECK (state <> 0)" : "") +
                ", scrq VARCHAR(8), scsj VARCHAR(6), scr VARCHAR(30), pos VARCHAR(10))",
            "INSERT INTO sys_upload VALUES ('" + m.ckdm + "', " + m.state + ", '" + m.scrq + "', '" + m.scsj +
                "', '张三', '" + m.pos + "')"};
        const auto catalogue = [&sql](const std::string& table, const std::vector<std::string>& columns) {
            sql.push_back("INSERT INTO pbcattbl (pbt_tnam, pbt_cmnt, pbt_tid) VALUES ('" + table +
                          "', '', 0)");
            for (std::size_t i = 0; i < columns.size(); ++i)
                sql.push_back("INSERT INTO pbcatcol (pbc_tnam, pbc_cnam, pbc_labl, pbc_cid) VALUES ('" +
                              table + "', '" + columns[i] + "', '', " + std::to_string(i + 1) + ")");
        };
        catalogue("sys_upload", {"ckdm", "state", "scrq", "scsj", "scr", "pos"});
        if (m.counted_from) {
            sql.push_back("CREATE TABLE sys_dnload (jsbh VARCHAR(40), jsrq VARCHAR(8), jssj VARCHAR(6))");
            sql.push_back("INSERT INTO sys_dnload VALUES ('" + *m.counted_from + "', '20261201', '080000')");
            catalogue("sys_dnload", {"jsbh", "jsrq", "jssj"});
            if (m.made_by_head_office) made_.insert(*m.counted_from);
        }
        // A copy of an upload (the same store, day, time and computer)
        // carries its serial.
        const std::string upload_of = source_of(m) + "|" + m.ckdm + "|" + m.scrq + m.scsj + "-" + m.pos;
        const auto made = made_uploads_.find(upload_of);
        const long serial = m.serial                      ? *m.serial
                            : made != made_uploads_.end() ? made->second
                                                          : ++serials_[source_of(m)];
        made_uploads_.emplace(upload_of, serial);
        if (serial > 0) {
            sql.push_back("CREATE TABLE sys_upxh (ly VARCHAR(40), xh INTEGER)");
            sql.push_back("INSERT INTO sys_upxh VALUES ('" + source_of(m) + "', " + std::to_string(serial) +
                          ")");
            catalogue("sys_upxh", {"ly", "xh"});
        }
        for (const std::string& s : sql) EXPECT_EQ(t.execute(s), 0) << s << ": " << t.sqlerrtext;
        for (const std::string& s : rows) EXPECT_EQ(t.execute(s), 0) << s << ": " << t.sqlerrtext;
        t.disconnect();
        std::string file = db;
        if (!plain) {
            EXPECT_EQ(rt::run_process(bin + "/dbshrink", {"-q", "-y", db}).exit_code, 0);
            fs::remove(db);
            file = folder + "/up/" + name;
        }
        sign(file, m.signed_by.value_or(m.ckdm));
        return file;
    }

    // The source a marker's file comes from.
    static std::string source_of(const upload_marker& m) {
        return m.source.empty() ? m.ckdm + "-S" : m.source;
    }

    // Head office's record of a snapshot it made, with what it gave members
    // ("no", yfen, ljxf), on sqlca's head office; once.
    void snapshot_made(const std::string& jsbh,
                       const std::vector<std::tuple<std::string, int, int>>& given = {}) {
        std::vector<rt::value> row;
        if (sqlca.select_into("SELECT zt FROM sys_dnbh WHERE jsbh = ?", {jsbh}, row) == 0) {
            sqlca.rollback();
            return;
        }
        EXPECT_EQ(
            sqlca.execute("INSERT INTO sys_dnbh (jsbh, xfrq, xfsj, wjm, zt) VALUES (?, '20261201', '070000', "
                          "'KC20261201.cdb', 1)",
                          {jsbh}),
            0)
            << sqlca.sqlerrtext;
        for (const auto& [no, yfen, ljxf] : given)
            EXPECT_EQ(sqlca.execute("INSERT INTO hy_dnjf (jsbh, no, yfen, ljxf) VALUES (?, ?, ?, ?)",
                                    {jsbh, no, long(yfen), long(ljxf)}),
                      0)
                << sqlca.sqlerrtext;
        EXPECT_EQ(sqlca.commit(), 0) << sqlca.sqlerrtext;
    }

    // The snapshots the test's files count from, made by sqlca's head office.
    void snapshots_made() {
        for (const std::string& jsbh : made_) snapshot_made(jsbh);
    }

    // Signs a file beside it as store `ckdm` does, with a key of the test's
    // own per store; "" removes its signature.
    void sign(const std::string& file, const std::string& ckdm) {
        fs::remove(file + std::string(services::signature_suffix));
        if (!ckdm.empty()) sign_as_store(file, store_keys(ckdm));
    }
    // The program folder whose upload.key signs store ckdm's files: head
    // office's own (000) this site's.
    std::string store_keys(const std::string& ckdm) const {
        return ckdm == "000" ? folder : folder + "/keys/" + (ckdm.empty() ? "_" : ckdm);
    }

    // The import of these files as the wizard runs it; the results in order.
    // `between` runs after each file but the last.
    using result = hqlink::upload_import::file_result;
    std::vector<result> import(const std::vector<std::string>& files,
                               const std::function<void(std::size_t file)>& between = {}) {
        snapshots_made();
        rt::dw::datawindow dw[6];
        hqlink::upload_import imp(sqlca, {dw[0], dw[1], dw[2], dw[3], dw[4], dw[5]});
        std::vector<result> out;
        if (!imp.begin()) {
            ADD_FAILURE() << imp.error();
            return out;
        }
        for (const std::string& f : files) {
            out.push_back(imp.import_file(f));
            if (between && out.size() < files.size()) between(out.size());
        }
        notes = imp.notes;
        already = imp.already;
        return out;
    }

    // A value read from a file of the test.
    static rt::value file_value(const std::string& db, const std::string& sql) {
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = db;
        EXPECT_EQ(t.connect(), 0) << t.sqlerrtext;
        std::vector<rt::value> row;
        const long rc = t.select_into(sql, {}, row);
        EXPECT_NE(rc, -1) << t.sqlerrtext;
        return rc == 0 ? row[0] : rt::value();
    }

    // Every row of every table of the schema but those named, one line a
    // row in key order, through `t`: two head offices that end alike dump
    // alike.
    static std::string dump(rt::db::transaction& t, const std::set<std::string>& except = {}) {
        std::string out;
        for (const rt::db::table_def& table : schema::tables().tables()) {
            if (except.count(table.name)) continue;
            std::string order;
            for (const std::string& c : table.primary_key) order += (order.empty() ? "" : ", ") + c;
            if (order.empty())
                for (const rt::db::column_def& c : table.columns)
                    order += (order.empty() ? "" : ", ") + c.name;
            auto cur = t.open_cursor("SELECT * FROM " + table.name + " ORDER BY " + order);
            if (!cur) return table.name + ": " + t.sqlerrtext;
            while (cur->fetch()) {
                out += table.name + ":";
                for (const rt::value& v : cur->row()) out += v.debug_string() + "|";
                out += "\n";
            }
        }
        return out;
    }

    // The dump of another head office, on the same demo as the test's, once
    // `work` has run on it (sqlca on it meanwhile); sqlca goes back to the
    // test's head office after.
    std::string dump_of_another_head_office(const std::function<void()>& work,
                                            const std::set<std::string>& except = {}) {
        auto another = demo_copy::database(GetParam(), {.site = "000"});
        if (!another || !another->available()) {
            ADD_FAILURE() << "no second head office";
            return {};
        }
        register_demo_stores(*another->connect(true));
        sqlca.disconnect();
        another->apply(sqlca);
        sqlca.autocommit = false;
        EXPECT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        work();
        std::string out = dump(*another->connect(), except);
        connect_sqlca();
        return out;
    }

    // The lines of `got` that `expected` lacks ("+ ") and the other way
    // round ("- "), for a readable failure of two dumps.
    static std::string differences(const std::string& got, const std::string& expected) {
        const auto lines = [](const std::string& s) {
            std::multiset<std::string> out;
            std::size_t at = 0;
            for (std::size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1)
                out.insert(s.substr(at, nl - at));
            return out;
        };
        const std::multiset<std::string> a = lines(got), b = lines(expected);
        std::string out;
        for (const std::string& l : a)
            if (a.count(l) > b.count(l) && out.find("+ " + l + "\n") == std::string::npos)
                out += "+ " + l + "\n";
        for (const std::string& l : b)
            if (b.count(l) > a.count(l) && out.find("- " + l + "\n") == std::string::npos)
                out += "- " + l + "\n";
        return out;
    }

    texts notes;
    // The files of the last import found imported before, as listed.
    texts already;

  private:
    std::map<std::string, long> serials_;       // the last serial per source
    std::map<std::string, long> made_uploads_;  // the serial of each upload made
    std::set<std::string> made_;                // the snapshots the files count from
};

}  // namespace hqlink_test
