#include "modules/hqlink/import/sales/sales_merges.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/stock/stock_posting.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/message_box.hpp"

namespace hqlink {

namespace {

using rt::dw::datastore;

// a - b, or nothing past the range of a whole number.
std::optional<std::int64_t> minus(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
    return r;
}

// A data store over an object of another library by name, whose database
// errors the merge reports with its own message.
bool use_list(merge_frame& f, datastore& ds, const char* name) {
    if (!f.use_object(ds, name, f.sqlca())) return false;
    ds.dberror = base::silent_dberror;
    return true;
}

// The uploading store's stock of the upload's barcodes.
bool load_stock(merge_frame& f, base::stock_posting& stock, base::stock_posting::part which,
                const char* message, const base::stock_posting::size_set* sizes = nullptr) {
    if (f.failed()) return false;
    if (stock.load({f.upload().ckdm}, merge_frame::keys_of(f.source(), "barcode"), which, sizes) == 1)
        return true;
    return f.fail(message + std::string("\n") + stock.last_error());
}

// The missing-stock box of a sales line.
void tell_missing_goods(merge_frame& f, const std::string& ckdm, const std::string& barcode) {
    f.tell("在" + ckdm + "店没找到条形码为：" + barcode + "的商品???");
}

// The goods rows' stock and sold counters, found once for all the lines.
struct sold_columns {
    int kcsl, bqxs;
    explicit sold_columns(const datastore& goods)
        : kcsl(goods.column_index("kcsl")), bqxs(goods.column_index("bqxs")) {}
};

// Sells q pieces from a goods row: kcsl - q and bqxs + q, empty counts as 0.
bool sell(merge_frame& f, datastore& goods, const sold_columns& c, long row, std::int64_t q) {
    const std::optional<std::int64_t> minus_q = minus(0, q);
    std::optional<std::int64_t> kcsl, bqxs;
    if (minus_q) {
        kcsl = base::stock_sum(pieces(goods.get_item(row, c.kcsl)), *minus_q);
        bqxs = base::stock_sum(pieces(goods.get_item(row, c.bqxs)), q);
    }
    if (!kcsl || !bqxs) return f.fail("库存商品更新失败!!!");
    goods.set_item(row, c.kcsl, rt::value(*kcsl));
    goods.set_item(row, c.bqxs, rt::value(*bqxs));
    return true;
}

}  // namespace

// --- sales lines -------------------------------------------------------------------

void wf_xsmx(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    if (!f.load(dw_4, "mxbh", merge_frame::keys_of(dw_3, "mxbh"), {}, {}, "销售明细数据库更新失败!!!"))
        return;
    base::stock_posting stock(f.sqlca());
    if (!load_stock(f, stock, base::stock_posting::part::goods, "库存商品更新失败!!!")) return;
    key_index at(dw_4, "mxbh");
    std::int64_t unposted = 0;
    // The columns by place, found once for all the lines.
    const int c_mxbh = dw_3.column_index("mxbh"), c_ckdm = dw_3.column_index("ckdm"),
              c_barcode = dw_3.column_index("barcode"), c_amount = dw_3.column_index("amount");
    const int t_mxbh = dw_4.column_index("mxbh"), t_amount = dw_4.column_index("amount");
    const sold_columns sold_at(stock.goods);
    // What the lines sell of each goods row, summed and written once after
    // them: a row that many lines sell is rewritten once, not once a line.
    // A row some line sold from is written even when the sum comes to 0, as
    // it was by each line.
    struct sold_goods {
        std::int64_t pieces = 0;
        bool sold = false;
    };
    std::vector<sold_goods> sold_of(std::size_t(stock.goods.row_count()) + 1);
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string mxbh = trimmed_item(dw_3, r, c_mxbh);
        if (mxbh.empty()) continue;  // a line without its number cannot be matched or stored
        const std::string ckdm = trimmed_item(dw_3, r, c_ckdm);
        const std::string barcode = trimmed_item(dw_3, r, c_barcode);
        const rt::value uploaded = dw_3.get_item(r, c_amount);
        const std::int64_t now = pieces(uploaded);
        std::optional<std::int64_t> sold = now;  // what this upload sells beyond what was posted
        long row = at.find(mxbh);
        if (row != 0 && (f.held_elsewhere(dw_4, row, mxbh) || f.overtaken(r))) continue;
        if (row == 0) {
            row = dw_4.insert_row(0);
            if (row < 1) return (void)f.fail("销售明细数据库更新失败!!!\n" + dw_4.last_error());
            if (!f.copy_row(r, dw_4, row)) return;
            // The key as matched: trimmed (rarely not so already).
            if (dw_4.text_of(row, t_mxbh) != mxbh) dw_4.set_item(row, t_mxbh, rt::value(mxbh));
            at.add(mxbh, row);
        } else {
            // A line posted before: the change of its quantity, once. The
            // stored quantity follows, so that another upload bringing the
            // same line again moves nothing.
            const rt::value stored = dw_4.get_item(row, t_amount);
            sold = minus(now, pieces(stored));
            if (compare(stored, uploaded) != 0) dw_4.set_item(row, t_amount, uploaded);
        }
        if (!sold) return (void)f.fail("库存商品更新失败!!!");
        if (const long g = stock.goods_row(ckdm, barcode); g > 0) {
            sold_goods& total = sold_of[std::size_t(g)];
            total.sold = total.sold || *sold != 0;
            if (__builtin_add_overflow(total.pieces, *sold, &total.pieces))
                return (void)f.fail("库存商品更新失败!!!");
        } else {
            unposted += now;
            tell_missing_goods(f, ckdm, barcode);
        }
    }
    for (long g = 1; g < long(sold_of.size()) && !f.failed(); ++g)
        if (const sold_goods& total = sold_of[std::size_t(g)];
            total.sold && !sell(f, stock.goods, sold_at, g, total.pieces))
            return;
    if (f.failed()) return;
    if (unposted > 0)
        rt::ui::message_box("软件", "共:" + std::to_string(unposted) + "件商品没更新!!!",
                            rt::ui::icon::information);
    f.save(dw_4, "销售明细数据库更新失败!!!");
    f.save(stock.goods, "库存商品更新失败!!!");
}

// --- sales size rows -------------------------------------------------------------------

void wf_spmc(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    if (!f.load(dw_4, "mxbh", merge_frame::keys_of(dw_3, "mxbh"), {}, {}, "商品明细数据库更新失败!!!"))
        return;
    // The sizes the file has (-1 for one it lacks), and the sizes each row
    // names (bit n - 1 for size n), found once: the stock of no size that no
    // row names is read or moved.
    int sold_at[base::size_slot_count], stock_at[base::size_slot_count];
    for (int n = 0; n < base::size_slot_count; ++n) sold_at[n] = dw_3.column_index(base::slot(n + 1));
    std::vector<std::uint32_t> sizes_of(std::size_t(dw_3.row_count()) + 1);
    base::stock_posting::size_set named_sizes{};
    for (long r = 1; r <= dw_3.row_count(); ++r) {
        const rt::dw::packed_row& items = dw_3.row_at(r, rt::dw::buffer::primary)->cur;
        for (int n = 0; n < base::size_slot_count; ++n)
            if (sold_at[n] >= 0 && !items.is_null(std::size_t(sold_at[n]))) {
                sizes_of[std::size_t(r)] |= 1u << n;
                named_sizes[std::size_t(n)] = true;
            }
    }
    base::stock_posting stock(f.sqlca());
    if (!load_stock(f, stock, base::stock_posting::part::colours, "库存商品明细更新失败!!!", &named_sizes))
        return;
    const std::string store = f.upload().ckdm;
    key_index at(dw_4, "mxbh");
    // The columns by place, found once for all the rows, and the sizes'
    // stock slots.
    const int c_mxbh = dw_3.column_index("mxbh"), c_ckdm = dw_3.column_index("ckdm"),
              c_barcode = dw_3.column_index("barcode"), c_color = dw_3.column_index("color");
    const int t_mxbh = dw_4.column_index("mxbh");
    for (int n = 0; n < base::size_slot_count; ++n)
        stock_at[n] = stock.colours.column_index(base::slot(n + 1));
    // What the rows sell of each size of each colour row, summed and written
    // once after them; a size some row names (sold at all) is written even
    // when its sum is 0, as it was by each row.
    struct sold_sizes {
        std::array<std::int64_t, base::size_slot_count> pieces{};
        std::array<bool, base::size_slot_count> named{};
    };
    std::vector<sold_sizes> sold_of(std::size_t(stock.colours.row_count()) + 1);
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string mxbh = trimmed_item(dw_3, r, c_mxbh);
        if (mxbh.empty() || at.find(mxbh) != 0) continue;  // keyless, or stored already: never posted again
        const std::string ckdm = trimmed_item(dw_3, r, c_ckdm);
        const std::string barcode = trimmed_item(dw_3, r, c_barcode);
        const std::string color = trimmed_item(dw_3, r, c_color);
        const long row = dw_4.insert_row(0);
        if (row < 1) return (void)f.fail("商品明细数据库更新失败!!!\n" + dw_4.last_error());
        if (!f.copy_row(r, dw_4, row)) return;
        if (dw_4.text_of(row, t_mxbh) != mxbh) dw_4.set_item(row, t_mxbh, rt::value(mxbh));
        at.add(mxbh, row);
        const long c = stock.colour_row(store, barcode, color);
        if (c == 0) {
            f.tell(ckdm + "库存明细中没有找到条形码为:" + barcode + "，颜色为:" + color + "的商品");
            continue;
        }
        // Each size sold comes off its stock slot; a size the row leaves
        // empty sold nothing and leaves the slot as it is, empty or not.
        sold_sizes& sold = sold_of[std::size_t(c)];
        for (int n = 0; n < base::size_slot_count; ++n) {
            if (!(sizes_of[std::size_t(r)] >> n & 1)) continue;
            sold.named[std::size_t(n)] = true;
            std::int64_t& total = sold.pieces[std::size_t(n)];
            if (__builtin_add_overflow(total, pieces(dw_3.get_item(r, sold_at[n])), &total))
                return (void)f.fail("库存商品明细更新失败!!!");
        }
    }
    for (long c = 1; c < long(sold_of.size()) && !f.failed(); ++c)
        for (int n = 0; n < base::size_slot_count; ++n) {
            const sold_sizes& sold = sold_of[std::size_t(c)];
            if (!sold.named[std::size_t(n)]) continue;
            const std::optional<std::int64_t> minus_q = minus(0, sold.pieces[std::size_t(n)]);
            std::optional<std::int64_t> s;
            if (minus_q) s = base::stock_sum(pieces(stock.colours.get_item(c, stock_at[n])), *minus_q);
            if (!s) return (void)f.fail("库存商品明细更新失败!!!");
            stock.colours.set_item(c, stock_at[n], rt::value(*s));
        }
    f.save(dw_4, "商品明细数据库更新失败!!!");
    f.save(stock.colours, "库存商品明细更新失败!!!");
}

// --- sales and member totals -------------------------------------------------------------

namespace {

// The columns of a sale that the merge copies, in their order.
const char* const sale_columns[] = {"xsbh",  "ckdm", "xslb",   "syry", "xsrq",  "xssj", "ysje",
                                    "ssje",  "yhje", "money",  "xyk",  "czk",   "dbj",  "dinj",
                                    "bibie", "zffs", "cardno", "czkh", "dbjbh", "djbh", "khbh",
                                    "zhbh",  "pos",  "bz",     "sybh", "szxf"};

// The purchase amount that earns one point in a member's class, read by the
// class code (bound) once per class: a whole number, the fraction dropped
// toward zero; a member without a class, a class that is not there and a
// class whose amount comes to 0 or is empty earn one point per whole unit.
class point_rule {
  public:
    explicit point_rule(merge_frame& f) : f_(f) {}

    std::optional<std::int64_t> amount_per_point(const std::string& mtype) {
        if (mtype.empty()) return 1;
        if (auto it = per_.find(mtype); it != per_.end()) return it->second;
        std::vector<rt::value> row;
        const long rc = f_.sqlca().select_into("SELECT money FROM sys_hylb WHERE hytype = ?", {mtype}, row);
        if (rc == -1) {
            f_.fail("会员资料更新失败!!!\n" + f_.sqlca().sqlerrtext);
            return std::nullopt;
        }
        std::int64_t per = rc == 0 ? pieces(row[0]) : 0;
        if (per == 0) per = 1;
        per_.emplace(mtype, per);
        return per;
    }

  private:
    merge_frame& f_;
    std::unordered_map<std::string, std::int64_t> per_;
};

// Points of an accumulated amount: the whole part, cut toward zero, of the
// amount divided by the whole amount per point. Cutting the amount to its
// whole part first gives the same quotient, exactly and without overflow.
std::int64_t points(rt::decimal accumulated, std::int64_t per) {
    return accumulated.truncate() / per;
}

}  // namespace

void wf_sale(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    datastore members;
    if (!f.load(dw_4, "xsbh", merge_frame::keys_of(dw_3, "xsbh"), {}, {}, "销售记录更新失败!!!")) return;
    if (!use_list(f, members, "dw_member_brow") ||
        !f.load(members, "cardno", merge_frame::keys_of(dw_3, "cardno"), {}, {}, "会员资料更新失败!!!"))
        return;
    key_index at(dw_4, "xsbh");
    key_index member_at(members, "cardno");
    point_rule rule(f);
    // The copied columns that both lists have, by place, found once for all
    // the sales.
    struct copied {
        const char* name;
        int from, into;
    };
    std::vector<copied> copied_columns;
    for (const char* column : sale_columns)
        if (dw_3.column_index(column) >= 0 && dw_4.column_index(column) >= 0)
            copied_columns.push_back({column, dw_3.column_index(column), dw_4.column_index(column)});
    const int c_xsbh = dw_3.column_index("xsbh"), c_cardno = dw_3.column_index("cardno"),
              c_xslb = dw_3.column_index("xslb"), c_ssje = dw_3.column_index("ssje");
    // The columns but the number, which goes in trimmed, go over in one
    // write as they are kept.
    std::vector<std::pair<int, int>> as_kept;
    int t_xsbh = -1;
    for (const copied& c : copied_columns) {
        if (c.from == c_xsbh)
            t_xsbh = c.into;
        else
            as_kept.emplace_back(c.into, c.from);
    }
    const int m_time = members.column_index("accumulatetime"),
              m_value = members.column_index("accumulatevalue"), m_mtype = members.column_index("mtype"),
              m_jfen = members.column_index("jfen"), m_wfen = members.column_index("wfen"),
              m_yfen = members.column_index("yfen");
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string xsbh = trimmed_item(dw_3, r, c_xsbh);
        if (xsbh.empty()) continue;  // a sale without its number cannot be matched or stored
        const std::string cardno = trimmed_item(dw_3, r, c_cardno);
        long row = at.find(xsbh);
        if (row != 0 && (f.held_elsewhere(dw_4, row, xsbh) || f.overtaken(r))) continue;
        const bool is_new = row == 0;
        if (is_new) {
            row = dw_4.insert_row(0);
            if (row < 1) return (void)f.fail("销售记录更新失败!!!\n" + dw_4.last_error());
            at.add(xsbh, row);
        }
        if (dw_4.copy_items(row, dw_3, r, as_kept) != 1 ||
            (t_xsbh >= 0 && dw_4.set_item(row, t_xsbh, rt::value(xsbh)) != 1)) {
            // A value that does not fit: named by its column, found one by one.
            for (const copied& c : copied_columns) {
                const rt::value v = c.from == c_xsbh ? rt::value(xsbh) : dw_3.get_item(r, c.from);
                if (dw_4.set_item(row, c.into, v) != 1)
                    return (void)f.fail("销售记录更新失败!!!\n" + std::string(c.name) + ": " +
                                        dw_4.last_error());
            }
        }
        if (cardno.empty()) continue;
        const long m = member_at.find(cardno);
        if (m == 0) continue;
        if (is_new) {
            if (trimmed_item(dw_3, r, c_xslb) != "退货")
                members.set_item(m, m_time, rt::value(pieces(members.get_item(m, m_time)) + 1));
            members.set_item(
                m, m_value,
                rt::value(amount(members.get_item(m, m_value)) + amount(dw_3.get_item(r, c_ssje))));
        }
        const std::optional<std::int64_t> per = rule.amount_per_point(trimmed(members.get_item(m, m_mtype)));
        if (!per) return;
        const std::int64_t jfen = points(amount(members.get_item(m, m_value)), *per);
        members.set_item(m, m_jfen, rt::value(jfen));
        members.set_item(m, m_wfen, rt::value(jfen - pieces(members.get_item(m, m_yfen))));
    }
    f.save(dw_4, "销售记录更新失败!!!");
    f.save(members, "会员资料更新失败!!!");
}

// --- ledger lines and account totals -------------------------------------------------------

namespace {

// The columns of a ledger line that the merge sets, in their order; the
// first two go in trimmed.
const char* const ledger_columns[] = {"mxbh", "zhbh", "name", "ywrq", "ywlx", "djhm", "srje",
                                      "zcje", "yue",  "jsr",  "czy",  "bz",   "ckdm", "pos"};

}  // namespace

void wf_list(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    datastore accounts;
    if (!f.load(dw_4, "mxbh", merge_frame::keys_of(dw_3, "mxbh"), {}, {}, "明细账数据库更新失败!!!")) return;
    if (!use_list(f, accounts, "dw_account_brow") ||
        !f.load(accounts, "zhbh", merge_frame::keys_of(dw_3, "zhbh"), {}, {}, "总账数据库更新失败!!!"))
        return;
    key_index at(dw_4, "mxbh");
    key_index account_at(accounts, "zhbh");
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string mxbh = trimmed(dw_3.get_item(r, "mxbh"));
        const std::string zhbh = trimmed(dw_3.get_item(r, "zhbh"));
        if (mxbh.empty() || at.find(mxbh) != 0) continue;  // keyless, or held already: never posted again
        const long row = dw_4.insert_row(0);
        if (row < 1) return (void)f.fail("明细账数据库更新失败!!!\n" + dw_4.last_error());
        at.add(mxbh, row);
        for (const char* column : ledger_columns) {
            if (dw_3.column_index(column) < 0 || dw_4.column_index(column) < 0) continue;
            const std::string_view c = column;
            const rt::value v = c == "mxbh"   ? rt::value(mxbh)
                                : c == "zhbh" ? rt::value(zhbh)
                                              : dw_3.get_item(r, column);
            if (dw_4.set_item(row, column, v) != 1)
                return (void)f.fail("明细账数据库更新失败!!!\n" + std::string(column) + ": " +
                                    dw_4.last_error());
        }
        const long a = account_at.find(zhbh);
        if (a == 0) continue;  // an account head office lacks: the line stays, posted nowhere
        const rt::decimal qcye = amount(accounts.get_item(a, "qcye"));
        const rt::decimal earning =
            amount(accounts.get_item(a, "earning")) + amount(dw_3.get_item(r, "srje"));
        const rt::decimal payout = amount(accounts.get_item(a, "payout")) + amount(dw_3.get_item(r, "zcje"));
        accounts.set_item(a, "earning", rt::value(earning));
        accounts.set_item(a, "payout", rt::value(payout));
        accounts.set_item(a, "balance", rt::value(qcye + earning - payout));
    }
    f.save(dw_4, "明细账数据库更新失败!!!");
    f.save(accounts, "总账数据库更新失败!!!");
}

void register_sales_merges() {
    register_merge("xs_xsmx", wf_xsmx);
    register_merge("xs_spmc", wf_spmc);
    register_merge("xs_sale", wf_sale);
    register_merge("cw_list", wf_list);
}

}  // namespace hqlink
