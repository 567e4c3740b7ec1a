/*
 * Builds the till's start window from fixed positions and binds each entry button to a window
 * class name. The constructor does the layout and the click handlers; open() fills the text lines
 * from the globals and hides the buttons whose class is not registered. The mode "pos" travels
 * either in gs_parm or as the parameter of open_with_parm, depending on the window opened. The
 * last act of open() is to post the after-sign-in steps, so the store, user and POS globals have
 * to be set before the window is opened.
 */
#include "modules/base/main/w_sale_main.hpp"

#include "modules/base/main/after_sign_in.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_sale_main::w_sale_main() : window("w_sale_main", ui::window_type::main) {
    set_title("服装分销前台销售系统 Ver " + gs_ver);
    place(0, 0, 3200, 2000);
    st_title.place(100, 80, 3000, 140);
    st_title.set_align(ui::alignment::center);
    st_title.set_font({.face = "", .size = 18, .bold = true});
    for (auto* st : {&st_pos, &st_company, &st_user}) st->set_font({.face = "", .size = 12, .bold = false});
    st_pos.place(300, 420, 2600, 100);
    st_company.place(300, 580, 2600, 100);
    st_user.place(300, 740, 2600, 100);
    // The entry buttons stand on a grid: columns at 300, 940, 1580 and 2220 (560 wide plus a gap
    // of 80), rows at 1000, 1160 and 1320 (110 high plus a gap of 50).
    cb_thgl_query.place(300, 1000, 560, 110);
    cb_thgl_query.set_text("提货管理(&T)");
    cb_thgl_query.set_tab_order(10);
    cb_thgl_add.place(940, 1000, 560, 110);
    cb_thgl_add.set_text("新增提货单(&N)");
    cb_thgl_add.set_tab_order(20);
    cb_dhgl_query.place(300, 1160, 560, 110);
    cb_dhgl_query.set_text("到货管理(&D)");
    // The numbers decide the tab order, not the order of these lines. A further button needs a
    // value from 31 to 39 to come after the present entries and still before cb_exit.
    cb_dhgl_query.set_tab_order(22);
    cb_dhgl_add.place(940, 1160, 560, 110);
    cb_dhgl_add.set_text("新增到货单(&A)");
    cb_dhgl_add.set_tab_order(24);
    cb_exit.place(2640, 1760, 460, 110);
    cb_exit.set_text("退出(&X)");
    cb_exit.set_tab_order(40);  // last, after every button of its own
    cb_thgl_query.clicked = [this] { ui::open(base::names::w_thgl_query, this); };
    cb_thgl_add.clicked = [this] {
        // gs_parm is a global shared with other windows, so it is set in the handler itself,
        // directly before the open that relies on it.
        gs_parm = "pos";
        ui::open(base::names::w_thgl_add, this);
    };
    cb_dhgl_query.clicked = [this] { ui::open(base::names::w_dhgl_query, this); };
    cb_dhgl_add.clicked = [this] {
        gs_parm = "pos";
        ui::open(base::names::w_dhgl_add, this);
    };
    cb_exit.clicked = [this] { ui::close(*this); };
    cb_gift.place(1580, 1000, 560, 110);
    cb_gift.set_text("赠品查询(&Z)");
    cb_gift.set_tab_order(25);
    // The lookup answers with a barcode; the till has no sale to put it in yet.
    cb_gift.clicked = [this] { ui::open_with_parm(base::names::w_giftdesk_query, "pos", this); };
    cb_tssp.place(1580, 1160, 560, 110);
    cb_tssp.set_text("特殊商品(&S)");
    cb_tssp.set_tab_order(26);
    cb_tssp.clicked = [this] { ui::open(base::names::w_tssp_query, this); };
    cb_zpdc.place(2220, 1000, 560, 110);
    cb_zpdc.set_text("赠品调出(&G)");
    cb_zpdc.set_tab_order(27);
    cb_zpdc.clicked = [this] {
        gs_parm = "pos";
        ui::open(base::names::w_giftdesk_zpdc, this);
    };
    cb_upload.place(2220, 1160, 560, 110);
    cb_upload.set_text("上传数据(&U)");
    cb_upload.set_tab_order(28);
    // The till sends the store's sales of one day.
    cb_upload.clicked = [this] { ui::open_with_parm(base::names::w_upload_data, "pos", this); };
    cb_zpdrdc.place(300, 1320, 560, 110);
    cb_zpdrdc.set_text("赠品调拨查询(&Y)");
    cb_zpdrdc.set_tab_order(29);
    cb_zpdrdc.clicked = [this] { ui::open(base::names::w_zpdrdc_query, this); };
    cb_zpzs_query.place(940, 1320, 560, 110);
    cb_zpzs_query.set_text("赠品赠送(&J)");
    cb_zpzs_query.set_tab_order(30);
    // The gifts given to members, and new givings from there.
    cb_zpzs_query.clicked = [this] { ui::open(base::names::w_giftdesk_sale_query, this); };
}

void w_sale_main::open() {
    // Repeats the constructor's title with the value gs_ver has at opening.
    set_title("服装分销前台销售系统 Ver " + gs_ver);
    if (uo_fun) uo_fun->f_movetocenter(*this);
    // Only the heading has a substitute for an empty company name. The store line below keeps its
    // form: with gs_ckdm "01" and no name it ends in "(01)".
    st_title.set_text(gs_company.empty() ? "前台销售系统" : gs_company);
    st_pos.set_text("收银机号：" + gs_pos);
    st_company.set_text("店    铺：" + gs_company + "(" + gs_ckdm + ")");
    st_user.set_text("收 银 员：" + gs_truename);
    // Each class name here must be the one the button's click handler opens; otherwise a button
    // could show without its window, or hide although the window exists. A new entry button needs
    // a pair here too, or it stays visible in a program without its library. Hidden buttons leave
    // a gap, since the positions are fixed.
    for (const auto& [cb, cls] :
         {std::pair{&cb_thgl_query, base::names::w_thgl_query},
          std::pair{&cb_thgl_add, base::names::w_thgl_add},
          std::pair{&cb_dhgl_query, base::names::w_dhgl_query},
          std::pair{&cb_dhgl_add, base::names::w_dhgl_add},
          std::pair{&cb_gift, base::names::w_giftdesk_query}, std::pair{&cb_tssp, base::names::w_tssp_query},
          std::pair{&cb_zpdc, base::names::w_giftdesk_zpdc},
          std::pair{&cb_upload, base::names::w_upload_data},
          std::pair{&cb_zpdrdc, base::names::w_zpdrdc_query},
          std::pair{&cb_zpzs_query, base::names::w_giftdesk_sale_query}})
        cb->set_visible(ui::is_window_class(cls));
    // cb_exit is the one button the loop above never hides, so the focus cannot fall on an
    // invisible one.
    cb_exit.set_focus();
    // After the open event, so that the window shows behind what the steps open.
    post([this] { base::run_after_sign_in(*this); });
}
