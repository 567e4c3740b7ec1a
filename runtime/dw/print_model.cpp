#include "runtime/dw/print_model.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include "runtime/dw/datastore.hpp"
#include "runtime/dw/display_format.hpp"

namespace rt::dw {

namespace {

// Places the items of a layout on pages, breaking before a block that does
// not fit in what is left of the page.
class page_writer {
public:
    explicit page_writer(int height) : height_(height) { pages_.emplace_back(); }

    void need(int h) {
        if (y_ + h > height_ && y_ > 0) {
            pages_.emplace_back();
            y_ = 0;
            if (repeat_) repeat_();
        }
    }
    void text(int x, int y, int w, int h, std::string s, const font_spec& f,
              text_align a = text_align::left) {
        pages_.back().items.push_back({print_item::text, x, y_ + y, w, h, std::move(s), f, a});
    }
    void line(int x1, int y1, int x2, int y2) {
        pages_.back().items.push_back({print_item::line, x1, y_ + y1, x2 - x1, y2 - y1, {}});
    }
    void advance(int h) { y_ += h; }
    int y() const { return y_; }
    void set_y(int y) { y_ = y; }
    std::vector<print_page> take() { return std::move(pages_); }
    std::function<void()> repeat_;  // the header again on every page

private:
    int height_;
    int y_ = 0;
    std::vector<print_page> pages_;
};

const font_spec& font_of(const dw_object& def, const font_spec& own) {
    return own.empty() ? def.font : own;
}

text_align align_of(value_type t) {
    bool number = t == value_type::long_ || t == value_type::decimal || t == value_type::double_;
    return number ? text_align::right : text_align::left;
}

void band_objects(const datastore& ds, band b, page_writer& w, int dx, long row) {
    const dw_object& def = ds.definition();
    for (const auto& t : def.texts)
        if (t.visible && t.box.band == b)
            w.text(dx + t.box.x, t.box.y, t.box.width, t.box.height, t.text, font_of(def, t.font), t.align);
    for (const auto& l : def.lines)
        if (l.band == b) w.line(dx + l.x1, l.y1, dx + l.x2, l.y2);
    for (const auto& c : def.computed) {
        if (!c.visible || c.box.band != b) continue;
        value v = (c.summary || row == 0) ? ds.get_item(1, c.name) : ds.get_item(row, c.name);
        w.text(dx + c.box.x, c.box.y, c.box.width, c.box.height, format_value(v, c.format), font_of(def, c.font),
               align_of(v.type()));
    }
}

int layout_into(const datastore& ds, page_writer& w, int dx, bool top);

// A nested report of one row: its own store, retrieved with the row's values.
int nested(const datastore& ds, const nested_report_def& n, long row, page_writer& w, int dx) {
    datastore child;
    if (child.set_dataobject(n.object) != 1) return 0;
    std::vector<value> args;
    for (const auto& a : n.argument_columns) args.push_back(ds.get_item(row, a));
    if (ds.transaction()) {
        child.set_transaction(*ds.transaction());
        child.retrieve(args);
    }
    int top = w.y();
    w.set_y(top + n.box.y);
    layout_into(child, w, dx + n.box.x, false);
    int used = w.y() - top;
    w.set_y(top);
    return used;
}

int layout_into(const datastore& ds, page_writer& w, int dx, bool top) {
    const dw_object& def = ds.definition();
    int start = w.y();
    auto header = [&] {
        if (def.style == presentation::grid || def.style == presentation::tabular)
            for (int c : ds.visible_columns()) {
                const column_def& col = def.columns[std::size_t(c)];
                w.text(dx + col.box.x, 0, col.box.width, def.header_height, col.header, def.font);
            }
        band_objects(ds, band::header, w, dx, 0);
        w.advance(def.header_height);
    };
    w.need(def.header_height);
    header();
    // Every page of the report starts with its header band.
    if (top) w.repeat_ = header;
    for (long r = 1; r <= ds.row_count(); ++r) {
        w.need(def.detail_height);
        for (int c : ds.visible_columns()) {
            const column_def& col = def.columns[std::size_t(c)];
            if (col.box.band == band::detail)
                w.text(dx + col.box.x, col.box.y, col.box.width, col.box.height, ds.display_text(r, c),
                       font_of(def, col.font), align_of(col.type));
        }
        band_objects(ds, band::detail, w, dx, r);
        int h = def.detail_height;
        for (const auto& n : def.reports)
            if (n.box.band == band::detail) h = std::max(h, nested(ds, n, r, w, dx));
        w.advance(h);
    }
    if (def.summary_height > 0) {
        w.need(def.summary_height);
        band_objects(ds, band::summary, w, dx, 0);
        w.advance(def.summary_height);
    }
    if (def.footer_height > 0) {
        band_objects(ds, band::footer, w, dx, 0);
        w.advance(def.footer_height);
    }
    return w.y() - start;
}

}  // namespace

std::vector<print_page> layout_pages(const datastore& ds, int page_height) {
    page_writer w(page_height);
    layout_into(ds, w, 0, true);
    return w.take();
}

long print(const datastore& ds, print_sink& sink, const std::string& job_name, int page_height) {
    if (sink.begin_job(job_name) != 1) return -1;
    for (const auto& p : layout_pages(ds, page_height)) sink.page(p);
    return sink.end_job();
}

}  // namespace rt::dw
