// The save of the message form (w_message_send), on the save frame:
//   a new message   the sender copy in the form's row and the recipient copy
//                   after it, keyed by two keys of sys_message in a row
//                   (the copy's obh naming the sender copy)
//   a stored copy   it and the message's other copy take the same values,
//                   each keeping its number, tag and link
// Both copies are written in one unit of work. A failed attempt takes its
// recipient copy out of the form again, so that a second press stores two
// rows, not three.
#pragma once

#include <string>

#include "modules/base/save/document_save.hpp"
#include "runtime/dw/datastore.hpp"

namespace message_lib {

class message_save : public base::document_save {
  public:
    // form: a dw_message_send pane, `row` its message; `modified` when the
    // row is a stored copy edited in place.
    message_save(rt::db::transaction& t, rt::dw::datastore& form, long row, bool modified);

    bool number_and_post() override;
    [[nodiscard]] step write() override;

    // "沟通信息发送失败!!!", but for used-up keys (told already).
    static std::string message(step s);

  private:
    void after_rollback() override;
    void after_commit() override { form_.reset_update(); }
    bool numbered();
    bool other_copy_matched();

    rt::dw::datastore& form_;
    long row_;
    bool modified_;
    long copy_ = 0;  // the recipient copy of the attempt in progress
    rt::dw::datastore other_;
};

}  // namespace message_lib
