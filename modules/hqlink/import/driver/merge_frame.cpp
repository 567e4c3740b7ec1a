#include "modules/hqlink/import/driver/merge_frame.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "modules/base/functions/batched_read.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/generate.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

namespace hqlink {

namespace {

struct registered_merge {
    merge_function f;
    bool reads_source = false;
};

std::map<std::string, registered_merge>& merges() {
    static std::map<std::string, registered_merge> m;
    return m;
}

}  // namespace

merge_frame::merge_frame(rt::db::transaction& sqlca, rt::db::transaction& sqlca1, const upload_info& upload,
                         std::string table, lists l)
    : sqlca_(sqlca), sqlca1_(sqlca1), upload_(upload), table_(std::move(table)), l_(l) {}

bool merge_frame::fail(const std::string& message) {
    if (message_.empty()) message_ = message.empty() ? table_ + "表更新失败!!!" : message;
    return false;
}

bool merge_frame::use_object(rt::dw::datastore& ds, const char* name, rt::db::transaction& t) {
    if (failed()) return false;
    auto def = rt::dw::find_object(name);
    if (!def) return fail(table_ + "表更新失败!!!\n缺少数据窗口对象：" + name);
    // A work list reads and writes rows only: no drop-down list of it is read
    // (an upload holds none of their tables).
    rt::dw::dw_object work = *def;
    for (rt::dw::column_def& c : work.columns)
        if (c.edit.kind == rt::dw::edit_kind::dddw) c.edit = rt::dw::edit_style{};
    if (ds.set_definition(std::move(work)) != 1) return fail(table_ + "表更新失败!!!\n" + ds.last_error());
    ds.set_transaction(t);
    return true;
}

namespace {

// Item `c` of row r where the row keeps it, when it is a text.
std::optional<std::string_view> kept_text(const rt::dw::datastore& ds, long r, int c) {
    if (const rt::dw::dw_row* row = ds.row_at(r, rt::dw::buffer::primary);
        row && c >= 0 && std::size_t(c) < row->cur.size() &&
        row->cur.type(std::size_t(c)) == rt::value_type::string)
        return row->cur.text(std::size_t(c));
    return std::nullopt;
}

}  // namespace

std::string trimmed_item(const rt::dw::datastore& ds, long r, int c) {
    // A text trimmed where the row keeps it, the row found once.
    if (const auto text = kept_text(ds, r, c)) return std::string(rt::trim_view(*text));
    return trimmed(ds.get_item(r, c));
}

std::vector<std::string> merge_frame::keys_of(const rt::dw::datastore& ds, const std::string& column) {
    std::vector<std::string> keys;
    const int c = ds.column_index(column);  // found once; by name for a computed field
    const long rows = ds.row_count();
    keys.reserve(std::size_t(rows));
    for (long r = 1; r <= rows; ++r) {
        // A kept text goes into the list as it is trimmed, without a string between.
        if (const auto text = c >= 0 ? kept_text(ds, r, c) : std::nullopt) {
            if (const std::string_view k = rt::trim_view(*text); !k.empty()) keys.emplace_back(k);
            continue;
        }
        std::string k = c >= 0 ? trimmed(ds.get_item(r, c)) : trimmed(ds.get_item(r, column));
        if (!k.empty()) keys.push_back(std::move(k));
    }
    return keys;
}

bool merge_frame::load(rt::dw::datastore& ds, const std::string& column, std::vector<std::string> values,
                       const std::string& condition, const std::vector<rt::value>& params,
                       const std::string& message) {
    if (failed()) return false;
    // Each value once, in the order given.
    const bool ok = base::retrieve_keys(
        ds, column, values, [&] { return condition.empty() || ds.add_condition(condition, params) == 1; });
    if (ok) return true;
    return fail((message.empty() ? table_ + "表更新失败!!!" : message) + "\n" + ds.last_error());
}

bool merge_frame::retrieve(rt::dw::datastore& ds, std::initializer_list<rt::value> args,
                           const std::string& message) {
    if (failed()) return false;
    if (ds.retrieve(args) >= 0) return true;
    return fail((message.empty() ? table_ + "表更新失败!!!" : message) + "\n" + ds.last_error());
}

bool merge_frame::copy_row(long source_row, rt::dw::datastore& to, long to_row) {
    if (failed()) return false;
    // The columns are matched by name once per pair of definitions, not per row.
    if (copy_to_ != &to || copy_into_serial_ != to.definition_serial() ||
        copy_from_serial_ != l_.dw_3.definition_serial()) {
        copy_pairs_.clear();
        for (long c = 1; c <= l_.dw_2.row_count(); ++c) {
            const std::string column = trimmed(l_.dw_2.get_item(c, "pbc_cnam"));
            const int from = l_.dw_3.column_index(column), into = to.column_index(column);
            if (into >= 0 && from >= 0) copy_pairs_.emplace_back(into, from);
        }
        copy_to_ = &to;
        copy_into_serial_ = to.definition_serial();
        copy_from_serial_ = l_.dw_3.definition_serial();
    }
    // One write of the whole row, the items going over as they are kept: a
    // row filled item by item would be copied once per item.
    if (to.copy_items(to_row, l_.dw_3, source_row, copy_pairs_) != 1)
        return fail(table_ + "表更新失败!!!\n" + to.last_error());
    return true;
}

bool merge_frame::copy_columns(long source_row, rt::dw::datastore& to, long to_row,
                               std::initializer_list<const char*> columns, const std::string& message) {
    for (const char* c : columns) {
        if (failed()) return false;
        if (l_.dw_3.column_index(c) < 0 || to.column_index(c) < 0) continue;
        if (to.set_item(to_row, c, l_.dw_3.get_item(source_row, c)) != 1)
            return fail(message + "\n" + c + ": " + to.last_error());
    }
    return !failed();
}

namespace {

// Rows whose every item holds what was read again (a merge that set the same
// figure, the same name): nothing of them is written, so that a file that
// changes nothing of a row costs it nothing and meets no other computer's
// change of it.
void settle_unchanged(rt::dw::datastore& ds) {
    const int columns = ds.column_count();
    for (long r = 1; r <= ds.row_count(); ++r) {
        if (ds.get_row_status(r) != rt::dw::row_status::data_modified) continue;
        bool same = true;
        for (int c = 0; c < columns && same; ++c)
            same = ds.get_item(r, c) == ds.get_item(r, c, rt::dw::buffer::primary, true);
        if (same) ds.set_row_status(r, rt::dw::row_status::not_modified);
    }
}

long new_rows(const rt::dw::datastore& ds) {
    long n = 0;
    for (long r = 1; r <= ds.row_count(); ++r)
        if (ds.get_row_status(r) == rt::dw::row_status::new_modified) ++n;
    return n;
}

}  // namespace

bool merge_frame::save(rt::dw::datastore& ds, const std::string& message) {
    if (failed()) return false;
    settle_unchanged(ds);
    const long added = new_rows(ds);
    if (ds.update(true, false) != 1) return fail(message);
    // A table written at all is one whose statistics may want counting
    // (never counted, or grown).
    if (!ds.definition().update.table.empty()) added_[rt::lower(ds.definition().update.table)] += added;
    saved_.push_back(&ds);
    return true;
}

bool merge_frame::held_elsewhere(const rt::dw::datastore& held, long row, const std::string& key,
                                 long source_row) {
    if (owner_column.empty() || held.column_index(owner_column) < 0) return false;
    const bool copy = source_row > 0 && l_.dw_3.column_index(owner_column) >= 0 && [&] {
        const std::string named = trimmed(l_.dw_3.get_item(source_row, owner_column));
        return !named.empty() && named != upload_.ckdm;
    }();
    return held_for_another(trimmed(held.get_item(row, owner_column)), key, copy);
}

bool merge_frame::held_for_another(const std::string& owner, const std::string& key, bool quiet) {
    if (owner.empty() || owner == upload_.ckdm) return false;
    if (!quiet) elsewhere_.push_back(key);
    return true;
}

bool merge_frame::use_select(rt::dw::datastore& ds, const std::string& select, const std::string& message) {
    if (failed()) return false;
    if (described)
        if (auto known = described->find(select); known != described->end()) {
            if (ds.set_definition(known->second) != 1) return fail(message + "\n" + ds.last_error());
            ds.set_transaction(sqlca_);
            return true;
        }
    std::string error;
    auto def = rt::dw::object_from_select(sqlca_, select, rt::dw::presentation::grid, error);
    if (!def) return fail(message + "\n" + error);
    if (described) described->emplace(select, *def);
    if (ds.set_definition(std::move(*def)) != 1) return fail(message + "\n" + ds.last_error());
    ds.set_transaction(sqlca_);
    return true;
}

void merge_frame::tell(const std::string& text) const {
    rt::ui::message_box(box_title(), text, rt::ui::icon::information);
}

long file_holds(rt::db::transaction& file, const std::string& table) {
    std::vector<rt::value> row;
    if (file.select_into("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = ?", {table},
                         row) != 0)
        return -1;
    return row[0].long_or(0) > 0 ? 1 : 0;
}

bool upload_table_recorded(rt::db::transaction& sqlca, const upload_info& upload, const std::string& table) {
    std::vector<rt::value> row;
    return sqlca.select_into("SELECT dcbh FROM kc_import WHERE kind = ? AND dcdh = ? AND dcbh = ?",
                             {upload_record_kind, upload.ckdm, upload.record_key(table)}, row) == 0;
}

bool upload_tables_recorded(rt::db::transaction& sqlca, const upload_info& upload,
                            std::set<std::string>& keys) {
    keys.clear();
    // The keys of one upload's tables share its prefix: their range, by the
    // bytes, as both engines compare the column.
    std::string from = upload.record_key(""), to = from;
    to.back() = char(to.back() + 1);
    auto cur =
        sqlca.open_cursor("SELECT dcbh FROM kc_import WHERE kind = ? AND dcdh = ? AND dcbh >= ? AND dcbh < ?",
                          std::vector<rt::value>{rt::value(upload_record_kind), rt::value(upload.ckdm),
                                                 rt::value(from), rt::value(to)});
    if (!cur) return false;
    while (cur->fetch()) keys.insert(cur->get(0).string_or());
    return sqlca.sqlcode != -1;
}

bool merge_frame::recorded() {
    return upload_table_recorded(sqlca_, upload_, table_);
}

table_outcome merge_frame::finish() {
    if (!failed() && record_newest() && listed_waiting &&
        sqlca_.execute("DELETE FROM sys_upwait WHERE ckdm = ? AND dcbh = ?",
                       {upload_.ckdm, upload_.record_key(table_)}) != 0)
        fail(table_ + "表更新失败!!!\n" + sqlca_.sqlerrtext);
    if (!failed()) {
        const long rc = sqlca_.execute(
            "INSERT INTO kc_import (kind, dcdh, dcbh, drbh, drrq) VALUES (?, ?, ?, ?, ?)",
            {upload_record_kind, upload_.ckdm, upload_.record_key(table_), table_, rt::today().yyyymmdd()});
        if (rc != 0) {
            // Another computer imported this table of the upload meanwhile.
            if (sqlca_.duplicate_key()) {
                sqlca_.rollback();
                return table_outcome::already_recorded;
            }
            fail(table_ + "表更新失败!!!\n" + sqlca_.sqlerrtext);
        } else if (sqlca_.commit() != 0) {
            fail(table_ + "表更新失败!!!\n" + sqlca_.sqlerrtext);
        }
    }
    if (failed()) {
        sqlca_.rollback();
        added_.clear();
        tell(message_);
        return table_outcome::failed;
    }
    // The lists of the window keep their rows, marked as saved; the merge's
    // own data stores are gone by now.
    for (rt::dw::datastore* ds : saved_)
        if (ds == &l_.dw_4 || ds == &l_.dw_5 || ds == &l_.dw_6) ds->reset_update();
    for (const auto& f : after_commit_) f();
    after_commit_.clear();
    added_[std::string("kc_import")] += 1;
    if (!elsewhere_.empty()) {
        // A few keys name the case; a forged file may bring thousands.
        std::string keys;
        for (std::size_t i = 0; i < elsewhere_.size() && i < 5; ++i) keys += (i ? "、" : "") + elsewhere_[i];
        if (elsewhere_.size() > 5) keys += "等";
        notes_.push_back(table_ + "表有" + std::to_string(elsewhere_.size()) +
                         "行在总部是其他店的数据，没有导入：" + keys);
    }
    return table_outcome::merged;
}

key_index::key_index(const rt::dw::datastore& ds, const std::string& column) {
    const int c = ds.column_index(column);
    at_.reserve(std::size_t(ds.row_count()));
    for (long r = 1; r <= ds.row_count(); ++r)
        at_.emplace(c >= 0 ? trimmed_item(ds, r, c) : std::string(), r);
}

long key_index::find(const std::string& key) const {
    const long* row = at_.find(key);
    return row ? *row : 0;
}

void register_merge(const std::string& table, merge_function f, bool reads_source) {
    merges()[table] = {std::move(f), reads_source};
}

const merge_function* find_merge(const std::string& table) {
    auto it = merges().find(table);
    return it == merges().end() ? nullptr : &it->second.f;
}

bool merge_reads_source(const std::string& table) {
    auto it = merges().find(table);
    return it != merges().end() && it->second.reads_source;
}

}  // namespace hqlink
