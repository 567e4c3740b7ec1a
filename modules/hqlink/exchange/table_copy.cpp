/*
 * Moves one table between two connections through two grids made at run time from the same SELECT
 * text. copy gets that text from select_of, describes it once on each connection, then lets a
 * callback pass batch after batch from source_ to target_, with drop_present thinning the target
 * where the rules ask for it. A failure in the callback rolls back there and leaves its message in
 * a local. The commit comes after the last batch.
 */
#include "modules/hqlink/exchange/table_copy.hpp"

#include <filesystem>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/generate.hpp"
#include "runtime/dw/sql_text.hpp"

namespace hqlink {

std::string table_copy::select_of(std::string_view table, const std::vector<std::string>& fixed) {
    if (!rt::dw::plain_name(table)) return {};
    const std::string name(table);
    // A fixed list does not consult the catalog, so the table name is checked for its form alone.
    if (!fixed.empty()) {
        std::string columns;
        for (const std::string& column : fixed) {
            if (!rt::dw::plain_name(column)) return {};
            columns += column + ",";
        }
        columns.pop_back();
        return "SELECT " + columns + " FROM " + name;
    }
    // The filter stays on the shared catalog grid until the next call replaces it. Table names are
    // compared exactly, so a different case finds no columns and gives "".
    catalog_.set_filter(
        [name](const rt::dw::row_view& r) { return r.get("pbc_tnam").string_or("") == name; });
    catalog_.filter();
    std::string columns;
    for (long r = 1; r <= catalog_.row_count(); ++r) {
        const std::string column = rt::trim(catalog_.get_item(r, "pbc_cnam").string_or(""));
        // One unusable column name refuses the whole table; skipping it would copy rows with that
        // column silently left out.
        if (!rt::dw::plain_name(column)) return {};
        columns += name + "." + column + ",";
    }
    if (columns.empty()) return {};
    columns.pop_back();
    return "SELECT " + columns + " FROM " + name;
}

std::string table_copy::copy(const std::string& table, const copy_rules& rules) {
    written_ = 0;
    const std::string select = select_of(table, rules.columns);
    if (select.empty()) return "SyntaxFormSQL 错误：数据库目录中没有表" + table;
    std::string error;
    auto from_def = rt::dw::object_from_select(from_, select, rt::dw::presentation::grid, error);
    if (!from_def) return "SyntaxFormSQL 错误：" + error;
    if (source_.set_definition(std::move(*from_def)) != 1)
        return "dw_3建立数据窗口出错：" + source_.last_error();
    source_.set_transaction(from_);
    // The condition is added after the grid was built from the bare SELECT, so object_from_select
    // never meets its ? placeholders.
    if (!rules.where.empty() && source_.set_sql_select(select + rules.where, rules.params) != 1)
        return "SyntaxFormSQL 错误：" + source_.last_error();
    auto to_def = rt::dw::object_from_select(to_, select, rt::dw::presentation::grid, error);
    if (!to_def) return "SyntaxFormSQL 错误：" + error;
    if (target_.set_definition(std::move(*to_def)) != 1)
        return "dw_4建立数据窗口出错：" + target_.last_error();
    target_.set_transaction(to_);
    // Both grids' failures are told once, by the copy.
    source_.dberror = base::silent_dberror;
    target_.dberror = source_.dberror;

    std::string failed;
    const long read = source_.retrieve_batches(batch_rows, [&] {
        if (rules.adjust) {
            if (std::string why = rules.adjust(source_); !why.empty()) {
                failed = why;
                to_.rollback();
                target_.reset();
                written_ = 0;
                return false;
            }
        }
        const long rows = source_.row_count();
        if (rows > 0 &&
            source_.rows_copy(1, rows, rt::dw::buffer::primary, target_, 0, rt::dw::buffer::primary) != 1) {
            failed = fail_update(table, rules);
            return false;
        }
        if (rules.skip_present && !drop_present(table)) {
            failed = fail_update(table, rules);
            return false;
        }
        // Counted after drop_present: of 1000 rows with 3 already present, 997 are added to
        // written_.
        const long sent = target_.row_count();
        if (target_.update() != 1) {
            failed = fail_update(table, rules);
            return false;
        }
        written_ += sent;
        target_.reset();
        return true;
    });
    // Looked at before the read result, because a stop from the callback has its own text and is
    // already rolled back.
    if (!failed.empty()) return failed;
    if (read < 0) {
        to_.rollback();
        target_.reset();
        written_ = 0;
        return table + "表读取失败" + rules.failure_end;
    }
    if (to_.commit() != 0) return fail_update(table, rules);
    return {};
}

std::string table_copy::fail_update(const std::string& table, const copy_rules& rules) {
    // A work database whose disk filled: said as such, not as a table to
    // send again, which would meet the same full disk.
    const bool full = to_.disk_full();
    to_.rollback();
    target_.reset();
    written_ = 0;
    if (full)
        return base::no_room_text(std::filesystem::path(rt::native_path(to_.database)).parent_path().string(),
                                  table + "表不能写入工作数据库");
    return table + "表更新失败" + rules.failure_end;
}

// Takes out of the target grid the rows whose key the table already holds.
bool table_copy::drop_present(const std::string& table) {
    const rt::dw::dw_object& def = target_.definition();
    // With key columns "t.a" and "t.b" this becomes " WHERE a = ? AND b = ?". A name without a dot
    // is kept whole, since npos + 1 is 0. keys holds the column indexes in the order of the
    // placeholders.
    std::string where;
    std::vector<int> keys;
    for (std::size_t i = 0; i < def.columns.size(); ++i) {
        if (!def.columns[i].key) continue;
        const std::string& db = def.columns[i].db_name;
        where += std::string(where.empty() ? " WHERE " : " AND ") + db.substr(db.rfind('.') + 1) + " = ?";
        keys.push_back(int(i));
    }
    // Without a key column there is nothing to compare, so the batch stays as it is.
    if (keys.empty()) return true;
    const std::string sql = "SELECT 1 FROM " + table + where;
    // Runs backwards so that a deletion does not shift the rows still to be looked at.
    for (long r = target_.row_count(); r >= 1; --r) {
        std::vector<rt::value> params, found;
        for (int k : keys) params.push_back(target_.get_item(r, k));
        const long rc = to_.select_into(sql, params, found);
        if (rc == -1) return false;
        if (rc == 0) target_.delete_row(r);
    }
    return true;
}

}  // namespace hqlink
