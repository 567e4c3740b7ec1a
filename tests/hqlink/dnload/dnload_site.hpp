// The send-down wizard's tests: head office's demo database with no item
// ticked, the wizard worked page by page, and the snapshot it delivers
// expanded for reading.
#pragma once

#include "modules/hqlink/dnload/w_dnload_data.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "tests/hqlink/hqlink_site.hpp"

namespace hqlink_test {

class dnload_site : public site {
  protected:
    bool open_dnload() {
        if (!open_site(
                [](rt::db::transaction& tx) { ASSERT_EQ(tx.execute("UPDATE sys_menu SET sfxz = 0"), 0); }))
            return false;
        out = folder + "/out";
        fs::create_directories(out);
        return true;
    }

    static std::string today() { return rt::today().yyyymmdd(); }
    std::string snapshot_name() const { return "KC" + today() + ".cdb"; }

    // The handle of an item (or, with item "", a group) in the tree; 0 when none.
    static long node(w_dnload_data& w, const std::string& group, const std::string& item = "") {
        for (long g : w.tv_1.child_items(0)) {
            rt::ui::tree_view_item n;
            w.tv_1.get_item(g, n);
            if (n.label != group) continue;
            if (item.empty()) return g;
            for (long i : w.tv_1.child_items(g)) {
                w.tv_1.get_item(i, n);
                if (n.label == item) return i;
            }
        }
        return 0;
    }
    void tick(w_dnload_data& w, const std::string& group, const std::string& item) {
        const long h = node(w, group, item);
        ASSERT_NE(h, 0) << item;
        ui.click_tree_item(w.tv_1, h, true);
    }

    // Pages 1 and 2 as a user goes through them: the delivery, the ticks and
    // the finance option; the next Next builds.
    void choose(w_dnload_data& w, bool spool, const std::vector<std::pair<std::string, std::string>>& items,
                bool no_finance = true) {
        if (spool) ui.click(w.rb_2);
        ui.click(w.cb_next);
        for (const auto& [group, item] : items) tick(w, group, item);
        if (w.cbx_1.checked() != no_finance) ui.click(w.cbx_1);
    }

    // The delivered snapshot expanded into a database file of the test.
    std::string expanded(const std::string& cdb) {
        const std::string db = folder + "/check.db";
        fs::remove(db);
        EXPECT_EQ(rt::run_process(bin + "/dbexpand", {"-q", "-y", cdb, db}).exit_code, 0);
        return db;
    }
    static std::string rows_of(const std::string& db, const std::string& sql) {
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = db;
        if (t.connect() != 0) return "no file: " + t.sqlerrtext;
        std::string out;
        auto cur = t.open_cursor(sql);
        if (!cur) return "query failed: " + t.sqlerrtext;
        while (cur->fetch()) {
            std::string line;
            for (const rt::value& v : cur->row()) line += (line.empty() ? "" : "|") + v.string_or("null");
            out += (out.empty() ? "" : " ") + line;
        }
        return out;
    }

    long ticked(const std::string& item) {
        return query("SELECT sfxz FROM sys_menu WHERE itemname = ? AND sfxf = 1", {item}).long_or(-1);
    }
    bool work_left() const { return fs::exists(folder + "/indata.db"); }

    std::string out;
};

}  // namespace hqlink_test
