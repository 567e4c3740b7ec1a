/*
 * Defines a two-column list of users and registers the data objects of this library by name.
 * Registration hands over a function for each name, so an object is built when that function is
 * called, not here. Code elsewhere, such as the row height tool, then finds an object's design by
 * its name, which makes register_objects a step to run before such lookups.
 */
#include "modules/base/dw/dw_szzb_brow.hpp"
#include "modules/base/dw/objects.hpp"
#include "runtime/dw/registry.hpp"

namespace base::dw {

rt::dw::dw_object dw_alone_record() {
    rt::dw::dw_object d;
    d.name = "dw_alone_record";
    d.select = "SELECT truename, username FROM sys_user ORDER BY truename";
    // The column names differ from the fields selected, so their order ties them together:
    // pbc_cmnt takes truename and pbc_ownr takes username. Reordering either the select or
    // d.columns alone would swap the two under their headers.
    rt::dw::column_def cmnt;
    cmnt.name = "pbc_cmnt";
    cmnt.type = rt::value_type::string;
    cmnt.length = 254;
    cmnt.header = "名称";
    rt::dw::column_def ownr;
    ownr.name = "pbc_ownr";
    ownr.type = rt::value_type::string;
    ownr.length = 254;
    ownr.header = "代码";
    d.columns = {cmnt, ownr};
    d.complete_layout();
    return d;
}

void register_objects() {
    // The text is the key for lookups, so it must match the name callers use. A new data object of
    // this library needs its own line here to be found by name.
    rt::dw::register_object("dw_title_bar", [] { return dw_title_bar(); });
    rt::dw::register_object("dw_alone_record", [] { return dw_alone_record(); });
    rt::dw::register_object("dw_alone_two", [] { return dw_alone_two(); });
    rt::dw::register_object("dw_user_username", [] { return dw_user_username(); });
    rt::dw::register_object("dw_company", [] { return dw_company(); });
    rt::dw::register_object("dw_pos_brow", [] { return dw_pos_brow(); });
    rt::dw::register_object("dw_user_brow", [] { return dw_user_brow(); });
    rt::dw::register_object("dw_sys_option", [] { return dw_sys_option(); });
    rt::dw::register_object("dw_option_rows", [] { return dw_option_rows(); });
    rt::dw::register_object("dw_device_options", [] { return dw_device_options(); });
    rt::dw::register_object("dw_card_brow", [] { return dw_card_brow(); });
    rt::dw::register_object("dw_member_type", [] { return dw_member_type(); });
    rt::dw::register_object("dw_member_brow", [] { return dw_member_brow(); });
    rt::dw::register_object("dw_account_brow", [] { return dw_account_brow(); });
    rt::dw::register_object("dw_szzb_brow", [] { return dw_szzb_brow(); });
}

}  // namespace base::dw
