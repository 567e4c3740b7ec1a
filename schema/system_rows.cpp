// The system's own rows of a site: the back office's menu and the items head
// office may send down, the option rows the programs read with the values a
// new site starts with; and a new site's database made from nothing.
#include "runtime/core/clock.hpp"
#include "schema/schema.hpp"
#include "schema/site.hpp"

namespace schema {

long insert_row(rt::db::transaction& tx, const std::string& table, const std::vector<std::string>& columns,
                const std::vector<rt::value>& values) {
    // Table and column names are the system's own literals; values are
    // bound, amounts rounded to their columns' places as every write of the
    // program.
    std::string names, marks;
    std::vector<rt::value> rounded = values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names += (names.empty() ? "" : ", ") + columns[i];
        marks += marks.empty() ? "?" : ", ?";
        if (const int places = rt::db::declared_places(table, columns[i]); places >= 0 && i < rounded.size())
            if (auto v = rt::db::rounded_to_places(rounded[i], places)) rounded[i] = *v;
    }
    return tx.execute("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", rounded);
}

namespace {

using rt::value;

// The items head office may send down to its stores (sfxf 1), each with the
// tables behind it; sfxz 1 is ticked for the next send-down. A snapshot
// replaces the store's database, so the ticked items carry what a working
// store needs besides its own rows: the menu and the settings (the system
// item), its stores, goods, members and staff, and its gifts through the
// menu's own item 赠品资料 (a group holds an item name once: the tree's tick
// finds the item by its names).
long send_down_items(rt::db::transaction& tx, long bh) {
    struct item {
        const char* group;
        const char* name;
        const char* tables;
        long ticked;
    };
    const item items[] = {
        {"基本信息", "店铺资料", "kc_cku,pub_code", 1},
        {"基本信息", "商品库存", "kc_spxx,kc_spmc", 1},
        {"供 应 商", "供应商资料", "pub_gys", 1},
        {"库存调拔", "调出单据", "kc_dcdj,kc_dcsp,kc_dcmx", 1},
        {"库存调拔", "调入单据", "kc_drdj,kc_drsp,kc_drmx", 1},
        {"库存管理", "借用单据", "kc_gygl,kc_gymx,kc_nbgy,kc_nbgymx", 0},
        {"销售管理", "销售记录", "xs_qxgl,xs_sale,xs_xsmx,xs_spmc,xs_jjjl,xs_jjsb", 0},
        {"销售管理", "批发单据", "xs_qxgl,xs_sale,xs_xsmx,xs_spmc", 0},
        {"销售管理", "批发退货", "xs_qxgl,xs_sale,xs_xsmx,xs_spmc", 0},
        {"客户管理", "会员资料", "hy_member,hy_xftj", 1},
        {"消 费 卡", "消费卡", "hy_member", 0},
        {"代 金 券", "代金券", "cw_dbj", 0},
        {"定金管理", "定金", "cw_djgl", 0},
        {"员工管理", "员工资料", "yg_ygxx,yg_ban", 1},
        {"账户管理", "账户", "cw_account,cw_list", 0},
        {"往 来 账", "赊账", "xs_szzb", 0},
        {"系统维护", "系统设置", "sys_menu,sys_option,sys_hylb", 1},
    };
    for (const item& i : items) {
        bh += 10;
        if (insert_row(tx, "sys_menu",
                       {"bh", "appname", "groupname", "itemname", "objectname", "objecttype", "parm", "show",
                        "dwname", "sfxf", "sfxz", "tablename"},
                       {bh, "tavrel", i.group, i.name, "", "", "", "T", "", 1L, i.ticked, i.tables}) != 0)
            return tx.sqlcode;
    }
    return 0;
}

// The menu: groups of the back office and the pages and windows behind them,
// by class name: what the programs have, each built page and window once.
// (The main window lists only the items whose class exists.)
long menu_items(rt::db::transaction& tx) {
    struct item {
        const char* group;
        const char* name;
        const char* object;
        const char* type;
        const char* dwname;
        const char* parm = "";       // a window's mode (gs_parm)
        const char* send_down = "";  // the tables head office sends down with it, ticked
    };
    const item items[] = {
        {"库存调拔", "仓库调拔", "uo_cktb_brow", "uo", "dw_tbdj_brow"},
        {"库存调拔", "商品调出", "uo_dcsp_brow", "uo", "dw_dcdj_brow"},
        {"库存调拔", "商品调入", "uo_drsp_brow", "uo", "dw_drdj_brow"},
        {"库存调拔", "调入商品查询", "w_drsp_query", "w", ""},
        {"库存调拔", "调出商品查询", "w_dcsp_query", "w", ""},
        {"库存调拔", "调入调出商品查询", "w_drdcsp_query", "w", ""},
        {"库存调拔", "调入调出查询", "w_drdc_query", "w", ""},
        {"库存管理", "提货管理", "uo_thgl_brow", "uo", "dw_thgl_brow"},
        {"库存管理", "到货管理", "uo_dhgl_brow", "uo", "dw_dhgl_brow"},
        {"库存管理", "始发目的地", "w_sfmd_brow", "w", ""},
        {"采购管理", "采购订单", "uo_order_brow", "uo", "dw_order_brow"},
        {"采购管理", "订货明细", "uo_order_list", "uo", "dw_order_spxx"},
        {"采购管理", "采购已到未到明细", "uo_order_ydwdmx", "uo", "dw_order_spxx"},
        {"采购管理", "采购单提醒", "w_order_wdh", "w", ""},
        {"特殊商品", "赠品资料", "uo_giftdesk_brow", "uo", "dw_giftdesk_brow", "", "kc_zpxx"},
        {"特殊商品", "赠品进货", "uo_giftdesk_zpjh", "uo", "dw_giftdesk_jhbrow"},
        {"特殊商品", "赠品调出", "uo_giftdesk_zpdc", "uo", "dw_giftdesk_zpdc"},
        {"特殊商品", "赠品调出单据", "w_giftdesk_zpdc", "w", "", "add"},
        {"特殊商品", "赠品调入", "uo_giftdesk_zpdr", "uo", "dw_giftdesk_zpdr"},
        {"特殊商品", "赠品调入调出查询", "w_zpdrdc_query", "w", ""},
        {"特殊商品", "送赠品", "w_giftdesk_sale", "w", ""},
        {"特殊商品", "赠品赠送", "uo_giftdesk_sale", "uo", "dw_giftdesk_sale"},
        {"特殊商品", "特殊商品", "uo_tssp_brow", "uo", "dw_tssp_brow"},
        {"特殊商品", "积分兑换", "uo_member_jfdh", "uo", "dw_jfdh_brow"},
        {"沟通信息", "内部消息", "uo_message", "uo", "dw_message_brow"},
        {"沟通信息", "我的沟通信息", "w_message", "w", ""},
        {"沟通信息", "新的沟通信息", "w_message_popup", "w", ""},
        {"沟通信息", "沟通信息报警", "w_message_bill", "w", ""},
        {"系统维护", "FTP设置", "w_ftp_setup", "w", ""},
        {"系统维护", "下发数据", "w_dnload_data", "w", ""},
        {"系统维护", "导入总部数据", "w_receive_data", "w", ""},
        {"系统维护", "导入销售数据", "w_import_data", "w", ""},
        {"系统维护", "上传数据", "w_upload_data", "w", ""},
    };
    long bh = 0;
    for (const item& i : items) {
        bh += 10;
        if (insert_row(tx, "sys_menu",
                       {"bh", "appname", "groupname", "itemname", "objectname", "objecttype", "parm", "show",
                        "dwname", "sfxf", "sfxz", "tablename"},
                       {bh, "tavrel", i.group, i.name, i.object, i.type, i.parm, "T", i.dwname,
                        *i.send_down ? 1L : 0L, *i.send_down ? 1L : 0L, i.send_down}) != 0)
            return tx.sqlcode;
    }
    return send_down_items(tx, bh);
}

}  // namespace

// Every page module code of the system, each with its view, add, modify and
// delete right: what a store manager may do.
std::string manager_rights() {
    std::string r;
    for (const char* code : {"C1", "E6", "G1", "G2", "G3", "G5", "G6", "H1", "H2", "H3", "H4", "U1"})
        for (const char* sign : {"", "+", "*", "-"}) r += std::string(code) + sign;
    return r;
}

long menu_rows(rt::db::transaction& tx) {
    if (menu_items(tx) != 0) return tx.sqlcode;
    // The order entry opened directly, beside the order pages.
    return insert_row(
        tx, "sys_menu",
        {"bh", "appname", "groupname", "itemname", "objectname", "objecttype", "parm", "show", "dwname",
         "sfxf", "sfxz", "tablename"},
        {65L, "tavrel", "采购管理", "采购单录入", "w_order_add", "w", "add", "T", "", 0L, 0L, ""});
}

// Each value is what the programs do without the row, but where a site
// needs a working one: the time clock takes a swipe from 30 minutes before a
// shift's start to 60 minutes after it.
const std::vector<option_row>& system_options() {
    static const std::vector<option_row> rows = {
        {"直接打印", "0", ""},             // no receipt slips until a port is named
        {"启用HCE磁卡读写设备", "0", ""},  // no card reader until its port is named
        {"条形码编码规则", "1", ""},       // a typed code is the barcode
        {"自动保存代码", "1", ""},         // gift code lists grow as names are typed
        {"调换时间", "0", ""},             // retail sales sent down: today's
        {"四舍五入", "0", ""},             // the till rounds nothing
        {"自动抹零", "0", ""},
        {"过滤权限", "100", ""},  // everybody's lists filter
        {"提前刷卡", "提前刷卡分钟数", "30"},
        {"禁止刷卡", "上班后禁止刷卡分钟数", "60"},
    };
    return rows;
}

long make_site(rt::db::transaction& tx, const site_settings& s) {
    if (create_tables(tx) != rt::db::sql_ok || menu_rows(tx) != 0) return tx.sqlcode;
    for (const option_row& o : system_options())
        if (insert_row(tx, "sys_option", {"name", "xm01", "xm02"}, {o.name, o.xm01, o.xm02}) != 0)
            return tx.sqlcode;
    if (insert_row(tx, "kc_cku", {"ckdm", "ckmc", "iszd"}, {s.code, s.name, s.head_office ? 0L : 1L}) != 0 ||
        insert_row(tx, "sys_company", {"ckdm", "company", "dqyf"},
                   {s.code, s.name, rt::today().yyyymmdd().substr(0, 6)}) != 0 ||
        insert_row(tx, "sys_user",
                   {"username", "truename", "password", "ckdm", "userstatus", "module", "userright"},
                   {s.username, s.truename, s.password_hash, s.code, super_user, "", ""}) != 0)
        return tx.sqlcode;
    return 0;
}

}  // namespace schema
