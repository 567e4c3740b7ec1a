// The demo database: the schema with a small chain in it (head office and two
// stores, users of each kind, goods with colours and sizes and their stock),
// so that a new user can start the programs and look around. Each table group
// adds its rows through a demo_<group> function called from make_demo.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/db/transaction.hpp"

namespace schema {

struct demo_settings {
    // Gives the stored form (salted hash) of the password that every demo
    // user gets, afresh for each user so that no two share a salt. The demo
    // carries no password of its own.
    std::function<std::string()> password_hash;
    // The store this installation is (sys_company).
    std::string site = "001";
};

// A demo user, for the caller to tell the person who may sign in.
struct demo_user {
    std::string username;
    std::string truename;
    std::string userstatus;
    std::string ckdm;
};
const std::vector<demo_user>& demo_users();

// Creates every table on tx and fills the demo rows as one unit of work,
// committed on success and rolled back otherwise. Returns the sqlcode; on
// failure tx.sqlerrtext says what failed.
long make_demo(rt::db::transaction& tx, const demo_settings& settings);

// Table groups' demo rows; each returns the sqlcode of its first failure or 0.
long demo_system(rt::db::transaction& tx, const demo_settings& settings);
long demo_stock(rt::db::transaction& tx, const demo_settings& settings);
long demo_transfer(rt::db::transaction& tx, const demo_settings& settings);
long demo_transfer_out(rt::db::transaction& tx, const demo_settings& settings);
long demo_transfer_in(rt::db::transaction& tx, const demo_settings& settings);
long demo_staff(rt::db::transaction& tx, const demo_settings& settings);
long demo_message(rt::db::transaction& tx, const demo_settings& settings);
long demo_order(rt::db::transaction& tx, const demo_settings& settings);
long demo_stock_in(rt::db::transaction& tx, const demo_settings& settings);
long demo_notes(rt::db::transaction& tx, const demo_settings& settings);
long demo_gifts(rt::db::transaction& tx, const demo_settings& settings);
long demo_gift_receipts(rt::db::transaction& tx, const demo_settings& settings);
long demo_gift_transfers(rt::db::transaction& tx, const demo_settings& settings);
long demo_members(rt::db::transaction& tx, const demo_settings& settings);
long demo_credit(rt::db::transaction& tx, const demo_settings& settings);
long demo_cards(rt::db::transaction& tx, const demo_settings& settings);
long demo_special_goods(rt::db::transaction& tx, const demo_settings& settings);
long demo_sales(rt::db::transaction& tx, const demo_settings& settings);

// The number of a row the demo makes: the eight digits of the store and the
// computer that made it, then the serial in six ("00000101" "000001").
std::string demo_key(const std::string& maker, long serial);
// The number of a row made at store 001 on computer 01 ("00000101").
std::string demo_key_001(long serial);

// A decimal from its text, as the demo writes amounts and points.
rt::value demo_decimal(const char* text);

// Inserts one row: the column names and their values, every value bound.
long demo_insert(rt::db::transaction& tx, const std::string& table, const std::vector<std::string>& columns,
                 const std::vector<rt::value>& values);

}  // namespace schema
