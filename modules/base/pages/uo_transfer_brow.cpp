/*
 * Ties both date buttons to one calendar and prepares a transfer page's list for its first query.
 */
#include "modules/base/pages/uo_transfer_brow.hpp"

#include "modules/base/functions/gf_add_where.hpp"
#include "modules/base/functions/gf_showcolumn.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"

uo_transfer_brow::uo_transfer_brow(std::string class_name) : uo_brows(std::move(class_name)) {
    pb_1.clicked = [this] { base::open_calendar(ole_1, is_obj, "1"); };
    pb_2.clicked = [this] { base::open_calendar(ole_1, is_obj, "2"); };
    ole_1.date_clicked = [this](const std::string&) {
        base::take_calendar_date(ole_1, is_obj, sle_1, sle_2);
    };
}

bool uo_transfer_brow::wf_open(const std::string& ls_dwname, const std::string& ls_where) {
    base::add_store_codes(ddlb_1, ddlb_2);
    if (!base::brow_open(*this, st_hs, dw_2, ls_dwname)) return false;
    // Taken before gf_add_where, so later queries are free of the opener's condition; after a
    // refusal it stays empty, which retrieve_with answers with an empty list.
    iw_syntax1 = dw_1.sql_select();
    gf_showcolumn(dw_1);
    base::apply_cost_rule(dw_1);
    if (!ls_where.empty()) gf_add_where(dw_1, ls_where);
    return true;
}
