// What the scripts of every library say alike: the title of the system's
// message boxes and the two plain boxes under it, a value's text without the
// blanks around it, the database-error handler of a data window that tells
// its failures itself, and the reads whose failures are told all the same.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "runtime/core/value.hpp"
#include "runtime/dw/row_store.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

namespace rt::dw {
class datastore;
}

namespace base {

// The title of the system's message boxes (services/globals.hpp).
using ::box_title;
// `text` in a box under that title, an OK button alone: with the
// information icon or the one given (tell), with the exclamation icon (warn).
void tell(const std::string& text, rt::ui::icon i = rt::ui::icon::information);
void warn(const std::string& text);

// The value's text without leading and trailing blanks; "" for null.
std::string trimmed(const rt::value& v);

// A dberror handler that takes every error, so that the standard
// database-error box stays away: the caller tells the failure once itself.
long silent_dberror(long code, const std::string& text, const std::string& sql, rt::dw::buffer b, long row);

// While it lives, a read of `ds` that fails says so: the database's message
// in the standard database-error box, also for a list whose handler keeps the
// failures of its writes quiet for its window to tell (silent_dberror). A
// window that shows a document refuses to show, and so to save, what it
// could not read.
class read_failures_told {
  public:
    explicit read_failures_told(rt::dw::datastore& ds);
    ~read_failures_told();
    read_failures_told(const read_failures_told&) = delete;
    read_failures_told& operator=(const read_failures_told&) = delete;

  private:
    rt::dw::datastore& ds_;
    std::function<long(long, const std::string&, const std::string&, rt::dw::buffer, long)> kept_;
};

// A retrieve of `ds` whose failure says so (read_failures_told): the rows
// read, -1 when the read failed.
long told_retrieve(rt::dw::datastore& ds, std::initializer_list<rt::value> args = {});

}  // namespace base
