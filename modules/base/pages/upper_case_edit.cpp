/*
 * Capitalises entered text before the base edit handles it.
 */
#include "modules/base/pages/upper_case_edit.hpp"

#include "runtime/core/text.hpp"

bool upper_case_edit::user_edit(const std::string& text) {
    return single_line_edit::user_edit(rt::upper(text));
}
