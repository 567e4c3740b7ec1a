/*
 * Builds an exchange template as a new SQLite file beside the target and renames it into place at
 * the end. Each requested name is resolved to a table definition, with the marker and upload
 * tables tried before the site schema, and the numbered copies are collected in one registry. A
 * single transaction then creates the tables and adds the marker row, if one is wanted.
 */
#include "schema/exchange.hpp"

#include <unistd.h>

#include <cstdio>

#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

const rt::db::table_def& marker_table() {
    static const rt::db::table_def t{
        .name = marker_table_name,
        .comment = "导入标志",
        .tid = 0,
        .columns = {columns::whole("state", "导入标志")},
        .primary_key = {},
    };
    return t;
}

const rt::db::table_def& snapshot_marker_table() {
    static const rt::db::table_def t = [] {
        // Works on a copy, so the added column does not reach the shared marker_table()
        // definition. The copy keeps the name "state", which is the table fill inserts into.
        rt::db::table_def d = marker_table();
        d.columns.push_back(columns::whole("user", "保留用户"));
        return d;
    }();
    return t;
}

const rt::db::table_def& upload_marker_table() {
    using namespace schema::columns;
    static const rt::db::table_def t{
        .name = upload_marker_name,
        .comment = "上传标志",
        .tid = 0,
        .columns = {text("ckdm", 30, "店号"), whole("state", "导入标志"), text("scrq", 8, "上传日期"),
                    text("scsj", 6, "上传时间"), text("scr", 40, "上传人"), text("pos", 2, "POS")},
        .primary_key = {},
    };
    return t;
}

const rt::db::table_def* exchange_table(const std::string& name) {
    if (name == marker_table_name) return &marker_table();
    if (name == upload_marker_name) return &upload_marker_table();
    if (name == snapshot_marker_name) return &snapshot_marker_table();
    const rt::db::table_def* t = tables().find(name);
    // A site table outside the catalog gives null just as an unknown name does.
    return t && t->in_catalog ? t : nullptr;
}

namespace {

bool fill(const std::string& path, std::span<const std::string> names, std::string& error) {
    rt::db::table_registry registry;
    for (const rt::db::table_def& t : tables().tables())
        if (!t.in_catalog) registry.add(t);  // the catalog tables, kept in step with what is made
    std::string marker_row;
    // The file's catalog numbers its tables in the order of the template's
    // list, from 13 up: the head-office import puts its twelve tables first by
    // giving them 1 to 12 and takes the others in this order.
    long tid = 12;
    for (const std::string& name : names) {
        const rt::db::table_def* t = exchange_table(name);
        if (!t) {
            error = "no table " + name + " in the schema";
            return false;
        }
        if (name == marker_table_name) marker_row = "INSERT INTO state (state) VALUES (1)";
        if (name == snapshot_marker_name) marker_row = "INSERT INTO state (state, user) VALUES (1, 1)";
        // The definitions are shared statics, so the number goes on a copy. A marker uses up a
        // number too: for three names the tids are 13, 14 and 15.
        rt::db::table_def numbered = *t;
        numbered.tid = ++tid;
        registry.add(std::move(numbered));
    }
    rt::db::transaction tx;
    tx.dbms = "SQLITE";
    tx.database = path;
    tx.autocommit = false;
    // The chain stops at the first failing step. With autocommit off, the commit must precede the
    // disconnect.
    if (tx.connect() == 0 && rt::db::create_tables(tx, registry) == 0 &&
        (marker_row.empty() || tx.execute(marker_row) == 0) && tx.commit() == 0 && tx.disconnect() == 0)
        return true;
    error = tx.sqlerrtext;
    return false;
}

}  // namespace

bool make_exchange_template(const std::string& path, std::span<const std::string> tables,
                            std::string& error) {
    // The same directory keeps the rename within one filesystem, which rename requires.
    const std::string temp = path + ".new";
    std::remove(temp.c_str());
    // SQLite could roll a journal left by an interrupted run back into the new database of that
    // name.
    std::remove((temp + "-journal").c_str());
    if (!rt::db::transaction::create_sqlite_database(temp, error)) return false;
    if (!fill(temp, tables, error) || std::rename(temp.c_str(), path.c_str()) != 0) {
        // A reason already given by fill is kept.
        if (error.empty()) error = "cannot replace " + path;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace schema
