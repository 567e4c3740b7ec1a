// The message merge (sys_message): a copy head office does not hold is added
// with everything the store sent; a known copy changes only when the store's
// copy is answered (hfzt 1): it is marked answered and takes the store's
// reply deadline, date and time. Nothing else of a known copy moves, and a
// known copy never goes back to open.
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"

namespace hqlink {

void wf_message(merge_frame& f) {
    rt::dw::datastore& dw_3 = f.source();
    rt::dw::datastore& dw_4 = f.target();
    const std::string failure = "沟通信息数据库更新失败!!!";
    if (dw_3.column_index("bh") < 0) {
        f.fail(failure);
        return;
    }
    if (!f.load(dw_4, "bh", merge_frame::keys_of(dw_3, "bh"), {}, {}, failure)) return;
    key_index at(dw_4, "bh");
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string key = trimmed(dw_3.get_item(r, "bh"));
        if (key.empty()) continue;
        const long row = at.find(key);
        if (row == 0) {
            const long added = dw_4.insert_row(0);
            at.add(key, added);
            f.copy_columns(r, dw_4, added,
                           {"bh", "sjr", "fjr", "zt", "nr", "rq", "sj", "at", "tag", "zrr", "sfhf", "hfqx",
                            "hfzt", "hfrq", "hfsj", "bz", "obh"},
                           failure);
            dw_4.set_item(added, "bh", rt::value(key));
            continue;
        }
        const rt::value hfzt = dw_3.get_item(r, "hfzt");
        if (hfzt.is_null() || hfzt.long_or(0) != 1) continue;
        dw_4.set_item(row, "hfzt", rt::value(1L));
        f.copy_columns(r, dw_4, row, {"hfqx", "hfrq", "hfsj"}, failure);
    }
    f.save(dw_4, failure);
}

}  // namespace hqlink
