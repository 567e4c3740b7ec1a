// The merge frame's record of which upload of a store's source brought a
// table's rows of a day last (sys_upzx), by the serials the source gives
// its uploads: an upload dated a year ahead by a wrong clock is no newer
// than the store's next one. It is written only while an older upload of
// the source may still come (a serial below not taken), and goes once none
// can (upload_serials::take): a night whose files come in order writes none.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

namespace {

// The days of the file's rows, trimmed and not blank, each once in the
// order first met: the rows of a day mostly come one after another.
std::vector<std::string> days_of(const rt::dw::datastore& ds, const std::string& column) {
    std::vector<std::string> days;
    std::unordered_set<std::string> seen;
    const int c = ds.column_index(column);
    for (long r = 1; r <= ds.row_count(); ++r) {
        std::string day = c >= 0 ? trimmed_item(ds, r, c) : trimmed(ds.get_item(r, column));
        if (day.empty() || (!days.empty() && day == days.back()) || !seen.insert(day).second) continue;
        days.push_back(std::move(day));
    }
    return days;
}

}  // namespace

bool merge_frame::keep_newest(const std::string& date_column) {
    if (failed()) return false;
    const std::string message = table_ + "表更新失败!!!";
    date_column_ = date_column;
    newest_ = std::make_unique<rt::dw::datastore>();
    newest_serial_.clear();
    newest_at_.clear();
    if (!use_select(*newest_, "SELECT ckdm, ly, bm, rq, xh FROM sys_upzx", message)) return false;
    // A file without a serial, once the store's uploads carry one, is older
    // than every upload with one: it changes none of the rows they brought.
    if (upload_.serial == 0) {
        std::vector<rt::value> row;
        const long rc =
            sqlca_.select_into("SELECT COUNT(*) FROM sys_upxhdr WHERE ckdm = ?", {upload_.ckdm}, row);
        if (rc != 0) return fail(message + "\n" + sqlca_.sqlerrtext);
        older_than_all_ = row[0].long_or(0) > 0;
        return true;
    }
    std::string condition = "ckdm = ? AND bm = ? AND ly = ?";
    std::vector<rt::value> of{rt::value(upload_.ckdm), rt::value(table_), rt::value(upload_.source)};
    if (date_column.empty()) {
        of.emplace_back("");
        if (newest_->add_condition(condition + " AND rq = ?", of) != 1 || !retrieve(*newest_, {}, message))
            return fail(message + "\n" + newest_->last_error());
        newest_->restore_sql_select();
    } else if (l_.dw_3.column_index(date_column) >= 0 &&
               !load(*newest_, "rq", days_of(l_.dw_3, date_column), condition, of, message)) {
        return false;
    }
    for (long r = 1; r <= newest_->row_count(); ++r) {
        const std::string day = trimmed(newest_->get_item(r, "rq"));
        long& newest = newest_serial_[day];
        newest = std::max(newest, newest_->get_item(r, "xh").long_or(0));
        if (trimmed(newest_->get_item(r, "ly")) == upload_.source) newest_at_[day] = r;
    }
    return true;
}

// Whether an upload of this upload's source with a higher serial brought the
// day's rows.
bool merge_frame::newer_upload_brought(const std::string& day) const {
    const auto at = newest_serial_.find(day);
    return at != newest_serial_.end() && at->second > upload_.serial;
}

bool merge_frame::overtaken(long source_row) const {
    if (older_than_all_) return true;
    if (!newest_) return false;
    std::string day;
    if (!date_column_.empty()) {
        if (l_.dw_3.column_index(date_column_) < 0) return false;
        day = trimmed(l_.dw_3.get_item(source_row, date_column_));
        if (day.empty()) return false;
    }
    return newer_upload_brought(day);
}

// This upload's serial for each day of the file's rows, where it is newer
// than the one recorded, in the table's unit of work, while an older upload
// may still come. A file without a serial records nothing: every upload
// with one is newer.
bool merge_frame::record_newest() {
    if (!newest_ || upload_.serial == 0 || !older_may_come) return true;
    std::vector<std::string> days;
    if (date_column_.empty()) {
        if (file_rows > 0 || l_.dw_3.row_count() > 0) days.emplace_back();
    } else if (l_.dw_3.column_index(date_column_) >= 0) {
        days = days_of(l_.dw_3, date_column_);
    }
    for (const std::string& day : days) {
        long row = newest_at_[day];
        if (row == 0) {
            row = newest_->insert_row(0);
            newest_at_[day] = row;
            const std::pair<int, rt::value> keys[] = {
                {newest_->column_index("ckdm"), rt::value(upload_.ckdm)},
                {newest_->column_index("ly"), rt::value(upload_.source)},
                {newest_->column_index("bm"), rt::value(table_)},
                {newest_->column_index("rq"), rt::value(day)}};
            newest_->set_items(row, keys);
        } else if (newest_->get_item(row, "xh").long_or(0) >= upload_.serial) {
            continue;
        }
        newest_->set_item(row, "xh", rt::value(upload_.serial));
    }
    return newest_->update(true, false) == 1 || fail(table_ + "表更新失败!!!\n" + newest_->last_error());
}

}  // namespace hqlink
