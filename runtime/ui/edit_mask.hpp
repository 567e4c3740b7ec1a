// Edit mask (`em_`): a single-line edit whose text must fit a mask. Mask
// characters: '#' a digit, 'a' a letter or digit, 'x' any character; any
// other character stands for itself. The user may type a beginning of the
// mask; what does not fit is refused as it is typed.
#pragma once

#include <string>

#include "runtime/ui/single_line_edit.hpp"

namespace rt::ui {

class edit_mask : public single_line_edit {
  public:
    using single_line_edit::single_line_edit;

    const std::string& mask() const { return mask_; }
    void set_mask(std::string m);
    // Whether the text is a beginning of the mask (empty fits).
    bool fits(const std::string& text) const;

  protected:
    bool accepts(const std::string& text) const override;

  private:
    std::string mask_;
};

}  // namespace rt::ui
