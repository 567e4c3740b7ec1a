// The store upload's tests: the demo database with store 001 signed in at its
// till, the template sale.db in the program folder, the wizard worked page by
// page and the upload it delivers expanded for reading.
#pragma once

#include "modules/hqlink/upload/w_upload_data.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/ui/input.hpp"
#include "tests/hqlink/hqlink_site.hpp"

namespace hqlink_test {

class upload_site : public site {
  protected:
    bool open_upload(const std::function<void(rt::db::transaction&)>& more = {}) {
        if (!open_site(more)) return false;
        fs::copy_file(bin + "/sale.db", folder + "/sale.db");
        gs_ckdm = "001";
        gs_pos = "03";
        gs_truename = "张三";
        out = folder + "/out dir";
        fs::create_directories(out);
        return true;
    }

    static std::string today() { return rt::today().yyyymmdd(); }
    static std::string upload_name() { return "001_SALE" + today() + ".cdb"; }

    // The wizard opened as the menu opens it (`parm`: "pos" from the till).
    bool run_upload(const std::string& parm, const std::function<void(w_upload_data&)>& body) {
        return run<w_upload_data>(
            "w_upload_data", [&] { ui::open_with_parm("w_upload_data", parm); }, body);
    }

    // Page 1 and the dates of page 2 (the end date only in period mode); the
    // next Next checks them and builds.
    void choose(w_upload_data& w, bool spool, const std::string& start, const std::string& end = "") {
        if (spool) ui.click(w.rb_2);
        ui.click(w.cb_next);
        enter(w.sle_1, start);
        if (w.sle_2.visible()) enter(w.sle_2, end);
    }
    // A field's text replaced by `text` as the user types it (emptied, as
    // by selecting it all and deleting it, when `text` is empty).
    void enter(rt::ui::single_line_edit& field, const std::string& text) {
        if (!text.empty()) return ui.type(field, text, true);
        rt::ui::input::focus(field);
        rt::ui::input::text_edited(field, "");
    }

    // The delivered upload expanded into a database file of the test.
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
    bool work_left() const { return fs::exists(folder + "/indata.db"); }

    std::string out;
};

}  // namespace hqlink_test
