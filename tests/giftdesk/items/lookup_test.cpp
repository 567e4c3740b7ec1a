// The gift stock lookup: the rule of the "query" and "pos" modes, exact and
// contained matches with every value bound, the store matched exactly, the
// stock box, blanks, searches that never pile up, OK handing back the barcode
// without its blanks, Cancel and Esc handing back nothing; the till's entry
// opening it in "pos".
#include <gtest/gtest.h>

#include "modules/base/main/w_sale_main.hpp"
#include "modules/giftdesk/items/w_giftdesk_query.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "tests/giftdesk/gift_site.hpp"
#include "tests/support/xlsx_cells.hpp"

namespace gift {
namespace {

// Drives the lookup window as a modal dialog over the seeded gift stock. A test passes run_lookup
// a mode and a body; the body works the window while it is open, mostly through find, which sets
// the search controls and presses the query button. run_lookup then gives back the string the
// window left in the global message, so that a test can check both the rows on screen and the
// value handed to the caller. Searches made in one body share one window, whose boxes and switches
// keep their state in between.
class lookup : public site {
  protected:
    // Opens the lookup in `mode`, runs `body`, and gives what it handed back.
    std::string run_lookup(const std::string& mode, const std::function<void(w_giftdesk_query&)>& body) {
        // Set before the open: the body runs inside open_with_parm, which comes back only when the
        // window has closed.
        ui.on_modal("w_giftdesk_query", [&](ui::window& w) {
            body(dynamic_cast<w_giftdesk_query&>(w));
            // A body that already left through OK, Cancel or Esc has closed the window; only one
            // still open is closed here, so that the modal call can end.
            if (w.is_open()) ui::close(w);
        });
        ui::open_with_parm("w_giftdesk_query", mode);
        // The mode travels in through this same string_parm, so an empty result after "query"
        // shows that the window itself overwrote it.
        return ui::message().string_parm;
    }
    struct search {
        const char* store;
        const char* barcode;
        const char* sphh;
        bool contains;
        bool stock_only;
    };
    void find(w_giftdesk_query& w, const search& s) {
        // An empty value still has to be written, since the box may hold the text of the previous
        // search in the same window.
        auto enter = [&](ui::control& c, const char* text) {
            if (*text)
                ui.type(c, text, true);
            else
                c.set_text("");
        };
        enter(w.ddlb_1, s.store);
        enter(w.sle_1, s.barcode);
        enter(w.sle_2, s.sphh);
        // A click on the check box toggles it, so it is clicked only when its state differs. With
        // stock_only false twice running, the first search clears the box and the second leaves it
        // alone.
        if (w.rb_2.checked() != s.contains) ui.click(s.contains ? w.rb_2 : w.rb_1);
        if (w.cbx_1.checked() != s.stock_only) ui.click(w.cbx_1);
        ui.click(w.cb_query);
    }
};

TEST_P(lookup, opens_empty_with_the_stores_and_its_defaults) {
    run_lookup("query", [&](w_giftdesk_query& w) {
        EXPECT_EQ(w.title(), "赠品商品查询");
        EXPECT_EQ(w.iw_stat, "query");
        EXPECT_EQ(w.dw_1.row_count(), 0);
        EXPECT_EQ(w.ddlb_1.text(), "");
        // The store box offers entries but selects none, so a search that leaves it untouched has
        // no store.
        EXPECT_EQ(w.ddlb_1.total_items(), 3);
        EXPECT_TRUE(w.rb_1.checked());
        EXPECT_TRUE(w.cbx_1.checked());
        // OK before any search does nothing.
        ui.click(w.pb_ok);
        EXPECT_TRUE(w.is_open());
    });
}

TEST_P(lookup, beyond_this_store_query_and_pos_need_a_barcode_or_goods_number) {
    for (const char* mode : {"query", "pos"}) {
        SCOPED_TRACE(mode);
        run_lookup(mode, [&](w_giftdesk_query& w) {
            // An empty store and a foreign one are refused alike. The refusal leaves the list
            // empty and puts the focus in the barcode box.
            for (const char* store : {"", "002"}) {
                ui.expect_message("条形码、货号不能都为空，请输入其中一个!!!").title("岚川软件");
                find(w, {store, "", "", false, true});
                EXPECT_EQ(w.dw_1.row_count(), 0);
                EXPECT_EQ(ui::get_focus(), &w.sle_1);
            }
            // The shop's own store is enough by itself, and the blanks around it are dropped
            // before it is compared.
            find(w, {" 001 ", "", "", false, true});
            EXPECT_EQ(store_site::column(w.dw_1, "spbh"), (texts{cup_001, bag_001, socks_001}));
            // A barcode lifts the limit to the own store: the same one is found in 001 and 002.
            find(w, {"", "ZP0001", "", false, true});
            EXPECT_EQ(store_site::column(w.dw_1, "ckdm"), (texts{"001", "002"}));
        });
    }
    // With an empty mode the rule does not apply, and a search with no values lists all five
    // items.
    run_lookup("", [&](w_giftdesk_query& w) {
        find(w, {"", "", "", false, true});
        EXPECT_EQ(w.dw_1.row_count(), 5);
    });
}

TEST_P(lookup, matches_exactly_or_contained_the_store_always_exactly) {
    // Without stock for this cup the first two searches below differ only in the stock box: one
    // row with it ticked, two without.
    exec("UPDATE kc_zpxx SET kcsl = 0 WHERE spbh = ?", {cup_002});
    struct row {
        search s;
        texts found;
    };
    // Fields run store, barcode, goods number, contained, stock only. "P000" finds nothing as an
    // exact barcode but three rows as a contained one together with "Z1", while store "00" finds
    // nothing even then. A lone blank counts as no condition in a contained search, yet in an
    // exact one it is compared as it stands and finds nothing.
    const row rows[] = {
        {{"", "ZP0001", "", false, true}, {cup_001}},  // 002's cup has no stock
        {{"", "ZP0001", "", false, false}, {cup_001, cup_002}},
        {{"", "P000", "", false, false}, {}},
        {{"", "P000", "Z1", true, false}, {cup_001, bag_001, cup_002}},
        {{"00", "P000", "", true, false}, {}},
        {{"", "%", "", true, true}, {cup_001, bag_001, socks_001, "00000201000002"}},
        {{"", "ZP0001' OR '1'='1", "", false, false}, {}},
        {{"", " ", "", true, false}, {cup_001, bag_001, socks_001, cup_002, "00000201000002"}},
        {{"", " ", "", false, false}, {}},
    };
    // "other" is neither "query" nor "pos", so searches without a barcode or goods number get
    // through. One window serves the whole table, so rows or conditions left from an earlier
    // search would show in the next result.
    run_lookup("other", [&](w_giftdesk_query& w) {
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.s.store) + "/" + r.s.barcode + "/" + r.s.sphh);
            find(w, r.s);
            EXPECT_EQ(store_site::column(w.dw_1, "spbh"), r.found);
        }
    });
}

TEST_P(lookup, ok_hands_back_the_barcode_without_blanks_cancel_and_esc_nothing) {
    // Two trailing blanks are stored on purpose; the list row holds them and the result must not.
    exec("UPDATE kc_zpxx SET barcode = 'ZP0003  ' WHERE spbh = ?", {socks_001});
    EXPECT_EQ(run_lookup("query",
                         [&](w_giftdesk_query& w) {
                             find(w, {"", "", "Z2001", false, true});
                             ASSERT_EQ(w.dw_1.row_count(), 1);
                             ui.click(w.pb_ok);
                             EXPECT_FALSE(w.is_open());
                         }),
              "ZP0003");
    EXPECT_EQ(run_lookup("query",
                         [&](w_giftdesk_query& w) {
                             find(w, {"", "", "Z2001", false, true});
                             ui.click(w.pb_cancel);
                         }),
              "");
    EXPECT_EQ(run_lookup("query",
                         [&](w_giftdesk_query& w) {
                             find(w, {"", "", "Z2001", false, true});
                             // The closed state is checked inside the body, because run_lookup
                             // would close a window that Esc had left open and so hide the
                             // failure.
                             ui.press_key(ui::key::escape);
                             EXPECT_FALSE(w.is_open());
                         }),
              "");
}

TEST_P(lookup, the_export_writes_the_rows_shown_without_the_prices) {
    make_folder("gift-export");
    const std::string xlsx = folder + "/赠品.xlsx";
    run_lookup("", [&](w_giftdesk_query& w) {
        find(w, {"001", "", "", false, true});
        ASSERT_EQ(w.dw_1.row_count(), 3);
        ui.expect_file_dialog(xlsx);
        ui.click(w.cb_excel);
    });
    const std::string out = folder + "/parts.txt";
    // A workbook is a zip archive of XML parts. Joining them into one file lets a plain text
    // search cover the cells wherever the writer put their text.
    const char* unpack =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "open(sys.argv[2], 'wb').write(b''.join(z.read(n) for n in z.namelist() if n.endswith('.xml')))\n";
    ASSERT_EQ(rt::run_process("/usr/bin/python3", {"-c", unpack, xlsx, out}).exit_code, 0);
    const std::string book = rt::read_file(out).value_or("");
    for (const char* shown : {"条形码", "库存数量", "ZP0003", "袜子", "会员赠品"})
        EXPECT_NE(book.find(shown), std::string::npos) << shown;
    // "18.5" also catches a price written as 18.50, and ZP0004 stands for a row that this search
    // did not show.
    for (const char* hidden : {"进价", "零售价", "18.5", "ZP0004"})
        EXPECT_EQ(book.find(hidden), std::string::npos) << hidden;
    // As a spreadsheet reads it: each stock figure a number with the list's two places.
    const xlsx_cells::sheet sheet = xlsx_cells::read(xlsx);
    std::string stock;
    // The heading's cell gives the column: a key such as "F1" yields "F". Taking one character
    // works for columns A to Z.
    for (const auto& [at, cell] : sheet.cells)
        if (cell == "s|General|库存数量") stock = at.substr(0, 1);
    ASSERT_FALSE(stock.empty());
    // Row 1 holds the headings, so the three items stand in rows 2 to 4. The prefix checks the
    // cell's kind and format and leaves the value open.
    for (int row = 2; row <= 4; ++row) {
        const auto found = sheet.cells.find(stock + std::to_string(row));
        ASSERT_NE(found, sheet.cells.end()) << row;
        EXPECT_TRUE(found->second.starts_with("n|0.00|")) << found->second;
    }
}

TEST_P(lookup, the_till_opens_it_in_pos) {
    // ui::open finds the window by its name, so the class has to be registered first.
    ui::register_window<w_sale_main>("w_sale_main");
    ui::open("w_sale_main");
    auto* till = ui::find_window<w_sale_main>();
    ASSERT_NE(till, nullptr);
    ASSERT_TRUE(till->cb_gift.visible());
    std::string mode;
    ui.on_modal("w_giftdesk_query", [&](ui::window& w) {
        // Taken from the window's own field, which shows that the lookup took the mode over and
        // not merely that the till sent it.
        mode = dynamic_cast<w_giftdesk_query&>(w).iw_stat;
        ui::close(w);
    });
    ui.click(till->cb_gift);
    EXPECT_EQ(mode, "pos");
}

INSTANTIATE_TEST_SUITE_P(engines, lookup, engines, dbtest::engine_name);

}  // namespace
}  // namespace gift
