#include "modules/hqlink/import/driver/upload_tables.hpp"

#include <array>
#include <string_view>

namespace hqlink {

namespace {

constexpr table_way M = table_way::merge;
constexpr table_way L = table_way::lines;
constexpr table_way U = table_way::upsert;

const import_rule tables[] = {
    // Merges of their own and the line tables their headers take.
    {"cw_list", M, "", ""},  // every store's ledger lines of the day
    {"kc_zpdc", M, "", "dcck"},
    {"kc_zpdcmx", L, "", "ckdm"},
    {"kc_zpdr", M, "", "drck"},
    {"kc_zpdrmx", L, "", "ckdm"},
    {"kc_dcdj", M, "", "dcdh"},
    {"kc_dcsp", L, "", "ckdm"},
    {"kc_dcmx", L, "", "ckdm"},
    {"kc_drdj", M, "", "ckdm"},
    {"kc_drsp", L, "", "ckdm"},
    {"kc_drmx", L, "", "ckdm"},
    {"hy_member", M, "", "", "ckdm"},  // carried whole; its merge narrows it
    {"hy_xfmx", M, "", "ckdm"},
    {"xs_xsmx", M, "", "ckdm"},
    {"xs_spmc", M, "", "ckdm"},
    {"sys_user", M, "", "ckdm"},
    {"xs_sale", M, "", "ckdm"},
    {"xs_szgl", M, "", "ckdm"},
    {"hy_czlog", M, "", "ckdm"},
    {"sys_message", M, "", ""},
    {"kc_zpzs", M, "", "ckdm"},
    {"cw_dbj", M, "", "ckdm"},
    {"cw_djgl", M, "", "ckdm"},
    {"xs_szqz", M, "", "ckdm"},
    {"xs_szzb", M, "", "", "ckdm"},  // carried whole; the upsert keeps head office's totals
    // The key upsert.
    {"kc_gygl", U, "gybh", "ckdm"},
    {"kc_nbgy", U, "gybh", "ckdm"},
    {"cw_ddmx", U, "mxbh", "ckdm"},
    {"cw_djxfmx", U, "mxbh", "ckdm"},
    {"kc_bhd", U, "mxbh", "ckdm"},
    {"yg_jfmx", U, "mxbh", "ckdm"},
    {"yg_ygrxs", U, "mxbh", "ckdm"},
    {"kc_gymx", U, "mxbh", "ckdm"},
    {"cw_get", U, "mxbh", "ckdm"},
    {"kc_nbgymx", U, "mxbh", "ckdm"},
    {"xs_jfgz", U, "mxbh", "ckdm"},
    {"xs_jjjl", U, "mxbh", "ckdm"},
    {"xs_jjsb", U, "mxbh", "ckdm"},
    {"hy_jfdh", U, "mxbh", "ckdm"},
    {"kc_tssp", U, "mxbh", "ckdm"},
    {"cw_pay", U, "mxbh", "ckdm"},
    {"cw_yfmx", U, "mxbh", "ckdm"},
    {"cw_ysmx", U, "mxbh", "ckdm"},
    {"hy_dhgt", U, "mxbh", "ckdm"},
    {"hy_wlgt", U, "mxbh", "ckdm"},
    {"hy_dxgt", U, "mxbh", "ckdm"},
    {"hy_kllfx", U, "mxbh", "ckdm"},
    {"hy_wxfjl", U, "mxbh", "ckdm"},
    {"hy_xfjl", U, "mxbh", "ckdm"},
    {"hy_xfsd", U, "mxbh", "ckdm"},
    {"hy_yxhp", U, "mxbh", "ckdm"},
    {"fy_fygl", U, "bh", "ckdm"},
    {"fy_qtsr", U, "bh", "ckdm"},
    {"yg_kqgl", M, "", "ckdm"},  // the key upsert by bh, numbers without their store made whole
    {"xs_qxgl", U, "sybh", "ckdm"},
    {"kc_dhgl", U, "dhdh", "ckdm"},
    {"kc_thgl", U, "thdh", "ckdm"},
    {"msg_log", table_way::add_missing, "", "ckdm"},
};

const std::array<const char*, first_tables> first = {"kc_drdj", "kc_dcdj", "xs_sale", "xs_xsmx",
                                                     "xs_spmc", "cw_list", "kc_zpdr", "kc_zpdc",
                                                     "kc_zpzs", "xs_szgl", "xs_szqz", "xs_szzb"};

struct prerequisite {
    const char* table;
    const char* earlier;
};
const prerequisite prerequisites[] = {
    {"kc_dcdj", "kc_drdj"}, {"xs_xsmx", "kc_drdj"},   {"xs_spmc", "kc_drdj"}, {"kc_zpdc", "kc_zpdr"},
    {"kc_zpzs", "kc_zpdr"}, {"kc_zpzs", "kc_zpdc"},   {"xs_szqz", "xs_szgl"}, {"xs_szzb", "xs_szgl"},
    {"xs_szzb", "xs_szqz"}, {"hy_member", "xs_sale"},
};

// The merges that change rows head office holds.
const char* const changing_held[] = {"hy_member", "sys_user", "xs_sale", "xs_xsmx", "hy_czlog", "sys_message",
                                     "kc_zpzs",   "cw_dbj",   "cw_djgl", "xs_szgl", "xs_szzb",  "yg_kqgl"};

// The merges that change rows of any store's: members (their figures by any
// store's sales and files, their cards by top-ups and spending), the ledger's
// accounts, the credit accounts (carried whole, posted to by the credit
// lines and settlements), messages (answered by the recipient's store).
const char* const merges_of_shared_rows[] = {"hy_member", "xs_sale", "hy_czlog", "hy_xfmx",    "cw_list",
                                             "xs_szgl",   "xs_szqz", "xs_szzb",  "sys_message"};

}  // namespace

bool changes_shared_rows(const std::string& table) {
    for (const char* name : merges_of_shared_rows)
        if (table == name) return true;
    return false;
}

bool keeps_newest(const import_rule& t) {
    if (t.way == table_way::upsert) return true;
    for (const char* name : changing_held)
        if (std::string_view(t.name) == name) return true;
    return false;
}

bool builds_on(const std::string& table, const std::string& earlier) {
    for (const prerequisite& p : prerequisites)
        if (table == p.table && earlier == p.earlier) return true;
    return false;
}

bool builds_on_anything(const std::string& table) {
    for (const prerequisite& p : prerequisites)
        if (table == p.table) return true;
    return false;
}

const import_rule* find_import_rule(const std::string& name) {
    for (const import_rule& t : tables)
        if (name == t.name) return &t;
    return nullptr;
}

int import_priority(const std::string& name) {
    for (std::size_t i = 0; i < first.size(); ++i)
        if (name == first[i]) return int(i) + 1;
    return 0;
}

}  // namespace hqlink
