/*
 * Drives a save as one transaction: run() calls the stages in turn, stops at the first that fails,
 * and commits or rolls back. Derived classes supply the stages and use take() for keys and
 * write_in_order() for their tables. Failures meet in failed_ and error_, from which
 * save_went_through() has the window's message made.
 */
#include "modules/base/save/document_save.hpp"

#include <algorithm>

#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datawindow.hpp"
#include "runtime/ui/app.hpp"

namespace base {

long document_save::header_row(const rt::dw::datastore& header) {
    // A plain datastore fails the cast and gets row 1; a datawindow without a current row is
    // raised from 0 to 1.
    auto* dw = dynamic_cast<const rt::dw::datawindow*>(&header);
    return dw ? std::max(1L, dw->get_row()) : 1;
}

std::string document_save::shared_message(step s) {
    switch (s) {
        case step::changed:
            return "数据已被其它用户改变，请刷新后再执行!!!";
        case step::stock_load:
        case step::goods:
        case step::stock:
            return "库存商品数据库更新失败，请再试更新一遍!!!";
        case step::colours:
            return "库存商品明细数据库更新失败，请再试更新一遍!!!";
        default:
            return {};
    }
}

bool document_save::fail(step s) {
    failed_ = s;
    // A text set beforehand wins; the transaction's is only the fallback, copied before run()
    // rolls back.
    if (error_.empty()) error_ = t_.sqlerrtext;
    return false;
}

document_save::ordered_write::ordered_write(step s, rt::dw::datastore& pane)
    : s(s),
      write([&pane] { return pane.update(true, false); }),
      error([&pane] { return pane.last_error(); }) {}

document_save::ordered_write::ordered_write(step s, std::function<long()> write,
                                            std::function<std::string()> error)
    : s(s), write(std::move(write)), error(std::move(error)) {}

document_save::step document_save::write_in_order(std::initializer_list<ordered_write> writes) {
    for (const ordered_write& w : writes) {
        // Only 1 counts as success. If the lines return -1 after the header's 1, later writes are
        // never called and step::lines comes back.
        if (w.write() == 1) continue;
        error_ = w.error ? w.error() : std::string();
        if (error_.empty()) error_ = t_.sqlerrtext;
        fail(w.s);
        return w.s;
    }
    return step::none;
}

void document_save::key_sequence::advance() {
    if (!current.empty()) current = base::next_bh(current);
}

bool document_save::draw(key_sequence& k) {
    k.current = base::max_bh(t_, k.column, k.table, base::key_serial_width);
    k.drawn = true;
    k.taken = false;
    if (!k.current.empty()) return true;
    // An empty key has two causes, and sqlcode tells them apart: a database error or no serials
    // left.
    return fail(t_.sqlcode == rt::db::sql_error ? k.unreadable : step::keys_used_up);
}

// The first call draws K1 and the second advances to K2. After a separate draw(), K1 is drawn but
// not taken, so the first call hands it out without advancing.
bool document_save::take(key_sequence& k) {
    if (!k.drawn) {
        if (!draw(k)) return false;
    } else if (k.taken) {
        k.advance();
    }
    k.taken = true;
    // Empty here only after advance(), since a failed draw() has already returned.
    return !k.current.empty() || used_up(k);
}

bool document_save::used_up(const key_sequence& k) {
    base::report_keys_used_up(k.table);
    return fail(step::keys_used_up);
}

document_save::step document_save::run() {
    // The first two stages must record their step through fail() before returning false: run()
    // returns failed_, and step::none would read as a committed save.
    bool went_through = load_stock() && number_and_post() && (ready_to_write() || fail(step::called_off));
    if (went_through) {
        // The outcome write() gives is the one that counts, recorded or not.
        if (const step w = write(); w != step::none) {
            if (failed_ != w) fail(w);
            went_through = false;
        }
    }
    if (went_through && t_.commit() != rt::db::sql_ok) {
        // Set directly, since fail() would keep an older text.
        error_ = t_.sqlerrtext;
        failed_ = step::commit;
        went_through = false;
    }
    if (!went_through) {
        t_.rollback();
        after_rollback();
        return failed_;
    }
    after_commit();
    return step::none;
}

bool save_went_through(document_save& save, const std::function<std::string(save_step)>& message,
                       rt::ui::icon i) {
    const save_step failed = save.run();
    if (failed == save_step::none) return true;
    // An empty message shows no box, yet the return value below is still set.
    if (const std::string text = message(failed); !text.empty()) tell(text, i);
    rt::ui::message().return_value = 1;
    return false;
}

}  // namespace base
