#include "modules/hqlink/import/money/money_merges.hpp"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "modules/base/names/across_libraries.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/driver/upload_import.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/generate.hpp"
#include "runtime/ui/message_box.hpp"

namespace hqlink {

namespace {

using rt::dw::datastore;

// The keys of a column over the file's rows, trimmed and as uploaded: a new
// row stores its key as uploaded, so a later upload finds it by either.
std::vector<std::string> named(const datastore& ds, const std::string& column) {
    std::vector<std::string> keys = merge_frame::keys_of(ds, column);
    for (long r = 1; r <= ds.row_count(); ++r) {
        const std::string raw = ds.get_item(r, column).string_or();
        if (!rt::trim(raw).empty() && raw != rt::trim(raw)) keys.push_back(raw);
    }
    return keys;
}

// A figure that is 0 (an empty one is not).
bool is_zero(const rt::value& v) {
    return !v.is_null() && v.decimal_or(1) == rt::decimal(0);
}

}  // namespace

// --- gifts given ------------------------------------------------------------------

void wf_zpzs(merge_frame& f) {
    const std::string lines_failed = "赠品赠送数据库更新失败!!!", stock_failed = "赠品库存商品更新失败!!!";
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    const std::string& store = f.upload().ckdm;
    // The store's gift stock of the barcodes given, found by store and barcode.
    datastore ds_zpxx;
    if (!f.use_object(ds_zpxx, base::names::dw_giftdesk_brow, f.sqlca())) return;
    if (!f.load(ds_zpxx, "barcode", merge_frame::keys_of(dw_3, "barcode"), "ckdm = ?", {rt::value(store)},
                stock_failed))
        return;
    std::unordered_map<std::string, long> stock;
    const auto at = [](const std::string& ckdm, const std::string& barcode) {
        return ckdm + '\x1f' + barcode;
    };
    for (long s = 1; s <= ds_zpxx.row_count(); ++s)
        stock.emplace(at(trimmed(ds_zpxx.get_item(s, "ckdm")), ds_zpxx.get_item(s, "barcode").string_or()),
                      s);
    if (!f.load(dw_4, "mxbh", named(dw_3, "mxbh"), {}, {}, lines_failed)) return;
    key_index lines(dw_4, "mxbh");

    std::int64_t unposted = 0;
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string key = trimmed(dw_3.get_item(r, "mxbh"));
        if (key.empty()) continue;  // a line without its number can be neither stored nor posted
        const std::string ckdm = trimmed(dw_3.get_item(r, "ckdm"));
        const std::string barcode = trimmed(dw_3.get_item(r, "barcode"));
        const std::int64_t uploaded = pieces(dw_3.get_item(r, "amount"));
        long row = lines.find(key);
        if (row != 0 && (f.held_elsewhere(dw_4, row, key) || f.overtaken(r))) continue;
        const bool known = row != 0;
        std::int64_t change = uploaded;  // what the stock loses
        if (!known) {
            row = dw_4.insert_row(0);
            lines.add(key, row);
            if (!f.copy_row(r, dw_4, row)) return;
        } else {
            change = uploaded - pieces(dw_4.get_item(row, "amount"));
        }
        const auto s = stock.find(at(ckdm, barcode));
        if (s == stock.end()) {
            unposted += uploaded;
            f.tell("在" + ckdm + "店没找到条形码为：" + barcode + "的商品???");
            continue;
        }
        // An empty stock figure stays empty: nothing is invented for it.
        const rt::value kcsl = ds_zpxx.get_item(s->second, "kcsl");
        if (change == 0 || kcsl.is_null()) continue;
        if (ds_zpxx.set_item(s->second, "kcsl", rt::value(amount(kcsl) - change)) != 1) {
            f.fail(stock_failed + "\n" + ds_zpxx.last_error());
            return;
        }
        // The known line now holds what the stock has taken.
        if (known && dw_4.set_item(row, "amount", dw_3.get_item(r, "amount")) != 1) {
            f.fail(lines_failed + "\n" + dw_4.last_error());
            return;
        }
    }
    if (unposted > 0)
        rt::ui::message_box("软件", "共:" + std::to_string(unposted) + "件商品没更新!!!",
                            rt::ui::icon::information);
    f.save(dw_4, lines_failed);
    f.save(ds_zpxx, stock_failed);
}

// --- vouchers ------------------------------------------------------------------------

namespace {

// Whether head office holds the use a store reports already (the same sale
// and figures): an upload that brings it again changes nothing.
bool same_use(const datastore& dw_3, long r, const datastore& dw_4, long row) {
    for (const char* c : {"xsbh", "xfe", "mzye"}) {
        if (dw_3.column_index(c) < 0 || dw_4.column_index(c) < 0) continue;
        const rt::value a = dw_3.get_item(r, c), b = dw_4.get_item(row, c);
        if (a.is_null() != b.is_null() || (!a.is_null() && compare(a, b) != 0)) return false;
    }
    return true;
}

}  // namespace

void wf_dbj(merge_frame& f) {
    const std::string failed = "代金券数据库更新失败!!!";
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    if (!f.load(dw_4, "dbjbh", named(dw_3, "dbjbh"), {}, {}, failed)) return;
    key_index vouchers(dw_4, "dbjbh");
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string key = trimmed(dw_3.get_item(r, "dbjbh"));
        if (key.empty()) continue;
        long row = vouchers.find(key);
        if (row != 0 && (f.held_elsewhere(dw_4, row, key) || f.overtaken(r))) continue;
        if (row == 0) {
            row = dw_4.insert_row(0);
            vouchers.add(key, row);
            f.copy_columns(r, dw_4, row,
                           {"dbjbh", "money", "yxqx", "ffrq", "jsr", "zhbh", "ckdm", "syzt", "bz", "pos",
                            "czy", "sqr", "kssj", "jssj", "xfe", "mzye", "xsbh"},
                           failed);
        } else if (!trimmed(dw_3.get_item(r, "xsbh")).empty() && !same_use(dw_3, r, dw_4, row)) {
            // The store reports the voucher used in a sale.
            if (f.copy_columns(r, dw_4, row, {"xfe", "mzye", "xsbh"}, failed) &&
                dw_4.set_item(row, "syzt", rt::value("W")) != 1)
                f.fail(failed + "\n" + dw_4.last_error());
        }
    }
    f.save(dw_4, failed);
}

// --- deposits ------------------------------------------------------------------------

namespace {

struct use_line {
    std::string mxbh;
    rt::decimal money;
};

// The "消费" use lines of each deposit the upload carries, read from the file
// by deposit number; false when a read fails (the table fails).
bool read_use_lines(merge_frame& f, rt::db::transaction& sqlca2, const std::vector<std::string>& deposits,
                    std::unordered_map<std::string, std::vector<use_line>>& uses, const std::string& failed) {
    for (const std::string& djbh : deposits) {
        if (uses.count(djbh)) continue;
        std::vector<use_line>& lines = uses[djbh];
        const rt::value params[] = {rt::value(djbh), rt::value("消费")};
        auto cur = sqlca2.open_cursor(
            "SELECT mxbh, money FROM cw_djxfmx WHERE djbh = ? AND xflb = ? ORDER BY mxbh", params);
        if (!cur) return f.fail(failed + "\n" + sqlca2.sqlerrtext);
        while (cur->fetch()) {
            const std::string mxbh = trimmed(cur->row()[0]);
            // A line without its number could not be told from itself in a later upload.
            if (!mxbh.empty()) lines.push_back({mxbh, amount(cur->row()[1])});
        }
        if (sqlca2.sqlcode < 0) return f.fail(failed + "\n" + sqlca2.sqlerrtext);
    }
    return true;
}

// The use lines of this store that head office has applied before.
bool applied_before(merge_frame& f, const std::unordered_map<std::string, std::vector<use_line>>& uses,
                    std::unordered_set<std::string>& applied, const std::string& failed) {
    std::vector<std::string> numbers;
    for (const auto& [djbh, lines] : uses)
        for (const use_line& l : lines) numbers.push_back(l.mxbh);
    if (numbers.empty()) return true;
    std::string error;
    auto def = rt::dw::object_from_select(f.sqlca(), "SELECT kind, dcdh, dcbh FROM kc_import",
                                          rt::dw::presentation::grid, error);
    datastore ds_import;
    if (!def || ds_import.set_definition(std::move(*def)) != 1) return f.fail(failed + "\n" + error);
    ds_import.set_transaction(f.sqlca());
    if (!f.load(ds_import, "dcbh", numbers, "kind = ? AND dcdh = ?",
                {rt::value(deposit_use_kind), rt::value(f.upload().ckdm)}, failed))
        return false;
    for (long r = 1; r <= ds_import.row_count(); ++r) applied.insert(trimmed(ds_import.get_item(r, "dcbh")));
    return true;
}

}  // namespace

void wf_djgl(merge_frame& f, const std::string& /*ls_riqi*/, rt::db::transaction& sqlca2) {
    const std::string failed = "定金数据库更新失败!!!";
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    const std::vector<std::string> deposits = merge_frame::keys_of(dw_3, "djbh");
    if (!f.load(dw_4, "djbh", named(dw_3, "djbh"), {}, {}, failed)) return;
    std::unordered_map<std::string, std::vector<use_line>> uses;
    std::unordered_set<std::string> applied;
    if (!read_use_lines(f, sqlca2, deposits, uses, failed) || !applied_before(f, uses, applied, failed))
        return;
    key_index held(dw_4, "djbh");
    std::vector<std::pair<std::string, std::string>> newly_applied;  // use line, deposit

    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string key = trimmed(dw_3.get_item(r, "djbh"));
        if (key.empty()) continue;
        long row = held.find(key);
        if (row != 0 && f.held_elsewhere(dw_4, row, key)) continue;
        // A newer upload brought the deposit already: this older one takes
        // off the use lines only it carries (each line once, by its record),
        // and closes the deposit only when head office holds it open.
        const bool overtaken = row != 0 && f.overtaken(r);
        rt::decimal consumption;
        std::vector<std::string> lines;
        for (const use_line& l : uses[key])
            if (!applied.count(l.mxbh)) {
                consumption += l.money;
                lines.push_back(l.mxbh);
            }
        // The lines are taken when a new deposit's remaining amount holds
        // them or when their sum comes off a known one; a sum of 0 or less
        // comes off nothing, so its lines stay for a later upload that
        // carries them with more.
        if (row == 0 || consumption > rt::decimal(0))
            for (const std::string& mxbh : lines) {
                applied.insert(mxbh);
                newly_applied.emplace_back(mxbh, key);
            }
        if (row == 0) {
            // The store's remaining amount holds the uses it carries.
            row = dw_4.insert_row(0);
            held.add(key, row);
            f.copy_columns(
                r, dw_4, row,
                {"djbh",   "ckdm", "name", "sex",  "djlb", "dinje", "money", "zhbh",  "yhsk", "yhzh",
                 "ydrq",   "ydsm", "riqi", "djsj", "lxfs", "jdy",   "pos",   "jsr",   "sybh", "zffs",
                 "status", "bz",   "txj",  "tpos", "tjsr", "tczy",  "tsybh", "triqi", "ttime"},
                failed);
            continue;
        }
        if (consumption > rt::decimal(0)) {
            const rt::decimal left = amount(dw_4.get_item(row, "dinje")) - consumption;
            if (dw_4.set_item(row, "dinje", rt::value(left)) != 1) f.fail(failed + "\n" + dw_4.last_error());
            if (!overtaken) f.copy_columns(r, dw_4, row, {"bz"}, failed);
        }
        if (is_zero(dw_3.get_item(r, "status")) && !(overtaken && is_zero(dw_4.get_item(row, "status")))) {
            // Closed at the store: closed here with the closing taken over.
            if (dw_4.set_item(row, "dinje", rt::value(0)) != 1 ||
                dw_4.set_item(row, "status", rt::value(0)) != 1)
                f.fail(failed + "\n" + dw_4.last_error());
            f.copy_columns(r, dw_4, row, {"txj", "tpos", "tsybh", "triqi", "ttime", "tjsr", "tczy", "bz"},
                           failed);
        }
    }
    if (!f.save(dw_4, failed)) return;
    const std::string today = rt::today().yyyymmdd();
    for (const auto& [mxbh, djbh] : newly_applied) {
        if (f.sqlca().execute("INSERT INTO kc_import (kind, dcdh, dcbh, drbh, drrq) VALUES (?, ?, ?, ?, ?)",
                              {deposit_use_kind, f.upload().ckdm, mxbh, djbh, today}) != 0) {
            f.fail(failed + "\n" + f.sqlca().sqlerrtext);
            return;
        }
    }
}

// --- credit ---------------------------------------------------------------------------

namespace {

const char* const lines_failed = "赊账数据库更新失败!!!";
const char* const accounts_failed = "赊账总表数据库更新失败!!!";

// The accounts the upload names, found by szbh.
struct accounts {
    datastore rows;
    std::unique_ptr<key_index> at;

    bool load(merge_frame& f) {
        if (!f.use_object(rows, "dw_szzb_brow", f.sqlca())) return false;
        if (!f.load(rows, "szbh", named(f.source(), "szbh"), {}, {}, accounts_failed)) return false;
        at = std::make_unique<key_index>(rows, "szbh");
        return true;
    }
    bool set(merge_frame& f, long row, const char* column, const rt::value& v) {
        if (f.failed()) return false;
        if (rows.set_item(row, column, v) == 1) return true;
        return f.fail(std::string(accounts_failed) + "\n" + column + ": " + rows.last_error());
    }
};

// A credit line's amount into its account: bought on credit grows, and what
// is owed follows; the account takes the line's contact details. An account
// head office lacks is opened by the line.
void post_line(merge_frame& f, accounts& a, long r, const std::string& szbh) {
    datastore& dw_3 = f.source();
    const rt::decimal money = amount(dw_3.get_item(r, "money"));
    long row = a.at->find(szbh);
    rt::decimal szje = money, yqje;
    if (row == 0) {
        row = a.rows.insert_row(0);
        a.at->add(szbh, row);
        a.set(f, row, "szbh", rt::value(szbh));
        a.set(f, row, "yqje", rt::value(rt::decimal(0)));
        a.set(f, row, "szr", dw_3.get_item(r, "szr"));
        a.set(f, row, "bz", dw_3.get_item(r, "bz"));
    } else {
        szje += amount(a.rows.get_item(row, "szje"));
        yqje = amount(a.rows.get_item(row, "yqje"));
    }
    a.set(f, row, "szje", rt::value(szje));
    a.set(f, row, "wqje", rt::value(szje - yqje));
    a.set(f, row, "sfzh", dw_3.get_item(r, "sfzh"));
    a.set(f, row, "mobile", dw_3.get_item(r, "sj"));
    a.set(f, row, "phone", dw_3.get_item(r, "gh"));
    a.set(f, row, "address", dw_3.get_item(r, "zz"));
}

}  // namespace

void wf_szgl(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    accounts a;
    if (!a.load(f) || !f.load(dw_4, "mxbh", named(dw_3, "mxbh"), {}, {}, lines_failed)) return;
    key_index lines(dw_4, "mxbh");
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string szbh = trimmed(dw_3.get_item(r, "szbh"));
        const std::string mxbh = trimmed(dw_3.get_item(r, "mxbh"));
        // A line without its number or its account can be neither stored once nor posted.
        if (szbh.empty() || mxbh.empty()) continue;
        long row = lines.find(mxbh);
        if (row != 0 && (f.held_elsewhere(dw_4, row, mxbh) || f.overtaken(r))) continue;
        if (row == 0) {
            row = dw_4.insert_row(0);
            lines.add(mxbh, row);
            if (!f.copy_columns(
                    r, dw_4, row,
                    {"mxbh",     "xsbh",   "xsrq", "xssj", "money", "szr",  "sfzh", "sj",   "gh",   "zz",
                     "truename", "xsy1",   "xsy2", "xsy3", "xsy4",  "xsy5", "xsy6", "xsy7", "xsy8", "ckdm",
                     "pos",      "qzbz",   "ssxj", "xjzh", "yhsk",  "yhzh", "qzrq", "qzsj", "jsr",  "sybh",
                     "bz",       "qzsybh", "sjsr", "sczy", "qczy",  "szxf", "szbh"},
                    lines_failed))
                return;
            post_line(f, a, r, szbh);
        } else if (is_zero(dw_3.get_item(r, "qzbz"))) {
            // Settled at the store: the settlement is carried, the amount owed on the line is gone.
            if (dw_4.set_item(row, "qzbz", rt::value(0)) != 1 ||
                dw_4.set_item(row, "money", rt::value(rt::decimal(0))) != 1)
                f.fail(std::string(lines_failed) + "\n" + dw_4.last_error());
            f.copy_columns(r, dw_4, row,
                           {"ssxj", "xjzh", "yhsk", "yhzh", "qzrq", "qzsj", "jsr", "bz", "qzsybh"},
                           lines_failed);
        }
    }
    f.save(dw_4, lines_failed);
    f.save(a.rows, accounts_failed);
}

void wf_szqz(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    accounts a;
    if (!a.load(f) || !f.load(dw_4, "mxbh", named(dw_3, "mxbh"), {}, {}, lines_failed)) return;
    key_index settlements(dw_4, "mxbh");
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string mxbh = trimmed(dw_3.get_item(r, "mxbh"));
        if (mxbh.empty() || settlements.find(mxbh) != 0) continue;
        const long row = dw_4.insert_row(0);
        settlements.add(mxbh, row);
        if (!f.copy_columns(r, dw_4, row,
                            {"mxbh", "szbh", "sybh", "syy", "bc", "riqi", "qzsj", "money", "xjje", "xjzh",
                             "yhsk", "skzh", "jsr", "czy", "bz", "ckdm", "pos"},
                            lines_failed))
            return;
        // Settled: the account's settled total grows and what is owed follows.
        const long account = a.at->find(trimmed(dw_3.get_item(r, "szbh")));
        if (account == 0) continue;
        const rt::decimal yqje = amount(a.rows.get_item(account, "yqje")) + amount(dw_3.get_item(r, "money"));
        a.set(f, account, "yqje", rt::value(yqje));
        a.set(f, account, "wqje", rt::value(amount(a.rows.get_item(account, "szje")) - yqje));
    }
    f.save(dw_4, lines_failed);
    f.save(a.rows, accounts_failed);
}

void wf_szzb(merge_frame& f) {
    key_upsert(f, "szbh", {"szje", "yqje", "wqje"});
}

void register_money_merges() {
    register_merge("kc_zpzs", wf_zpzs);
    register_merge("cw_dbj", wf_dbj);
    register_merge("cw_djgl", [](merge_frame& f) { wf_djgl(f, f.upload().scrq, f.sqlca1()); });
    register_merge("xs_szgl", wf_szgl);
    register_merge("xs_szqz", wf_szqz);
    register_merge("xs_szzb", wf_szzb);
}

}  // namespace hqlink
