/*
 * Shows message boxes under the shared title, turns values into trimmed text, and lets a
 * datastore's failed reads be told by taking its dberror handler away for one scope.
 */
#include "modules/base/functions/script_helpers.hpp"

#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

namespace base {

void tell(const std::string& text, rt::ui::icon i) {
    rt::ui::message_box(box_title(), text, i);
}

void warn(const std::string& text) {
    rt::ui::message_box(box_title(), text, rt::ui::icon::exclamation);
}

std::string trimmed(const rt::value& v) {
    // A text is trimmed where it stands, not copied first.
    if (const std::string* s = v.if_string()) return std::string(rt::trim_view(*s));
    return rt::trim(v.string_or(""));
}

long silent_dberror(long, const std::string&, const std::string&, rt::dw::buffer, long) {
    return 1;
}

// A moved-from std::function may still hold something, hence the explicit nullptr.
read_failures_told::read_failures_told(rt::dw::datastore& ds) : ds_(ds), kept_(std::move(ds.dberror)) {
    ds_.dberror = nullptr;
}

// Puts the handler back through the reference, so `ds` must outlive this object.
read_failures_told::~read_failures_told() {
    ds_.dberror = std::move(kept_);
}

long told_retrieve(rt::dw::datastore& ds, std::initializer_list<rt::value> args) {
    read_failures_told told(ds);
    return ds.retrieve(args);
}

}  // namespace base
