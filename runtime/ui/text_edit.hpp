// The edit protocol shared by the text controls (single-line edit, edit mask,
// multi-line edit, an editable drop-down list): the user's changes raise
// `editchanged` at once and `modified` once, when the change is committed by
// Enter or by the focus leaving. A change made by a script (set_text) raises
// neither.
#pragma once

#include <string>

#include "runtime/ui/control.hpp"

namespace rt::ui {

class text_edit : public control {
  public:
    using control::control;

    // Greyed text the user cannot change.
    bool display_only() const { return display_only_; }
    void set_display_only(bool d);
    // At most this many characters (0: no limit).
    int limit() const { return limit_; }
    void set_limit(int n);

    void set_text(std::string t) override;

    event<> modified;
    event<> editchanged;

    bool takes_focus() const override { return true; }
    bool edits_text() const override { return !display_only_; }
    bool commit_edit() override;

    // The user's change, cut to the limit (a paste past it keeps what fits);
    // false when the control refuses the text (display only, or against a
    // mask).
    bool user_edit(const std::string& text) override;
    // Raises modified when a change is pending (Enter, focus leaving).
    void commit_modified();

  protected:
    virtual bool accepts(const std::string& text) const;

  private:
    bool display_only_ = false;
    int limit_ = 0;
    bool pending_ = false;
};

}  // namespace rt::ui
