// The head-office merge of one store's sales lines: 5,000 uploaded lines of
// store S001 (1,000 goods, each sold five times) against a head office
// holding 10,000 and one holding 1,000,000 sales lines. The merge reads only
// the lines the upload names and the store's stock of its barcodes, through
// indexes, so the large should cost what the small does (goal: within 1.5
// times).
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/sales/sales_merges.hpp"
#include "runtime/dw/generate.hpp"
#include "schema/exchange.hpp"
#include "services/globals.hpp"

namespace {

using bench::run;
namespace fs = std::filesystem;

// Head office: 10 stores keeping 1,000 goods each, and `lines` sales lines
// of those stores.
struct head_office : bench::sales_head_office {
    head_office(const std::string& name, long lines) : sales_head_office("sales_merge_bench_", name, lines) {}
};

// Store S001's upload of round r: 5,000 new sales lines.
struct upload_file : bench::sales_upload_file {
    upload_file(const std::string& name, int r) : sales_upload_file("sales_merge_bench_", name, r, 5000) {}
};

int round_no = 0;

// The upload's xs_xsmx through its merge on the frame, timed with the commit.
double merge_day(head_office& h) {
    const int r = ++round_no;
    upload_file up("day" + std::to_string(r), r);
    rt::db::transaction& hq = h.stock.tx;
    rt::dw::datastore dw_2("dw_dnload_column"), dw_3, dw_4, dw_5, dw_6;
    dw_2.set_transaction(up.tx);
    dw_2.retrieve();
    dw_2.set_filter([](const rt::dw::row_view& v) { return v.get("pbc_tnam").string_or() == "xs_xsmx"; });
    dw_2.filter();
    std::string select;
    for (long c = 1; c <= dw_2.row_count(); ++c)
        select += (select.empty() ? "SELECT " : ",") + std::string("xs_xsmx.") + dw_2.get_item(c, "pbc_cnam").string_or();
    select += " FROM xs_xsmx";
    std::string error;
    auto source = rt::dw::object_from_select(up.tx, select, rt::dw::presentation::grid, error);
    auto target = rt::dw::object_from_select(hq, select, rt::dw::presentation::grid, error);
    if (!source || !target) throw std::runtime_error(error);
    dw_3.set_definition(*source);
    dw_3.set_transaction(up.tx);
    dw_3.retrieve();
    target->update.where = rt::dw::where_mode::key_and_modified;
    dw_4.set_definition(*target);
    dw_4.set_transaction(hq);
    hqlink::upload_info info{"S001", "20261217", std::to_string(100000 + r), "01"};
    const auto start = bench::start_clock();
    hqlink::merge_frame f(hq, up.tx, info, "xs_xsmx", {dw_2, dw_3, dw_4, dw_5, dw_6});
    hqlink::wf_xsmx(f);
    if (f.finish() != hqlink::table_outcome::merged) throw std::runtime_error(f.message());
    return bench::seconds_since(start);
}

}  // namespace

int main() {
    return bench::guarded("sales_merge_bench", [] {
        base::register_stock_objects();
        hqlink::dw::register_objects();
        gs_ckdm = "000";
        gs_pos = "01";
        std::printf("building head office...\n");
        head_office small("small", 10000), large("large", 1000000);
        std::printf("stored sales lines: small %ld, large %ld\n", 10000L, 1000000L);
        bench::medians m = bench::alternate(5, [&] { return merge_day(small); }, [&] { return merge_day(large); });
        bench::print_ratio("5,000 uploaded sales lines", m, 1.5);
    });
}
