#include "runtime/dw/print_model.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/display_format.hpp"
#include "runtime/dw/print_measure.hpp"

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

// A list's columns as printed: each as wide as its heading and its widest
// value need (never narrower than designed), the gaps between them kept and
// never narrower than `gap`.
// Every other object moves with the column it stands in (a total under its
// column takes the column's new width), or with the column before it.
class column_fit {
  public:
    column_fit() = default;
    explicit column_fit(const datastore& ds) {
        const dw_object& def = ds.definition();
        constexpr int padding = 16, gap = 40;
        int shift = 0, old_right = 0, new_right = 0;
        for (int c : ds.visible_columns()) {
            const column_def& col = def.columns[std::size_t(c)];
            if (col.box.band != band::detail) continue;
            int needed = std::max(col.box.width, printed_text_width(col.header, def.font) + padding);
            const font_spec& f = font_of(def, col.font);
            for (long r = 1; r <= ds.row_count(); ++r)
                needed = std::max(needed, printed_text_width(ds.display_text(r, c), f) + padding);
            // A total that ends with the column needs its room there too.
            for (const auto& t : def.computed)
                if (t.visible && t.box.band != band::detail &&
                    t.box.x + t.box.width == col.box.x + col.box.width)
                    needed =
                        std::max(needed, printed_text_width(format_value(ds.get_item(1, t.name), t.format),
                                                            font_of(def, t.font)) +
                                             padding);
            span s{col.box.x, col.box.width, col.box.x + shift, needed};
            // Never closer than a gap: a number at its column's right edge
            // would run into the text of the next column.
            if (!spans_.empty())
                s.new_x = std::max(s.new_x, new_right + std::max(gap, col.box.x - old_right));
            shift = s.new_x - s.x;
            old_right = s.x + s.width;
            new_right = s.new_x + s.new_width;
            spans_.push_back(s);
        }
    }

    // The new place of a box at x, `width` wide: one that starts or ends
    // with a column keeps to that edge (a box from a column's start to a
    // column's end spans both anew).
    std::pair<int, int> place(int x, int width, int needed = 0) const {
        const span *before = nullptr, *in = nullptr, *ends = nullptr;
        for (const span& s : spans_) {
            if (x >= s.x && x < s.x + std::max(s.width, 1)) in = &s;
            if (width > 0 && x + width == s.x + s.width) ends = &s;
            if (s.x <= x && (!before || s.x > before->x)) before = &s;
        }
        if (ends) {
            const int right = ends->new_x + ends->new_width;
            if (in && x == in->x) return {in->new_x, right - in->new_x};
            width = std::min(std::max(width, needed), ends->new_width + std::max(0, ends->x - x));
            return {right - width, width};
        }
        if (in) return {x + in->new_x - in->x, width};
        if (!before) return {x, width};
        return {x + (before->new_x + before->new_width) - (before->x + before->width), width};
    }

  private:
    struct span {
        int x, width, new_x, new_width;
    };
    std::vector<span> spans_;
};

void band_objects(const datastore& ds, band b, page_writer& w, int dx, long row, const column_fit& fit) {
    const dw_object& def = ds.definition();
    for (const auto& t : def.texts)
        if (t.visible && t.box.band == b) {
            auto [x, width] = fit.place(t.box.x, t.box.width);
            w.text(dx + x, t.box.y, width, t.box.height, t.text, font_of(def, t.font), t.align);
        }
    for (const auto& l : def.lines)
        if (l.band == b) w.line(dx + fit.place(l.x1, 0).first, l.y1, dx + fit.place(l.x2, 0).first, l.y2);
    for (const auto& c : def.computed) {
        if (!c.visible || c.box.band != b) continue;
        value v = (c.summary || row == 0) ? ds.get_item(1, c.name) : ds.get_item(row, c.name);
        std::string shown = format_value(v, c.format);
        auto [x, width] = fit.place(c.box.x, c.box.width, printed_text_width(shown, font_of(def, c.font)));
        w.text(dx + x, c.box.y, width, c.box.height, std::move(shown), font_of(def, c.font),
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
    const bool list = def.style == presentation::grid || def.style == presentation::tabular;
    const column_fit fit = list ? column_fit(ds) : column_fit();
    auto header = [&] {
        if (list)
            for (int c : ds.visible_columns()) {
                const column_def& col = def.columns[std::size_t(c)];
                auto [x, width] = fit.place(col.box.x, col.box.width);
                // A number's heading stands over it, at the right.
                w.text(dx + x, 0, width, def.header_height, col.header, def.font, align_of(col.type));
            }
        band_objects(ds, band::header, w, dx, 0, fit);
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
            if (col.box.band != band::detail) continue;
            auto [x, width] = fit.place(col.box.x, col.box.width);
            w.text(dx + x, col.box.y, width, col.box.height, ds.display_text(r, c), font_of(def, col.font),
                   align_of(col.type));
        }
        band_objects(ds, band::detail, w, dx, r, fit);
        int h = def.detail_height;
        for (const auto& n : def.reports)
            if (n.box.band == band::detail) h = std::max(h, nested(ds, n, r, w, dx));
        w.advance(h);
    }
    if (def.summary_height > 0) {
        w.need(def.summary_height);
        band_objects(ds, band::summary, w, dx, 0, fit);
        w.advance(def.summary_height);
    }
    if (def.footer_height > 0) {
        band_objects(ds, band::footer, w, dx, 0, fit);
        w.advance(def.footer_height);
    }
    return w.y() - start;
}

text_measure& measure_set() {
    static text_measure m;
    return m;
}

}  // namespace

void set_text_measure(text_measure measure) {
    measure_set() = std::move(measure);
}

int printed_text_width(const std::string& text, const font_spec& font) {
    return measure_set() ? measure_set()(text, font) : estimated_text_width(text, font);
}

int estimated_text_width(const std::string& text, const font_spec& font) {
    // Points to window units (96 dots to the inch, 4 units to the dot): a
    // square of a Chinese character; GBK counts it as two columns.
    const int points = font.size > 0 ? font.size : 9;
    return int(rt::gbk_len(text) * points * 16 / 6);
}

std::vector<print_page> layout_pages(const datastore& ds, int page_height) {
    page_writer w(page_height);
    layout_into(ds, w, 0, true);
    return w.take();
}

long print(const datastore& ds, print_sink& sink, const std::string& job_name, int page_height) {
    if (const long begun = sink.begin_job(job_name); begun != 1) return begun == 0 ? 0 : -1;
    for (const auto& p : layout_pages(ds, page_height)) sink.page(p);
    return sink.end_job();
}

}  // namespace rt::dw
