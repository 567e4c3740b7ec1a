// Picture button (`pb_`): a command button with a picture beside its text.
// Picture names are file names of the installation ("down.gif"); the front
// end finds them in the picture folder.
#pragma once

#include <string>

#include "runtime/ui/command_button.hpp"

namespace rt::ui {

class picture_button : public command_button {
  public:
    using command_button::command_button;

    const std::string& picture_name() const { return picture_name_; }
    void set_picture_name(std::string p);
    // The picture shown while the button is disabled ("" for a greyed picture).
    const std::string& disabled_name() const { return disabled_name_; }
    void set_disabled_name(std::string p);

  private:
    std::string picture_name_;
    std::string disabled_name_;
};

}  // namespace rt::ui
