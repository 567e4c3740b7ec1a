/*
 * Describes each button set three ways: its captions in order, the button that Esc answers, and a
 * plain name for the set; icons get a plain name too. The switches must agree with one another,
 * because the Esc answer is a position, counted from 1, in the list of captions. A new set needs a
 * case in each of the three button-set switches.
 */
#include "runtime/ui/message_box.hpp"

namespace rt::ui {

std::vector<std::string> button_names(button_set b) {
    switch (b) {
        case button_set::ok:
            return {"OK"};
        case button_set::ok_cancel:
            return {"OK", "Cancel"};
        case button_set::yes_no:
            return {"Yes", "No"};
        case button_set::yes_no_cancel:
            return {"Yes", "No", "Cancel"};
        case button_set::retry_cancel:
            return {"Retry", "Cancel"};
        case button_set::abort_retry_ignore:
            return {"Abort", "Retry", "Ignore"};
    }
    // Reached only by a value outside the enumeration, since every named set returns above.
    return {"OK"};
}

int escape_button(button_set b) {
    switch (b) {
        case button_set::ok:
            return 1;
        case button_set::ok_cancel:
            return 2;
        // Neither Yes nor No stands for backing out, so Esc has no answer here.
        case button_set::yes_no:
            return 0;
        // Cancel is the third caption of this set, hence 3; in the two-button sets that have a
        // Cancel it is the second.
        case button_set::yes_no_cancel:
            return 3;
        case button_set::retry_cancel:
            return 2;
        case button_set::abort_retry_ignore:
            return 0;
    }
    return 0;
}

const char* to_string(rt::ui::icon i) {
    switch (i) {
        case icon::information:
            return "information";
        case icon::exclamation:
            return "exclamation";
        case icon::question:
            return "question";
        case icon::stop:
            return "stop";
        case icon::none:
            return "none";
    }
    return "?";
}

const char* to_string(button_set b) {
    switch (b) {
        case button_set::ok:
            return "ok";
        case button_set::ok_cancel:
            return "ok_cancel";
        case button_set::yes_no:
            return "yes_no";
        case button_set::yes_no_cancel:
            return "yes_no_cancel";
        case button_set::retry_cancel:
            return "retry_cancel";
        case button_set::abort_retry_ignore:
            return "abort_retry_ignore";
    }
    return "?";
}

}  // namespace rt::ui
