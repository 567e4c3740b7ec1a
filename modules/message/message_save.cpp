/*
 * Stores a message as two rows of sys_message and carries a later edit of one over to the other.
 * number_and_post prepares the rows in memory, write sends them, and after_rollback undoes the row
 * added to the form. A new message has both rows in form_, while an edit loads the counterpart
 * into other_, so write relies on number_and_post having run first.
 */
#include "modules/message/message_save.hpp"

#include <vector>

#include "runtime/db/transaction.hpp"

namespace message_lib {

message_save::message_save(rt::db::transaction& t, rt::dw::datastore& form, long row, bool modified)
    : document_save(t), form_(form), row_(row), modified_(modified), other_("dw_message_send") {}

std::string message_save::message(step s) {
    return s == step::keys_used_up ? std::string() : std::string("沟通信息发送失败!!!");
}

bool message_save::number_and_post() {
    return modified_ ? other_copy_matched() : numbered();
}

bool message_save::numbered() {
    key_sequence bh{"bh", "sys_message"};
    if (!take(bh)) return false;
    // The second take overwrites bh.current, so the first key is kept here. Both keys are taken
    // before the form is touched: when either fails, the row is unchanged and copy_ stays 0.
    const std::string k = bh.current;
    if (!take(bh)) return false;
    form_.set_item(row_, "bh", k);
    form_.set_item(row_, "tag", "O");
    form_.rows_copy(row_, row_, rt::dw::buffer::primary, form_, 0, rt::dw::buffer::primary);
    // The copy was added as the last row, so the row count is its number; after_rollback needs it.
    copy_ = form_.row_count();
    form_.set_item(copy_, "obh", k);
    form_.set_item(copy_, "bh", bh.current);
    form_.set_item(copy_, "tag", "N");
    return true;
}

// The other copy: the recipient copy of a sender copy, the sender copy its
// obh names of a recipient copy. None found leaves the edited copy alone.
bool message_save::other_copy_matched() {
    const std::string bh = form_.get_item(row_, "bh").string_or("");
    std::string other_bh;
    if (form_.get_item(row_, "tag").string_or("") == "O") {
        std::vector<rt::value> found;
        if (t_.select_into("SELECT bh FROM sys_message WHERE obh = ?", {bh}, found) == rt::db::sql_ok)
            other_bh = found[0].string_or("");
    } else {
        other_bh = form_.get_item(row_, "obh").string_or("");
    }
    other_.set_transaction(t_);
    if (other_.retrieve({other_bh}) < 0) return fail(step::read);
    for (long r = 1; r <= other_.row_count(); ++r)
        for (const char* c : {"sjr", "fjr", "zt", "nr", "rq", "sj", "at", "zrr", "sfhf", "hfqx", "bz"}) {
            // Values that already agree are left untouched. The reply state and its date and time
            // are not in the list, so they stay as each copy has them.
            rt::value v = form_.get_item(row_, c);
            if (!(other_.get_item(r, c) == v)) other_.set_item(r, c, v);
        }
    return true;
}

// Both copies are the message's one record: either failing is the header's.
message_save::step message_save::write() {
    if (!modified_) return write_in_order({{step::header, form_}});
    return write_in_order({{step::header, form_}, {step::header, other_}});
}

void message_save::after_rollback() {
    // Zero means this attempt added no row, as with an edit; resetting it below keeps a repeated
    // call from deleting another row.
    if (copy_ < 1) return;
    form_.delete_row(copy_);
    copy_ = 0;
}

}  // namespace message_lib
