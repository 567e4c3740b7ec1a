/*
 * Fills two data stores and turns them into print pages: layout holds the header texts, table one
 * row for each size row of the added lines. A batch starts when add_line finds the table empty,
 * which puts the headings back to their design texts; each call then merges the headings of its
 * goods into them. finish_batch settles those headings, sends pages() to the printer and empties
 * the table, so the next add_line starts afresh. The header texts stay in layout from batch to
 * batch.
 */
#include "modules/remove/transfer_out/dcdj_print.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/driver.hpp"

namespace remove_lib {

namespace {

using base::slot;
using rt::value;

// The table's design headings of the size slots.
std::string design_heading(int n) {
    return n == 8 ? "xh08" : "Xh" + slot(n).substr(2);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

dcdj_print::dcdj_print(rt::db::transaction& t) {
    // The library registers them; a print made without it (a benchmark
    // run) registers them here.
    static const bool registered = (register_dcdj_print_objects(), true);
    (void)registered;
    layout.set_dataobject("dw_dcdj_print");
    table.set_dataobject("dw_dcdj_print01");
    layout.set_transaction(t);
    table.set_transaction(t);
}

void dcdj_print::set_header(const rt::dw::datastore& header, long row) {
    auto item = [&](const char* c) { return header.get_item(row, c).string_or(""); };
    const std::string d = item("dcrq");
    layout.set_header_text("djbh", item("dcbh"));
    // An empty date prints as blank and is not given to dashed_day.
    layout.set_header_text("dcrq", d.empty() ? "" : rt::dashed_day(d));
    layout.set_header_text("dcd", item("dcdh"));
    layout.set_header_text("jsd", item("jsdh"));
    layout.set_header_text("jsr", item("jsr"));
    layout.set_header_text("shy", item("shy"));
}

// The heading text itself carries the state: one that holds "xh" in any case is still a design
// text and is replaced, any other grows. "Xh03" with "S" gives "S/", then "36" gives "S/36/", and
// "s" after that changes nothing.
std::string dcdj_print::merged(const std::string& a, const std::string& b) {
    if (contains(rt::lower(a), "xh")) return b + "/";
    if (!contains(rt::lower(a), rt::lower(b))) return a + b + "/";
    return a;
}

void dcdj_print::add_line(const rt::dw::datastore& lines, long line, const rt::dw::datastore& sizes) {
    if (table.row_count() == 0) start_batch();
    const value amount = lines.get_item(line, "amount"), money = lines.get_item(line, "money");
    // No price of one piece without a quantity.
    const value price = amount.long_or(0) == 0 ? value() : money / amount;
    for (long i = 1; i <= sizes.row_count(); ++i) {
        const long r = table.insert_row(0);
        table.set_item(r, "sphh", lines.get_item(line, "sphh"));
        table.set_item(r, "name", lines.get_item(line, "name"));
        table.set_item(r, "color", sizes.get_item(i, "color"));
        table.set_item(r, "nsprice", price);
        for (int n = 1; n <= base::size_slot_count; ++n) {
            const std::string c = slot(n);
            // Runs again for every size row with the same pane headings; repeats add nothing,
            // since merged leaves a heading that already holds the name.
            table.set_header_text(c + "_t", merged(table.header_text(c + "_t"), sizes.header_text(c + "_t")));
            table.set_item(r, c, sizes.get_item(i, c));
        }
    }
}

void dcdj_print::start_batch() {
    for (int n = 1; n <= base::size_slot_count; ++n) {
        table.set_header_text(slot(n) + "_t", design_heading(n));
        // finish_batch may have hidden this slot for the batch before, so it is shown again here.
        table.set_visible(slot(n), true);
        table.set_visible("compute_" + std::to_string(n), true);
    }
}

long dcdj_print::finish_batch() {
    // An empty batch counts as printed and makes no job.
    if (table.row_count() == 0) return 1;
    for (int n = 1; n <= base::size_slot_count; ++n) {
        const std::string c = slot(n);
        std::string a = rt::trim(table.header_text(c + "_t"));
        if (contains(a, "尺码")) {
            table.set_visible(c, false);
            table.set_visible("compute_" + std::to_string(n), false);
            continue;
        }
        // merged ends each name with a slash, so "S/36/" is printed as "S/36".
        if (!a.empty() && a.back() == '/') a.pop_back();
        table.set_header_text(c + "_t", a);
    }
    const rt::dw::column_def* price = table.definition().column("nsprice");
    layout.set_width("st_title", price->box.x + price->box.width);
    long rc = -1;
    if (rt::ui::driver* d = rt::ui::current_driver()) {
        rt::dw::print_sink& sink = d->printer();
        rc = sink.begin_job("调拔单");
        if (rc == 1) {
            // The pages must be built after the headings are settled and before the reset below,
            // which empties the table even when no job was made.
            for (const rt::dw::print_page& p : pages()) sink.page(p);
            rc = sink.end_job();
        }
    }
    table.reset();
    return rc;
}

// Every page: the header block, then the table's page where the layout
// nests it.
std::vector<rt::dw::print_page> dcdj_print::pages() const {
    const rt::dw::nested_report_def& nest = layout.definition().reports.front();
    const std::vector<rt::dw::print_page> head = rt::dw::layout_pages(layout);
    std::vector<rt::dw::print_page> out;
    // The table may use only the height left below its nesting point: with box.y at 600 its pages
    // are 2200 high.
    for (const rt::dw::print_page& t : rt::dw::layout_pages(table, 2800 - nest.box.y)) {
        rt::dw::print_page p = head.front();
        for (rt::dw::print_item item : t.items) {
            // The table's pages are laid out from its own origin, so each item is shifted to where
            // the layout nests the table.
            item.x += nest.box.x;
            item.y += nest.box.y;
            p.items.push_back(std::move(item));
        }
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace remove_lib
