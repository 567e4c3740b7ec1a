/*
 * Decides for each table which rows go into the snapshot and what is changed in them on the way.
 * snapshot_rules works in two steps: first a WHERE clause with its bound values, chosen by table
 * and in some cases also by item, then an adjust function that works on the rows read. The adjust
 * functions return an empty text when all went well and a message otherwise. A table that no
 * branch names gets neither filter nor adjustment here.
 */
#include "modules/hqlink/dnload/snapshot_rules.hpp"

#include <algorithm>
#include <vector>

#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"

namespace hqlink {

namespace {

bool one_of(const std::string& t, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return t == n; });
}

std::string day(const snapshot_options& o, long k) {
    return o.today.add_days(k).yyyymmdd();
}

// The column names are moved into the returned function, because it runs after this call has
// ended.
std::function<std::string(rt::dw::datastore&)> reset(std::vector<std::string> columns) {
    return [columns = std::move(columns)](rt::dw::datastore& ds) {
        for (long r = 1; r <= ds.row_count(); ++r)
            for (const std::string& c : columns) ds.set_item(r, c, rt::value(0L));
        return std::string();
    };
}

// A lending document goes down only when a line of it in `lines` is to be taken back.
std::function<std::string(rt::dw::datastore&)> keep_taken_back(const std::string& table, const char* lines,
                                                               rt::db::transaction& site) {
    const std::string sql = std::string("SELECT COUNT(mxbh) FROM ") + lines + " WHERE gybh = ? AND sfqh = 1";
    // site is held by reference, so the connection has to outlive the rules made here.
    return [sql, table, &site](rt::dw::datastore& ds) {
        // Runs from the last row up, since a deletion moves up the rows behind it and a forward
        // loop would skip one.
        for (long r = ds.row_count(); r >= 1; --r) {
            const std::vector<rt::value> params{rt::value(rt::trim(ds.get_item(r, "gybh").string_or("")))};
            std::vector<rt::value> row;
            if (site.select_into(sql, params, row) == -1) return table + "表读取失败，请重新下发!!!";
            if (row.empty() || row[0].long_or(0) < 1) ds.delete_row(r);
        }
        return std::string();
    };
}

}  // namespace

// A missing row and a null value differ: no row gives 0, null gives 7, and the text "15" gives 15.
long sales_days(const rt::value& xm01, bool row_found) {
    if (!row_found) return 0;
    if (xm01.is_null()) return 7;
    return long(rt::to_long_or_zero(xm01.string_or("")));
}

bool never_sent(const std::string& table) {
    return table == "xs_jjjl" || table == "xs_jjsb";
}

bool passed_over(const std::string& table, const snapshot_options& options) {
    return options.no_finance && (table == "hy_xftj" || table == "cw_list");
}

copy_rules snapshot_rules(const std::string& t, const std::string& item, const snapshot_options& o,
                          rt::db::transaction& site) {
    copy_rules r;
    if (one_of(t, {"kc_drdj", "kc_drsp", "kc_drmx"})) {
        r.where = " WHERE (drrq>=? AND drrq<=?)";
        // Both ends count: on the 20th the range runs from the 10th to the 20th, eleven days.
        r.params = {rt::value(day(o, -10)), rt::value(day(o, 0))};
    } else if (one_of(t, {"kc_dcdj", "kc_dcsp", "kc_dcmx"})) {
        r.where = " WHERE (dcrq>=? AND dcrq<=?)";
        r.params = {rt::value(day(o, -10)), rt::value(day(o, 0))};
    } else if (t == "cw_djgl") {
        r.where = " WHERE dinje>0";
    } else if (t == "cw_dbj") {
        r.where = " WHERE yxqx>=?";
        r.params = {rt::value(day(o, 0))};
    } else if (t == "hy_member") {
        r.where = item == "会员资料" ? " WHERE mtype<>'消费卡'" : " WHERE mtype='消费卡'";
    } else if (one_of(t, {"xs_qxgl", "xs_sale", "xs_xsmx", "xs_spmc"})) {
        // Several items can send the same sales tables, each with its own share; an item not named
        // here sends them unfiltered.
        if (item == "批发单据") {
            r.where = " WHERE xslb='批发'";
        } else if (item == "批发退货") {
            r.where = " WHERE xslb='批发退货'";
        } else if (item == "销售记录") {
            // Both texts hold one placeholder, for the one value bound below. With days = 7 on the
            // 20th, sales from the 13th on go down; with 0, only those from today on.
            r.where =
                t == "xs_qxgl" ? " WHERE xsrq>=?" : " WHERE (xslb<>'批发' AND xslb<>'批发退货') AND xsrq>=?";
            r.params = {rt::value(day(o, -o.days))};
        }
    } else if (t == "xs_szzb") {
        r.where = " WHERE wqje > 0";
    }

    if (t == "cw_account" && o.no_finance) {
        r.adjust = reset({"qcye", "earning", "payout", "balance"});
    } else if (t == "hy_member") {
        r.adjust =
            o.no_finance
                ? reset({"accumulatetime", "accumulatevalue", "jfen", "yfen", "zhxfje", "ljxf", "ljcz"})
                : reset({"accumulatetime", "ljxf", "ljcz"});
    } else if (t == "kc_spxx" && o.no_finance) {
        r.adjust = reset({"bqjh", "bqxs", "bqth", "bqtb"});
    } else if (t == "kc_gygl" || t == "kc_gymx") {
        // Both tables are tested against kc_gymx by gybh, so a document goes down with all its
        // lines or not at all.
        r.adjust = keep_taken_back(t, "kc_gymx", site);
    } else if (t == "kc_nbgy" || t == "kc_nbgymx") {
        r.adjust = keep_taken_back(t, "kc_nbgymx", site);
    }
    return r;
}

}  // namespace hqlink
