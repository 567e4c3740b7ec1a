// The head-office merge of one store's sales lines: 5,000 uploaded lines of
// store S001 (1,000 goods, each sold five times) against a head office
// holding 10,000 and one holding 1,000,000 sales lines. The merge reads only
// the lines the upload names and the store's stock of its barcodes, through
// indexes, so the large should cost what the small does (goal: within 1.5
// times).
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/merge_support.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/import/sales/sales_merges.hpp"
#include "services/globals.hpp"

namespace {

using bench::run;

// Head office: 10 stores keeping 1,000 goods each, and `lines` sales lines
// of those stores.
struct head_office : bench::sales_head_office {
    head_office(const std::string& name, long lines) : sales_head_office("sales_merge_bench_", name, lines) {}
};

// Store S001's upload of round r: 5,000 new sales lines.
struct upload_file : bench::sales_upload_file {
    upload_file(const std::string& name, int r)
        : sales_upload_file("sales_merge_bench_", name, r, bench::sized(5000)) {}
};

int round_no = 0;

// The upload's xs_xsmx through its merge on the frame, timed with the commit.
double merge_day(head_office& h) {
    const int r = ++round_no;
    upload_file up("day" + std::to_string(r), r);
    const hqlink::upload_info info{"S001", "20261217", std::to_string(100000 + r), "01"};
    return bench::merge_upload_table(h.stock.tx, up.tx, "xs_xsmx", info, hqlink::wf_xsmx);
}

}  // namespace

int main() {
    return bench::guarded("sales_merge_bench", [] {
        base::register_stock_objects();
        hqlink::dw::register_objects();
        gs_ckdm = "000";
        gs_pos = "01";
        std::printf("building head office...\n");
        const long small_rows = bench::sized(10000), large_rows = bench::sized(1000000);
        head_office small("small", small_rows), large("large", large_rows);
        std::printf("stored sales lines: small %ld, large %ld\n", small_rows, large_rows);
        bench::medians m = bench::alternate(
            5, [&] { return merge_day(small); }, [&] { return merge_day(large); });
        bench::print_ratio("5,000 uploaded sales lines", m, 1.5);
    });
}
