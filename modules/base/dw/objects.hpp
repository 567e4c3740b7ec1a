// The data-window objects of base: the pages' title bar, the general code
// list that forms use as a drop-down and the list of login names.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace base::dw {

// dw_title_bar: the title bar of a browse page, a free layout without rows:
// the bar `p_2` (it carries the page's title) and the end piece `p_3` at its
// right, which the pages stretch and move to the page's width.
rt::dw::dw_object dw_title_bar();

// dw_alone_record: a list of one shown text `pbc_cmnt` and a code
// `pbc_ownr`, by default the users' full names and login names. Forms use it
// as a drop-down and replace its SELECT with a code list of two columns
// (name, code) or one (name).
rt::dw::dw_object dw_alone_record();

// dw_alone_two: a list of one shown text `pbc_cmnt`, by default the names of
// every code list. Forms use it as a drop-down and replace its SELECT with a
// code list (name first: a second column has no place and is dropped).
rt::dw::dw_object dw_alone_two();

// dw_user_username: the login names of sys_user (`username`), one row per
// user, for the recipient drop-down of a message.
rt::dw::dw_object dw_user_username();

// dw_company, dw_pos_brow, dw_user_brow: every row and column of sys_company,
// sys_pos and sys_user, updatable by the key (ckdm, pos, username), one
// definition for the store's database and the head-office snapshot alike.
rt::dw::dw_object dw_company();
rt::dw::dw_object dw_pos_brow();
rt::dw::dw_object dw_user_brow();

// dw_option_rows: every row and column of sys_option; dw_device_options: its
// rows that describe the site's own devices ("直接打印", the slip printer;
// "启用HCE磁卡读写设备", the card reader), every column. Both updatable by
// `name`, one definition for the store's database and the snapshot alike.
rt::dw::dw_object dw_option_rows();
rt::dw::dw_object dw_device_options();

// dw_sys_option: the rows of sys_option (`name`, the key, and `xm01` to
// `xm05`), written back by name: changed rows as updates, new rows as inserts.
rt::dw::dw_object dw_sys_option();

// dw_member_brow: the members (hy_member: no, cardno, name, mtype, the
// purchase totals accumulatetime and accumulatevalue, the points jfen, yfen
// and wfen, discount, minconsumevalue), every member in key order, updatable
// by no; the import's merges post purchases and points through it.
rt::dw::dw_object dw_member_brow();

// dw_account_brow: the accounts (cw_account: zhbh, name, qcye, earning,
// payout, balance), every account in key order, updatable by zhbh; the
// import's ledger merge posts the lines' amounts through it.
rt::dw::dw_object dw_account_brow();

// dw_member_type: the member classes (sys_hylb: hytype, grade, ljjf, money,
// discount), read only, the top class (grade 1) first, then by rising grade.
rt::dw::dw_object dw_member_type();

// dw_card_brow: the stored-value cards, the card holders' rows of hy_member
// (`no`, the key, `cardno`, `name`, `mtype`, `balance`, `ljcz`); the card
// merges of the head-office import write `balance` and `ljcz` back by `no`.
rt::dw::dw_object dw_card_brow();

// Registers the objects above (again: no change).
void register_objects();

}  // namespace base::dw
