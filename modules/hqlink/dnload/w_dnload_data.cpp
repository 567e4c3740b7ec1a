/*
 * Runs the wizard window that builds the stores' snapshot file and delivers it. iw_num counts the
 * pages: the way of sending, the choice of items, the export, and one more press that closes. The
 * ticks live in dw_1, which ue_clicked keeps in step with the tree and which the export reads.
 * wf_export builds a work file over sqlca1, fills it through wf_copy_items, has record_snapshot
 * number it and passes it to wf_finish, which signs and delivers it. Changed ticks are saved to
 * sys_menu only after delivery.
 */
#include "modules/hqlink/dnload/w_dnload_data.hpp"

#include <filesystem>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/signin/db_settings.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "modules/hqlink/dnload/snapshot_record.hpp"
#include "modules/hqlink/exchange/table_copy.hpp"
#include "modules/hqlink/spool/spool_sender.hpp"
#include "modules/hqlink/wizard_frame.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

const char* const page_1_text = "选择下发数据方式。";
const char* const page_2_text = "请选择要下发的数据，不用下发的把前面的勾去掉。";

using base::box_title;

// Null reads as empty text, so callers can compare without testing for it.
std::string text_of(const rt::dw::datastore& ds, long row, const char* column) {
    return ds.get_item(row, column).string_or("");
}

// A send-down item among the rows the list offers, and one ticked.
bool send_down_item(const rt::dw::datastore& ds, long row) {
    // A null sfxf counts as 0, so such a row is not a send-down item.
    return text_of(ds, row, "show") == "T" && ds.get_item(row, "sfxf").long_or(0) == 1;
}
bool ticked_item(const rt::dw::datastore& ds, long row) {
    return send_down_item(ds, row) && ds.get_item(row, "sfxz").long_or(0) == 1;
}

// The tables an item names, in their order (its comma-separated list,
// trimmed, in lower case), but those that never go down.
std::vector<std::string> item_tables(const rt::dw::datastore& ds, long row) {
    std::string list = rt::lower(rt::trim(text_of(ds, row, "tablename")));
    std::vector<std::string> tables;
    if (list.empty()) return tables;
    // The closing comma lets the loop cut the last name like the others: "xs_sale,,xs_jjjl"
    // becomes "xs_sale,,xs_jjjl,"; the empty piece and xs_jjjl are dropped, and xs_sale remains.
    if (list.back() != ',') list += ',';
    for (std::size_t comma; (comma = list.find(',')) != std::string::npos; list.erase(0, comma + 1)) {
        std::string table = list.substr(0, comma);
        if (!table.empty() && !hqlink::never_sent(table)) tables.push_back(std::move(table));
    }
    return tables;
}

}  // namespace

// Places the controls of all pages at once and hides those of the later ones. The buttons then
// only show and hide them, so the choices survive going back and forth.
w_dnload_data::w_dnload_data() : window("w_dnload_data", ui::window_type::response) {
    set_title("下发数据");
    place(0, 0, 2523, 1608);
    hqlink::wizard_band(hqlink::sending_wizard, st_1, st_2, st_3, uo_1, page_1_text);
    hqlink::wizard_buttons(hqlink::sending_wizard, 1332, uo_2, cb_help, &cb_prior, cb_next, cb_cancel);
    rb_1.place(960, 684, 576, 72);
    rb_1.set_text("压缩文件(&E)(推荐)");
    rb_1.set_checked(true);
    rb_2.place(960, 800, 576, 72);
    rb_2.set_text("FTP服务器(&F)");
    tv_1.place(786, 284, 923, 976);
    tv_1.check_boxes = true;
    tv_1.lines_at_root = true;
    tv_1.hide();
    cbx_1.place(1742, 1196, 475, 72);
    cbx_1.set_text("不下发财务数据");
    cbx_1.hide();
    // Tab goes through each page's controls as they stand, then the buttons.
    rb_1.set_tab_order(10);
    rb_2.set_tab_order(20);
    tv_1.set_tab_order(30);
    cbx_1.set_tab_order(40);
    st_4.place(137, 644, 2222, 64);
    st_4.hide();
    hpb_1.place(137, 708, 2222, 128);
    hpb_1.set_range(0, 100);
    hpb_1.step = 10;
    hpb_1.hide();
    for (ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3, &dw_4, &dw_5, &dw_error}) dw->hide();
    dw_1.set_dataobject("dw_menu_update");
    dw_2.set_dataobject("dw_dnload_column");
    dw_5.set_dataobject("dw_content");
    dw_5.vscroll_bar = true;

    cb_next.clicked = [this] { cb_next_clicked(); };
    cb_prior.clicked = [this] { cb_prior_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
    // Stored at the click itself, not at the end of the wizard, so the choice is kept even when
    // nothing is sent.
    cbx_1.clicked = [this] {
        rt::set_profile_string(base::settings_file(gs_path), "option", "DownFinance",
                               cbx_1.checked() ? "1" : "0");
    };
    tv_1.clicked = [this](long handle) { return tv_1_clicked(handle); };
    // The content list that no page shows: a click on its box turns it over.
    dw_5.clicked = [this](long row, const std::string& column) {
        if (row > 0 && column == "check")
            dw_5.set_item(row, "check", rt::value(dw_5.get_item(row, "check").long_or(0) == 0 ? 1L : 0L));
        return 0L;
    };
}

// The order matters: transaction, filter and sort are set before dw_1 is retrieved, and ue_clicked
// can find a tree item only once dw_1 holds its rows.
void w_dnload_data::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    sqlca1 = std::make_unique<rt::db::transaction>();
    dw_1.set_transaction(sqlca);
    dw_1.set_filter([](const rt::dw::row_view& r) { return r.get("show").string_or("") == "T"; });
    dw_1.set_sort("bh A");
    dw_1.retrieve();
    dw_2.set_transaction(sqlca);
    dw_2.retrieve();
    dw_5.set_read_only(true);
    hqlink::dw::content_rows(dw_5);
    wf_addroot();
    // Without a stored setting the box starts ticked, so finance data stays out unless someone
    // chose otherwise.
    const std::string finance =
        rt::profile_string(base::settings_file(gs_path), "option", "DownFinance", "1");
    cbx_1.set_checked(finance == "1");
}

// building_ is what the guard in wf_export takes for the length of the export. The copy yields to
// the window before each table, so a request to close can arrive in the middle of it.
long w_dnload_data::closequery() {
    return hqlink::refuse_close_while(building_, "数据正在下发，请稍候再关闭!!!");
}

void w_dnload_data::close() {
    sqlca1.reset();
}

// Builds the tree from two sources: the fixed group names and, for each, a query for its items. A
// group without items still gets a node. The query sets the same conditions as send_down_item, so
// the tree offers what the export accepts.
void w_dnload_data::wf_addroot() {
    tv_1.delete_item(0);
    rt::dw::datastore types("dw_menu_type");
    hqlink::dw::menu_type_rows(types);
    long first = 0;
    for (long r = 1; r <= types.row_count(); ++r) {
        rt::ui::tree_view_item group;
        // The trimmed label serves three times: as the node's text, as the query value below and,
        // in ue_clicked, as part of the search key.
        group.label = rt::trim(text_of(types, r, "name"));
        group.picture_index = group.selected_picture_index = 1;
        group.state_picture_index = 1;
        group.children = true;
        const long handle = tv_1.insert_item_last(0, group);
        if (!first) first = handle;
        const std::vector<rt::value> params{rt::value(group.label)};
        auto cur = sqlca.open_cursor(
            "SELECT itemname, sfxz FROM sys_menu WHERE groupname = ? AND show = 'T' AND sfxf = 1 ORDER BY bh",
            params);
        if (!cur) continue;
        while (cur->fetch()) {
            rt::ui::tree_view_item item;
            item.label = cur->get(0).string_or("");
            item.picture_index = item.selected_picture_index = 2;
            // State picture 2 is a ticked box and 1 an empty one; ue_clicked turns the same pair
            // back into sfxz.
            item.state_picture_index = cur->get(1).long_or(0) == 1 ? 2 : 1;
            tv_1.insert_item_last(handle, item);
        }
        // The loop ends on an error too; the items read before it stay in the tree.
        if (sqlca.sqlcode == rt::db::sql_error) base::tell("数据库错误：" + sqlca.sqlerrtext);
    }
    if (first) {
        tv_1.expand_all(first);
        tv_1.select_item(first);
    }
}

// Runs before the tree has changed the box, so the new state can't be recorded yet. For an item it
// notes the old picture and posts ue_clicked, which compares the two afterwards.
long w_dnload_data::tv_1_clicked(long handle) {
    rt::ui::tree_view_item node;
    if (tv_1.get_item(handle, node) != 1) return 0;
    tv_1.select_item(handle);
    if (node.level == 1) {
        if (node.expanded)
            tv_1.collapse_item(handle);
        else
            tv_1.expand_all(handle);
        // A group's own box records nothing.
        return 2;
    }
    const int before = node.state_picture_index;
    ui::post([this, handle, before] {
        // The window may have been closed before the posted call runs.
        if (is_open()) ue_clicked(handle, before);
    });
    return 0;
}

// An unchanged picture means that the click did not turn the box, and nothing is recorded. A
// change goes into dw_1's buffer only; wf_finish writes it to the table.
void w_dnload_data::ue_clicked(long handle, int pictstate) {
    rt::ui::tree_view_item node, parent;
    if (tv_1.get_item(handle, node) != 1 || node.state_picture_index == pictstate) return;
    if (tv_1.get_item(tv_1.find_item(rt::ui::tree_navigation::parent, handle), parent) != 1) return;
    const std::string item = rt::trim(node.label), group = rt::trim(parent.label);
    // Both names are compared, so an item name that stands under two groups still finds its own
    // row.
    const long row = dw_1.find(
        [&](const rt::dw::row_view& r) {
            return r.get("groupname").string_or("") == group && r.get("itemname").string_or("") == item;
        },
        1, dw_1.row_count());
    if (row < 1) return;
    dw_1.set_item(row, "sfxz", rt::value(node.state_picture_index == 2 ? 1L : 0L));
}

// Moves one page on. Case 3 runs the whole export before it returns, and iw_num then stays at 3,
// so the next press closes the window, after a finished export as after a failed one that enabled
// the button again.
void w_dnload_data::cb_next_clicked() {
    // The day count of the retail sales, read at every press.
    std::vector<rt::value> found;
    const std::vector<rt::value> params{rt::value("调换时间")};
    const long rc = sqlca.select_into("SELECT xm01 FROM sys_option WHERE name = ?", params, found);
    // found is looked at only when the select gave a row; otherwise the null passed along is
    // ignored and the count is 0, not 7.
    options_.days = hqlink::sales_days(rc == 0 ? found[0] : rt::value(), rc == 0);
    ++iw_num;
    switch (iw_num) {
        case 2:
            cb_prior.set_enabled(true);
            rb_1.hide();
            rb_2.hide();
            tv_1.show();
            cbx_1.show();
            st_3.set_text(page_2_text);
            break;
        case 3: {
            // A snapshot without a table would take the stores' tables and
            // give them nothing: it is not built.
            hqlink::snapshot_options options = options_;
            // A copy is enough for the check, which looks only at no_finance; wf_export sets the
            // member itself.
            options.no_finance = cbx_1.checked();
            if (const std::string why = wf_nothing_to_send(options); !why.empty()) {
                // Takes back the increment, so the next press tries page 3 again.
                iw_num = 2;
                base::tell(why, ui::icon::exclamation);
                break;
            }
            cb_next.set_enabled(false);
            tv_1.hide();
            cbx_1.hide();
            st_4.show();
            rb_1.hide();
            rb_2.hide();
            hpb_1.show();
            hpb_1.set_position(0);
            wf_export();
            break;
        }
        case 4:
            ui::close(*this);
            break;
        default:
            break;
    }
}

// Only the return to page 1 changes the display. The ticks are left alone, so going forward again
// shows the choice as it was.
void w_dnload_data::cb_prior_clicked() {
    --iw_num;
    if (iw_num != 1) return;
    cb_prior.set_enabled(false);
    rb_1.show();
    rb_2.show();
    tv_1.hide();
    cbx_1.hide();
    hpb_1.hide();
    st_3.set_text(page_1_text);
}

// Goes from step to step and stops at the first failure. Once begin has succeeded, each way out
// erases the work file, here or in wf_finish. The guard covers wf_finish as well, since that is
// called from here.
void w_dnload_data::wf_export() {
    hqlink::run_guard running(building_);
    st_4.set_text("请稍后，正在为下发数据做准备...");
    st_3.set_text("请稍候，正在导出数据...");
    base::exchange_file x;
    // Head office signs what it sends down: without its key nothing goes.
    if (std::string error; !services::site_public_key(x.folder(), error)) {
        base::tell(error);
        cb_next.set_enabled(true);
        return;
    }
    if (!x.begin()) {
        base::tell(x.error());
        cb_next.set_enabled(true);
        return;
    }
    if (!x.fill_from_template("empty.db")) {
        base::tell("文件复制失败!!!");
        x.erase_work();
        cb_next.set_enabled(true);
        return;
    }
    if (x.connect(*sqlca1, false) != 0) {
        base::tell("不能连接到指定的数据库!!!");
        x.erase_work();
        cb_next.set_enabled(true);
        return;
    }
    // The rows are now copied by the ticks as they stand, so the way back to the choice is taken
    // off the page.
    cb_prior.hide();
    options_.no_finance = cbx_1.checked();
    // The day is fixed once, so all date filters of one snapshot count from the same day even when
    // the copy runs past midnight.
    options_.today = rt::today();
    std::string why = wf_copy_items(options_);
    // The snapshot's number and what it gives the members, recorded at head
    // office before the file leaves: the stores' figures count from it.
    if (why.empty()) why = hqlink::record_snapshot(sqlca, *sqlca1, "KC" + rt::today().yyyymmdd() + ".cdb");
    if (!why.empty()) {
        // A snapshot without one of its tables would cost the stores that table.
        base::tell(why);
        // The connection is let go before the work file it has open is erased.
        sqlca1->rollback();
        sqlca1->disconnect();
        x.erase_work();
        return;
    }
    // The connection has to be closed before wf_finish signs and delivers the file, so a failed
    // disconnect ends the export.
    if (sqlca1->disconnect() != 0) {
        st_3.set_text("抱歉，导出文件失败!!!" + sqlca1->sqlerrtext);
        x.erase_work();
        cb_next.set_enabled(true);
        return;
    }
    st_4.set_text("");
    wf_finish(x);
}

// An empty text means go ahead, and one ticked item with one table that is not passed over is
// enough. With the finance option ticked, an item naming only "hy_xftj,cw_list" does not count,
// and the user is asked to choose. A menu without a send-down item gets its own message.
std::string w_dnload_data::wf_nothing_to_send(const hqlink::snapshot_options& options) const {
    bool items = false;
    for (long r = 1; r <= dw_1.row_count(); ++r) {
        if (!send_down_item(dw_1, r)) continue;
        items = true;
        if (!ticked_item(dw_1, r)) continue;
        for (const std::string& table : item_tables(dw_1, r))
            if (!hqlink::passed_over(table, options)) return {};
    }
    return items ? "请选择要下发的数据!!!" : "系统菜单中没有可以下发的数据项目，不能下发数据!!!";
}

// Copies the tables of each ticked item in menu order and returns the first error, or an empty
// text. One set of copied names spans all items: if two items name hy_member, the first fills it
// by its own filter and the second adds its rows through skip_present.
std::string w_dnload_data::wf_copy_items(const hqlink::snapshot_options& options) {
    long items = 0;
    for (long r = 1; r <= dw_1.row_count(); ++r)
        if (ticked_item(dw_1, r)) ++items;
    // Keeps the range from having no length when no item is ticked.
    hpb_1.set_range(0, items > 0 ? int(items) : 1);
    hqlink::table_copy copier(dw_2, dw_3, dw_4, sqlca, *sqlca1);
    std::set<std::string> copied;
    long item_no = 0;
    for (long r = 1; r <= dw_1.row_count(); ++r) {
        if (!ticked_item(dw_1, r)) continue;
        ++item_no;
        const std::string item = rt::trim(text_of(dw_1, r, "itemname"));
        for (const std::string& table : item_tables(dw_1, r)) {
            st_4.set_text("正在导出数据... " + table);
            // Lets the window show the new text before the copy of the table holds it up.
            ui::yield();
            if (hqlink::passed_over(table, options)) continue;
            hqlink::copy_rules rules = hqlink::snapshot_rules(table, item, options, sqlca);
            // A table that an earlier item sent: this item adds the rows not yet in the file.
            rules.skip_present = copied.count(table) > 0;
            if (std::string why = copier.copy(table, rules); !why.empty()) return why;
            copied.insert(table);
        }
        // The bar moves by items, not tables, so it stands still during an item with a long list.
        hpb_1.set_position(int(item_no));
    }
    // The stores' keys go down with every snapshot: each store checks the
    // transfer files of the others by them.
    if (!copied.count(hqlink::keys_table))
        return copier.copy(hqlink::keys_table,
                           hqlink::snapshot_rules(hqlink::keys_table, "", options, sqlca));
    return {};
}

// Signs the file, delivers it to the Upload folder or to a chosen one, then saves the ticks. A
// refused overwrite or a failed delivery returns before that point and leaves sys_menu as it was.
void w_dnload_data::wf_finish(base::exchange_file& x) {
    const std::string date = rt::today().yyyymmdd();
    const std::string name = "KC" + date + ".db";
    const bool spool = rb_2.checked();
    const std::string folder = spool ? x.folder() + "/Upload" : x.choose_folder();
    // An empty choice falls back to the exchange folder for the test below. The file looked for
    // ends in .cdb, while name, which goes to the exchange functions, ends in .db.
    const std::string target = (folder.empty() ? x.folder() : folder) + "/KC" + date + ".cdb";
    std::error_code ec;
    // With ec given, exists does not throw; a path that can't be examined counts as not existing,
    // and no question is asked.
    if (std::filesystem::exists(rt::native_path(target), ec) &&
        ui::message_box(box_title(), target + "文件已经存在，是否覆盖???", ui::icon::question,
                        ui::button_set::yes_no) != 1) {
        x.erase_work();
        return;
    }
    // The stores take only a snapshot that head office's key signed.
    const base::exchange_file::companion signature = x.signature(services::signed_kind::snapshot);
    bool delivered;
    if (spool) {
        st_3.set_text("请稍后，正在下发数据到指定的FTP服务器...");
        delivered = x.spool(name, "KC" + date, &signature);
    } else {
        delivered = x.save_to_folder(folder, name, &signature);
    }
    if (!delivered) {
        st_3.set_text("抱歉，导出文件失败!!!" + x.error());
        x.erase_work();
        cb_next.set_enabled(true);
        return;
    }
    // A spooled snapshot goes to spoolsend at once; the text says whether it
    // left or waits in Upload, and a box why it waits.
    const hqlink::spooled_now sent =
        spool ? hqlink::send_spooled_now(x.folder(), "KC" + date) : hqlink::spooled_now{};
    if (!spool)
        st_3.set_text("恭喜，数据导出成功：" + x.written_path());
    else if (sent.sent)
        st_3.set_text("恭喜，数据已经成功下发到指定的FTP服务器。");
    else
        st_3.set_text("数据文件已经生成，现在不能下发到FTP服务器，文件在" + x.folder() +
                      "/Upload中等待下发。");
    hpb_1.hide();
    cb_prior.hide();
    // The snapshot has been delivered by now, so a failure here loses only the changed ticks, and
    // the wizard still ends as done.
    if (dw_1.update() != 1 || sqlca.commit() != 0) {
        sqlca.rollback();
        base::tell("菜单更新失败!!!");
    }
    // The next press brings iw_num to 4, which closes the window.
    cb_next.set_text("完成(&F)");
    cb_next.set_enabled(true);
    x.erase_work();
    gf_log("通讯管理", "下发总部数据!!!");
    // Comes last, so that the ticks, the log entry and the clean-up are dealt with before the box
    // appears.
    if (spool && !sent.sent && !sent.why.empty()) hqlink::tell_ftp_failure(st_3.text(), sent.why);
}
