/*
 * Holds the list of tables a store sends up and turns one entry into the rules that table_copy
 * works by. upload_rules collects conditions and bound values side by side and joins the
 * conditions into a WHERE; hy_member alone takes its condition from member_changes instead. That
 * module in turn reads the hy_member column list from here without a null check, so the entry and
 * its fixed columns must stay.
 */
#include "modules/hqlink/exchange/upload_tables.hpp"

#include "modules/hqlink/exchange/member_changes.hpp"

namespace hqlink {

const std::vector<upload_table>& upload_tables() {
    // Built at the first call and kept for the program's life, so pointers from find_upload_table
    // stay valid. The store and date names must be "" when unused, not null, as upload_rules
    // dereferences them. An entry with neither, such as sys_message, gets no WHERE and sends all
    // its rows.
    static const std::vector<upload_table> list = {
        {"cw_dbj", "ckdm", "", {}},
        {"cw_get", "ckdm", "skrq", {}},
        {"cw_list", "", "ywrq", {}},
        {"cw_ddmx", "ckdm", "riqi", {}},
        {"cw_djgl", "ckdm", "", {}},
        {"cw_djxfmx", "ckdm", "xsrq", {}},
        {"hy_czlog", "ckdm", "czrq", {}},
        {"kc_bhd", "ckdm", "riqi", {}},
        {"kc_dcdj", "dcdh", "dcrq", {}},
        {"kc_dcmx", "ckdm", "dcrq", {}},
        {"kc_dcsp", "ckdm", "dcrq", {}},
        {"hy_xfmx", "ckdm", "xsrq", {}},
        {"kc_drdj", "ckdm", "drrq", {}},
        {"kc_drmx", "ckdm", "drrq", {}},
        {"kc_drsp", "ckdm", "drrq", {}},
        {"xs_qxgl", "ckdm", "xsrq", {}},
        {"xs_sale", "ckdm", "xsrq", {}},
        {"xs_spmc", "ckdm", "xsrq", {}},
        {"xs_xsmx", "ckdm", "xsrq", {}},
        {"fy_fygl", "ckdm", "fkrq", {}},
        {"fy_qtsr", "ckdm", "skrq", {}},
        {"yg_kqgl", "ckdm", "kqrq", {}},
        {"yg_jfmx", "ckdm", "xsrq", {}},
        {"kc_tssp", "ckdm", "", {}},
        {"hy_jfdh", "ckdm", "riqi", {}},
        {"kc_gygl", "ckdm", "riqi", {}},
        {"kc_gymx", "ckdm", "", {}},
        {"kc_nbgy", "ckdm", "riqi", {}},
        {"kc_nbgymx", "ckdm", "", {}},
        {"kc_zpdc", "dcck", "riqi", {}},
        {"kc_zpdcmx", "ckdm", "riqi", {}},
        {"kc_zpdr", "drck", "riqi", {}},
        {"kc_zpdrmx", "ckdm", "riqi", {}},
        {"kc_zpzs", "ckdm", "zsrq", {}},
        {"msg_log", "ckdm", "fsrq", {}},
        {"cw_ysmx", "ckdm", "riqi", {}},
        {"cw_yfmx", "ckdm", "riqi", {}},
        {"cw_pay", "ckdm", "fkrq", {}},
        {"xs_jfgz", "ckdm", "riqi", {}},
        {"xs_jjjl", "ckdm", "riqi", {}},
        {"xs_jjsb", "ckdm", "riqi", {}},
        {"xs_szgl", "ckdm", "", {}},
        {"yg_ygrxs", "ckdm", "xsrq", {}},
        {"xs_szqz", "ckdm", "", {}},
        {"xs_szzb", "", "", {}},
        {"hy_dhgt", "ckdm", "riqi", {}},
        {"hy_wlgt", "ckdm", "riqi", {}},
        {"hy_dxgt", "ckdm", "riqi", {}},
        {"hy_xfjl", "ckdm", "riqi", {}},
        {"hy_wxfjl", "ckdm", "riqi", {}},
        {"hy_yxhp", "ckdm", "riqi", {}},
        {"hy_xfsd", "ckdm", "xsrq", {}},
        {"hy_kllfx", "ckdm", "riqi", {}},
        // The members of any store that changed at the store since its last
        // receive (member_changes).
        {"hy_member", "", "", {"no",   "cardno", "name",        "sex",   "tjhy",    "password",
                               "yfen", "sffk",   "initiateday", "fkr",   "mobile1", "ckdm",
                               "pos",  "zhgmrq", "zhxfje",      "zhdgy", "fczy",    "jlr",
                               "jczy", "ljcz",   "ljxf",        "wjfye"}},
        // Passwords travel as stored: the salted hashes.
        {"sys_user", "ckdm", "", {"username", "password", "ckdm"}},
        {"sys_message", "", "", {}},
        {"kc_thgl", "ckdm", "riqi", {}},
        {"kc_dhgl", "ckdm", "riqi", {}},
    };
    return list;
}

const upload_table* find_upload_table(std::string_view name) {
    for (const upload_table& t : upload_tables())
        if (name == t.name) return &t;
    return nullptr;
}

copy_rules upload_rules(const upload_table& t, const std::string& store, const std::string& start,
                        const std::string& end) {
    copy_rules rules;
    rules.columns = t.columns;
    std::vector<std::string> conditions;
    // Values are bound by position: store first, then start, then end, the same order in which
    // their conditions are added.
    if (*t.store) {
        conditions.push_back(std::string(t.name) + "." + t.store + " = ?");
        rules.params.emplace_back(store);
    }
    // For xs_sale with an empty end this gives " WHERE xs_sale.ckdm = ? AND xs_sale.xsrq = ?" with
    // store and start bound; with an end date the second part becomes a >= and a <= condition and
    // three values are bound.
    if (*t.date && end.empty()) {
        conditions.push_back(std::string(t.name) + "." + t.date + " = ?");
        rules.params.emplace_back(start);
    } else if (*t.date) {
        conditions.push_back(std::string(t.name) + "." + t.date + " >= ?");
        conditions.push_back(std::string(t.name) + "." + t.date + " <= ?");
        rules.params.emplace_back(start);
        rules.params.emplace_back(end);
    }
    for (std::size_t i = 0; i < conditions.size(); ++i)
        rules.where += (i == 0 ? " WHERE " : " AND ") + conditions[i];
    // This condition has no placeholders, which fits because the hy_member entry names no store or
    // date column and so params is empty. It reads hy_jsmd, which mark_changed_members creates
    // where missing, so that call must come before the copy.
    if (std::string_view(t.name) == "hy_member") rules.where = changed_members_where();
    // Replaces the default ending, which asks the user to send down again and does not suit an
    // upload.
    rules.failure_end = "!!!";
    return rules;
}

std::string upload_key(const std::string& store, const std::string& day) {
    return store + "_SALE" + day;
}

}  // namespace hqlink
