// The head-office merge of one store's member list: an upload of 20,000
// members (every one known at head office, each with points redeemed,
// spending and a class to regrade) against a head office of 20,000 and one
// of 1,000,000 members. The merge reads only the uploaded members, by number,
// and the class list once, so the large should cost what the small does
// (goal: within 1.5 times).
#include <cstdio>
#include <string>

#include "bench/bench_support.hpp"
#include "bench/merge_support.hpp"
#include "modules/base/dw/objects.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"
#include "services/globals.hpp"

namespace {

using bench::run;

const long uploaded = bench::sized(20000);

const std::string member_row =
    "SELECT printf('M%07d', i), printf('C%07d', i), '会员', '001', '银卡会员', 300, 0, 0, 0, '20261201' FROM "
    "n";

struct head_office {
    bench::database db;
    rt::db::transaction tx;
    head_office(const std::string& name, long members) : db("member_merge_bench_", name) {
        bench::create_database(tx, db,
                               {"hy_member", "sys_hylb", "kc_import", "sys_dnbh", "hy_dnjf", "hy_jsbh",
                                "hy_upjs", "hy_upjf", "sys_upzx"});
        run(tx,
            bench::numbers +
                "INSERT INTO hy_member (no, cardno, name, ckdm, mtype, jfen, yfen, wfen, ljxf, zhgmrq) " +
                member_row,
            {members});
        for (const char* c : {"('金卡会员', 1, 1000, 20, 0.88)", "('银卡会员', 2, 200, 50, 0.95)",
                              "('普通会员', 3, 20, 100, 1.00)"})
            run(tx, std::string("INSERT INTO sys_hylb (hytype, grade, ljjf, money, discount) VALUES ") + c);
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
        db.analyze(tx);
    }
    ~head_office() { tx.disconnect(); }
};

// Store 001's upload: the first 20,000 members, each having redeemed a point
// and spent 10.
struct upload_file : bench::exchange_file {
    explicit upload_file(const std::string& name)
        : exchange_file("member_merge_bench_", name, {"hy_member"}) {
        run(tx,
            bench::numbers +
                "INSERT INTO hy_member (no, cardno, name, ckdm, sex, yfen, ljxf, zhgmrq) SELECT "
                "printf('M%07d', i), "
                "printf('C%07d', i), '会员', '001', '女', 1, 10, '20261201' FROM n",
            {uploaded});
        if (tx.commit() != 0) throw std::runtime_error(tx.sqlerrtext);
    }
};

int round_no = 0;

// The upload's hy_member through its merge on the frame, timed with the commit.
double merge_members(head_office& h, upload_file& up) {
    const int r = ++round_no;
    // Each round counts from a snapshot of its own, head office's, so that
    // each records what it adds.
    const std::string count = "KC" + std::to_string(r);
    run(h.tx,
        "INSERT INTO sys_dnbh (jsbh, xfrq, xfsj, wjm, zt) VALUES (?, '20261201', '080000', 'KC.cdb', 1)",
        {count});
    if (h.tx.commit() != 0) throw std::runtime_error(h.tx.sqlerrtext);
    const hqlink::upload_info info{"001", "20261217", std::to_string(100000 + r), "01", "001-B", r, count};
    return bench::merge_upload_table(h.tx, up.tx, "hy_member", info, hqlink::wf_member);
}

}  // namespace

int main() {
    return bench::guarded("member_merge_bench", [] {
        base::dw::register_objects();
        hqlink::dw::register_objects();
        gs_ckdm = "000";
        gs_pos = "01";
        std::printf("building head office...\n");
        const long large_rows = bench::sized(1000000);
        head_office small("small", uploaded), large("large", large_rows);
        upload_file up("upload");
        std::printf("members: small %ld, large %ld, uploaded %ld\n", uploaded, large_rows, uploaded);
        bench::medians m = bench::alternate(
            5, [&] { return merge_members(small, up); }, [&] { return merge_members(large, up); });
        bench::print_ratio("20,000 uploaded members", m, 1.5);
    });
}
