// Printing, without the ui: a data store's print layout is laid out into
// pages of positioned texts and lines (nested reports included), which a
// print_sink receives. The ui driver implements the sink: the headless driver
// records the pages, the Qt front end prints them.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/font.hpp"
#include "runtime/dw/dw_object.hpp"

namespace rt::dw {

class datastore;

struct print_item {
    enum kind_t { text, line } kind = text;
    int x = 0;
    int y = 0;
    int width = 0;   // texts: the box; lines: x2 - x
    int height = 0;  // lines: y2 - y
    std::string content;
    font_spec font;                       // the object's or the item's own font
    text_align align = text_align::left;  // numbers stand at the right of their box
};

struct print_page {
    std::vector<print_item> items;
};

class print_sink {
  public:
    virtual ~print_sink() = default;
    // 1 when the job may go on, 0 when the user called it off (named no
    // file to print into), -1 when it cannot (no printer).
    virtual long begin_job(const std::string& name) = 0;
    virtual void page(const print_page& p) = 0;
    virtual long end_job() = 0;
};

// The pages of `ds` in its layout; `page_height` in window units.
std::vector<print_page> layout_pages(const datastore& ds, int page_height = 2800);

// Lays out and sends the pages: 1, 0 when the user called the job off, or
// -1 when the sink refuses it.
long print(const datastore& ds, print_sink& sink, const std::string& job_name, int page_height = 2800);

}  // namespace rt::dw
