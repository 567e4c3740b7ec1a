// A site's database from nothing: the schema, the system's own rows (the
// back office's menu with the items head office may send down, the option
// rows the programs read, each with its default), this site's store (its row
// among the stores, its company row) and one super user. The demo
// (schema/demo.hpp) is made on the same menu.
#pragma once

#include <string>
#include <vector>

#include "runtime/db/transaction.hpp"

namespace schema {

struct site_settings {
    std::string code;  // the site's store code
    std::string name;  // the site's name
    bool head_office = false;
    std::string username = "admin";
    std::string truename = "系统管理员";
    std::string password_hash;  // the stored form of the super user's password
};

// An option row the programs read, with the value a new site starts with.
struct option_row {
    const char* name;
    const char* xm01;
    const char* xm02;
};
const std::vector<option_row>& system_options();

// The kind of user who may do everything, and the rights of a store manager:
// every page module code with its view, add, modify and delete right.
inline constexpr const char* super_user = "超级用户";
std::string manager_rights();

// The back office's menu: its groups, the pages and windows behind them by
// class name, and the items head office may send down with their tables.
long menu_rows(rt::db::transaction& tx);

// Inserts one row: the column names (the system's own) and their values,
// every value bound.
long insert_row(rt::db::transaction& tx, const std::string& table, const std::vector<std::string>& columns,
                const std::vector<rt::value>& values);

// Creates every table and writes the site's rows on tx, in its unit of work
// (not committed: the caller commits, with what it adds). The sqlcode; on a
// failure tx.sqlerrtext says what failed.
long make_site(rt::db::transaction& tx, const site_settings& s);

}  // namespace schema
