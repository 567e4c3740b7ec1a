// The data-window objects of the send-down wizard.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/datastore.hpp"
#include "runtime/dw/dw_object.hpp"

namespace hqlink::dw {

// dw_menu_update: every column of every sys_menu row, sorted by `bh`; update
// table sys_menu, key `bh`, every column written. The wizard shows the rows
// whose `show` is "T" and holds the others aside, unchanged.
rt::dw::dw_object dw_menu_update();

// dw_dnload_column: the column catalogue (pbcatcol: `pbc_tnam`, `pbc_cnam`,
// `pbc_cid`), sorted by table, then column id.
rt::dw::dw_object dw_dnload_column();

// dw_dnload_table: the table catalogue (pbcattbl: `pbt_tnam`, `pbt_cmnt`,
// `pbt_tid`), sorted by table id, then name.
rt::dw::dw_object dw_dnload_table();

// dw_menu_type: the 21 groups of the send-down tree (`name`, "大类"), rows of
// the object itself: menu_type_rows fills them.
rt::dw::dw_object dw_menu_type();
const std::vector<std::string>& menu_types();
void menu_type_rows(rt::dw::datastore& ds);

// dw_content: the 22 content groups (`check` as a check box, 1 on, and
// `name`, "项  目"), rows of the object itself: content_rows fills them.
rt::dw::dw_object dw_content();
void content_rows(rt::dw::datastore& ds);

void register_objects();

}  // namespace hqlink::dw
