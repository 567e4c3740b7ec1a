// What the gift-giving tests share: the demo database on the test's engine
// (store 001 on computer 01, 张三 signed in; its gift stock: cups ZP0001/Z1001
// 40 at 200 points, bags ZP0002/Z1002 25, socks ZP0003/Z2001 120; store 002's
// cups and umbrellas ZP0004; the members M0001 刘一 and M0002 陈二 without a
// phone), the giving window run while a test's body works it, the points
// window answered and the cards it saw recorded, and the stored rows read back
// on the second connection.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/base/main/uo_sale.hpp"
#include "modules/base/main/w_member_jfen.hpp"
#include "modules/giftdesk/giving/w_giftdesk_sale.hpp"
#include "modules/giftdesk/register.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/gift_site.hpp"
#include "tests/support/engine_site.hpp"

namespace giving {

namespace ui = rt::ui;
using gift::joined;
using rt::value;
using texts = std::vector<std::string>;

class site : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        base::register_classes();
        giftdesk::register_classes();
        open_other();
        sign_in_001();
        gs_inc = "岚川";
        gs_company = "岚川服饰一店";
        gu_sale = nullptr;
        ui.on_modal("w_member_jfen", [this](ui::window& w) {
            auto& points = dynamic_cast<w_member_jfen&>(w);
            cards_seen.push_back(points.sle_cardno.text());
            ui.click(points_cancel ? points.cb_cancel : points.cb_ok);
        });
    }
    void TearDown() override {
        gu_sale = nullptr;
        engine_site::fixture::TearDown();
    }

    // Opens the window as its opener does and runs `body` while it is open; a
    // window still open after is cancelled. Returns whether it was still open.
    bool run(const std::function<void(w_giftdesk_sale&)>& body) {
        bool ran = false, open_after = false;
        ui.on_modal("w_giftdesk_sale", [&](ui::window& w) {
            auto& sale = dynamic_cast<w_giftdesk_sale&>(w);
            ran = true;
            body(sale);
            open_after = sale.is_open();
            if (open_after) ui.click(sale.cb_cancel);
        });
        ui::open("w_giftdesk_sale");
        EXPECT_TRUE(ran);
        return open_after;
    }

    void scan(w_giftdesk_sale& w, const std::string& code) {
        ui.type(w.sle_1, code, true);
        ui.press_key(ui::key::enter);
    }
    // A member and a guide as a clerk types them, the gifts scanned.
    void fill(w_giftdesk_sale& w, const texts& codes, const std::string& member = "M0001",
              const std::string& guide = "王五") {
        ui.type_cell(w.dw_2, 1, "cardno", member);
        ui.type_cell(w.dw_2, 1, "dgy", guide);
        w.dw_2.accept_text();
        for (const std::string& c : codes) scan(w, c);
    }
    // OK, and No to the slip question.
    void save(w_giftdesk_sale& w, int print = 2) {
        ui.expect_message("是否打印小票???").icon(ui::icon::question).answer(print);
        ui.click(w.cb_yes);
    }

    texts rows(const std::string& sql, std::initializer_list<value> params = {}) {
        texts out;
        auto cur = other_->open_cursor(sql, params);
        EXPECT_TRUE(cur) << sql << ": " << other_->sqlerrtext;
        while (cur && cur->fetch()) out.push_back(joined(cur->row()));
        return out;
    }
    std::string stock(const std::string& barcode, const std::string& ckdm = "001") {
        const texts r = rows("SELECT kcsl FROM kc_zpxx WHERE ckdm = ? AND barcode = ?", {ckdm, barcode});
        return r.empty() ? "none" : r[0];
    }
    // The gifts given of this test (the demo's own rows left out).
    texts given(const std::string& columns = "barcode, amount") {
        return rows("SELECT " + columns +
                    " FROM kc_zpzs WHERE mxbh NOT IN ('00000101000001', '00000201000001') ORDER BY mxbh");
    }
    std::string everything() {
        return snapshot({"SELECT * FROM kc_zpzs ORDER BY mxbh", "SELECT * FROM kc_zpxx ORDER BY spbh"});
    }
    // A trigger made or dropped on the second connection, sqlca's unit of
    // work ended first (PostgreSQL would make the statement wait for it).
    void make_trigger(const std::string& name, const std::string& when, const std::string& table) {
        sqlca.rollback();
        trigger(name, when, table, "RAISE");
    }
    void drop_trigger(const std::string& name, const std::string& table) {
        sqlca.rollback();
        drop(name, table);
    }

    bool points_cancel = false;
    texts cards_seen;
};

inline const auto engines = testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql);

// The demo's givings (store 001's bag, store 002's umbrellas) and two that
// the page and query tests add: odd texts, and one without card or name.
inline const std::string bag = "00000101000001";        // store 001, 20260301, 刘一 M0001, Z1002
inline const std::string umbrellas = "00000201000001";  // store 002, 20260315, 黄三 M0003, Z3001
inline const std::string odd = "00000101000008";        // store 001, 20260331, 王 '大' "C 1'%", Q;9
inline const std::string bare = "00000101000009";       // store 001, 20260320, no name nor card, Z2001

}  // namespace giving
