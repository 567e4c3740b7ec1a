// The simplest save on the frame: one pane's changes written and committed,
// its current row given the next key of its key column first when the save
// is made with one. A save that writes more (a second table, rows posted
// before the pane) derives from it and calls its stages in its own.
//   number_and_post()  the key (keys, keys_used_up)
//   write()            the pane (step::header)
// After the commit the pane's change flags are cleared; a failure leaves
// them, so that the next try writes the same rows again.
#pragma once

#include <optional>

#include "modules/base/save/document_save.hpp"

namespace base {

class pane_save : public document_save {
  public:
    // The pane's current row takes the next key of `column` in `table`
    // first; without a column the pane is written as it stands.
    pane_save(rt::db::transaction& t, rt::dw::datastore& pane, const char* column = nullptr,
              const char* table = nullptr);

    bool number_and_post() override;
    [[nodiscard]] step write() override;

  protected:
    void after_commit() override;

    rt::dw::datastore& pane_;

  private:
    std::optional<key_sequence> key_;
};

}  // namespace base
