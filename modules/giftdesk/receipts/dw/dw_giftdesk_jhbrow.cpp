// The page's list of receipts: the key hidden, then store, goods, prices,
// quantity, the line's purchase and retail amounts, points value, date,
// staff and remark side by side; under them "合  计" with the totals of
// quantity and both amounts.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/giftdesk/receipts/dw/receipt_objects.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/row_view.hpp"

namespace giftdesk {

namespace {

// A line's amount: one money column times another, a null counting as 0.
rt::dw::computed_def line_amount(const char* name, const char* a, const char* b, int x, int width) {
    return {.name = name,
            .summary = false,
            .row_expr =
                [a = std::string(a), b = std::string(b)](const rt::dw::row_view& r) {
                    return rt::value(r.get(a).decimal_or(0) * r.get(b).decimal_or(0));
                },
            .summary_expr = {},
            .format = "#########.00",
            .box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = width, .height = 64}};
}

// The sum of a line amount over the rows in view, under it.
rt::dw::computed_def amount_total(const char* name, const rt::dw::computed_def& under, const char* a,
                                  const char* b) {
    return {
        .name = name,
        .summary = true,
        .row_expr = {},
        .summary_expr =
            [a = std::string(a), b = std::string(b)](const rt::dw::datastore& ds) {
                rt::decimal sum;
                for (long r = 1; r <= ds.row_count(); ++r)
                    sum += ds.get_item(r, a).decimal_or(0) * ds.get_item(r, b).decimal_or(0);
                return rt::value(sum);
            },
        .format = under.format,
        .box = {
            .band = rt::dw::band::summary, .x = under.box.x, .y = 4, .width = under.box.width, .height = 64}};
}

}  // namespace

rt::dw::dw_object dw_giftdesk_jhbrow() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_jhbrow";
    d.sort = "spbh A";
    d.style = rt::dw::presentation::grid;
    d.columns = receipt_columns();
    d.select = "SELECT " + receipt_select_list() + " FROM kc_zpjh";
    d.column("spbh")->visible = false;
    const std::pair<const char*, int> before[] = {{"ckdm", 180},  {"barcode", 380}, {"sphh", 300},
                                                  {"name", 420},  {"size", 240},    {"unit", 160},
                                                  {"price", 240}, {"nsprice", 240}, {"amount", 260}};
    base::side_by_side(d, before);
    int x = 9;
    for (const auto& [name, width] : before) x += width + 10;
    rt::dw::computed_def jhje = line_amount("jhje", "price", "amount", x, 280);
    rt::dw::computed_def lsje = line_amount("lsje", "amount", "nsprice", x + 290, 280);
    const std::pair<const char*, int> after[] = {
        {"jfed", 240}, {"riqi", 300}, {"jsr", 240}, {"czy", 240}, {"bz", 600}};
    base::side_by_side(d, after, x + 580);
    d.texts = {{.name = "jhje_t",
                .text = "进货金额",
                .box = {.band = rt::dw::band::header, .x = jhje.box.x, .y = 4, .width = 280, .height = 64}},
               {.name = "lsje_t",
                .text = "零售金额",
                .box = {.band = rt::dw::band::header, .x = lsje.box.x, .y = 4, .width = 280, .height = 64}},
               base::total_label("t_total", 9, 180)};
    d.computed = {jhje, lsje, base::column_total("compute_1", *d.column("amount")),
                  amount_total("compute_2", jhje, "price", "amount"),
                  amount_total("compute_3", lsje, "amount", "nsprice")};
    d.summary_height = 72;
    d.update = {.table = "kc_zpjh", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace giftdesk
