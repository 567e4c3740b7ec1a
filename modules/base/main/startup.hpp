// The start-up steps that the point-of-sale program and the back office run
// the same way. Each works on the application globals (gs_path, gs_inc, the
// user globals) and on sqlca as the program's start-up has left them, and
// leaves its result there; message boxes are titled box_title(). What the
// programs do differently (the text of the log line, what a refusal ends) is
// left to them.
#pragma once

#include <string>
#include <string_view>

#include "runtime/db/transaction.hpp"

namespace base {

// The branding file's company short name, when it is valid and gives one,
// becomes gs_inc.
void apply_branding();

// Connects sqlca with the settings of gs_path (a standalone data source is
// looked for there). When the connection fails: the box "不能连接到指定的数据库!!!"
// and w_set_database, which connects sqlca itself; true only when it reports
// "success" (compared exactly), without a second attempt here.
bool connect_sqlca();

// Gives the site's database on sqlca (auto-commit off) the unique indexes
// the schema declares: a database made before an index was declared unique
// keeps its old plain one under the same name otherwise, and with it rows
// that the unique index refuses (two stock rows of one store and barcode).
// When rows that share an index's columns stand in the way, or the index
// cannot be made, the user is told which and what to do; the start-up goes
// on with the old index.
void make_unique_indexes();

// Drops the triggers that rounded amounts in a SQLite database made before
// the program rounded them itself as it writes them
// (rt::db::drop_scale_triggers). When that fails the user is told, and the
// start-up goes on: the triggers round as the program does.
void drop_scale_triggers();

// Gives the stock tables of a database made before the room on their pages
// that new ones are made with (rt::db::keep_page_fill). Only the speed of
// their updates depends on it: where the login may not alter them, they stay
// as they are and nothing is said.
void keep_page_fill();

// gb_hide: true when xm01 of the sys_option row "显示隐藏公司" is the scrambled
// form of the installation's hidden-store word. No word, no row or null: false.
void read_hidden_store_switch();

// gs_ckdm, gs_company and gs_dqyf from the installation's one sys_company
// row; when the read fails or finds nothing they stay as they were.
void read_store_row();
// gl_rate from the site's options (the share that lets a user filter lists).
void read_filter_rate();

// w_login; true when it reports "success" (blanks around and case ignored).
bool sign_in();

// This computer's POS number into gs_pos: key POS of the settings when it is
// set, used as it is; otherwise one registered by register_pos_number for
// this computer and gs_truename. False, with nothing registered and gs_pos
// empty, when the settings file is there but cannot be read: a number that
// the settings cannot remember would be registered anew at every start.
bool take_pos_number();

// Registers the next POS number in sys_pos on t: the next after the highest
// there (a highest that is no whole number, or none, gives "01"; no limit of
// two characters), written to key POS of the settings file `ini` first, then
// inserted for `computer` and `czy` and committed. When another computer
// holds the number (the insert or its COMMIT meets its key), the unit is
// rolled back and the next number drawn. Any other failure, a refused COMMIT
// too, rolls back and keeps the number, in the settings as in the result.
std::string register_pos_number(rt::db::transaction& t, const std::string& ini, const std::string& computer,
                                const std::string& czy);

// The log line of a login, under the module "登录"; the result of gf_log.
long log_login(std::string_view text);

}  // namespace base
