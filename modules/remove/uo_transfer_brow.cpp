/*
 * Sets up what the transfer list pages share: one calendar serving two date boxes, and the opening
 * of the list. is_obj remembers which picture opened the calendar until a date is picked.
 */
#include "modules/remove/uo_transfer_brow.hpp"

#include "modules/base/gf_add_where.hpp"
#include "modules/base/gf_showcolumn.hpp"
#include "modules/remove/brow_page.hpp"
#include "modules/remove/transfer_lists.hpp"

uo_transfer_brow::uo_transfer_brow(std::string class_name) : uo_brows(std::move(class_name)) {
    pb_1.clicked = [this] { remove_lib::open_calendar(ole_1, is_obj, "1"); };
    pb_2.clicked = [this] { remove_lib::open_calendar(ole_1, is_obj, "2"); };
    ole_1.date_clicked = [this](const std::string&) {
        remove_lib::take_calendar_date(ole_1, is_obj, sle_1, sle_2);
    };
}

bool uo_transfer_brow::wf_open(const std::string& ls_dwname, const std::string& ls_where) {
    remove_lib::add_store_codes(ddlb_1, ddlb_2);
    if (!remove_lib::brow_open(*this, st_hs, dw_2, ls_dwname)) return false;
    // Taken before the opener's condition goes in, so iw_syntax1 holds the SELECT without it.
    iw_syntax1 = dw_1.sql_select();
    gf_showcolumn(dw_1);
    remove_lib::apply_cost_rule(dw_1);
    if (!ls_where.empty()) gf_add_where(dw_1, ls_where);
    return true;
}
