// The head-office merge of 5,000 uploaded credit lines (new lines of 500
// accounts) into a head office holding 10,000 stored lines and one holding
// 1,000,000 (100 lines an account): the merge reads only the lines and
// accounts the upload names, through indexes, so the large should cost what
// the small does (goal: within 1.5 times). Prints the medians and the ratio.
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/merge_support.hpp"
#include "modules/base/dw/dw_szzb_brow.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/import/money/money_merges.hpp"
#include "runtime/dw/registry.hpp"
#include "services/globals.hpp"

namespace {

using bench::run;

const long uploaded = bench::sized(5000);

// Head office: `lines` credit lines of store S002, 100 an account.
struct head_office {
    bench::database db;
    rt::db::transaction tx;
    head_office(const std::string& name, long lines) : db("credit_merge_bench_", name) {
        bench::create_database(tx, db, {"xs_szgl", "xs_szzb", "kc_import"});
        run(tx,
            bench::numbers +
                "INSERT INTO xs_szgl (mxbh, money, ckdm, qzbz, szbh) SELECT printf('H%09d', i), 10, "
                "'S002', 1, printf('HA%07d', i / 100) FROM n",
            {lines});
        run(tx,
            bench::numbers +
                "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje) SELECT printf('HA%07d', i), "
                "'S002', 1000, 0, 1000 FROM n",
            {lines / 100});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        db.analyze(tx);
    }
    ~head_office() { tx.disconnect(); }
};

// Store S001's upload of round r: 5,000 new lines of 500 new accounts.
struct upload_file : bench::exchange_file {
    explicit upload_file(int r)
        : exchange_file("credit_merge_bench_", "up" + std::to_string(r), {"xs_szgl"}) {
        run(tx,
            bench::numbers +
                "INSERT INTO xs_szgl (mxbh, money, szr, ckdm, qzbz, szbh) SELECT printf('U%03d%07d', "
                "?, i), 12.5, '客户', 'S001', 1, printf('UA%03d%05d', ?, i / 10) FROM n",
            {uploaded, r, r});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    }
};

int round_no = 0;

double merge_upload(head_office& hq) {
    const int r = ++round_no;
    upload_file up(r);
    const hqlink::upload_info info{"S001", "20261217", std::to_string(100000 + r), "01"};
    return bench::merge_upload_table(hq.tx, up.tx, "xs_szgl", info, hqlink::wf_szgl);
}

}  // namespace

int main() {
    return bench::guarded("credit_merge_bench", [] {
        rt::dw::register_object("dw_szzb_brow", [] { return base::dw::dw_szzb_brow(); });
        hqlink::dw::register_objects();
        gs_ckdm = "000";
        gs_pos = "01";
        std::printf("building head office...\n");
        head_office small("small", bench::sized(10000)), large("large", bench::sized(1000000));
        std::printf("stored lines: small 10,000, large 1,000,000\n");
        bench::medians m = bench::alternate(
            5, [&] { return merge_upload(small); }, [&] { return merge_upload(large); });
        bench::print_ratio("5,000 uploaded credit lines", m, 1.5);
    });
}
