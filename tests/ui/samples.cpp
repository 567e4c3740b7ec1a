/*
 * Builds the sample windows, browse page and menus that the UI tests drive, together with the
 * fixture that prepares each test. Handlers append short strings to one shared trace, and the
 * tests compare that list to prove the order in which events ran. Parameters travel to a window
 * through ui::message(), which its open script reads, while gs_userstatus and gs_module decide
 * what the page allows. Windows, pages and menus are created by class name, so register_samples()
 * has to run before the first of them is opened. The fixture's constructor does this, then empties
 * the trace and resets the globals.
 */
#include "tests/ui/samples.hpp"

#include "runtime/core/clock.hpp"

namespace samples {

using ui::button_set;
using ui::icon;

// The list is a function-local static, so it outlives each test; the fixture clears it, and a test
// may clear it again through the returned reference to drop the entries of its set-up.
std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

// --- w_sample_entry ------------------------------------------------------------------------

w_sample_entry::w_sample_entry() : window("w_sample_entry", ui::window_type::response) {
    set_title("样例单据");
    place(0, 0, 2811, 1904);
    st_1.place(37, 1688, 224, 48);
    st_1.set_text("条形码：");
    sle_1.place(274, 1672, 635, 84);
    sle_1.set_tab_order(100);
    sle_2.place(64, 64, 600, 84);
    sle_2.set_tab_order(10);
    cb_yes.place(1979, 1664, 375, 100);
    cb_yes.set_text("确定(&O)");
    cb_yes.set_tab_order(90);
    cb_cancel.place(2377, 1664, 375, 100);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_tab_order(110);
    cb_cancel.set_cancel(true);
    pb_1.place(1723, 80, 78, 64);
    pb_1.set_picture_name("down.gif");
    pb_1.set_tip("选择日期");
    pb_1.set_tab_order(20);
    ole_1.place(567, 288, 1239, 592);
    ole_1.set_tab_order(30);
    ole_1.hide();

    // iw_key counts keys since the last modified, which sets it to 1. The next key makes it 2 and
    // Enter is ignored; the one after makes it 3, and Enter then saves. The handler calls clicked
    // directly, so it has to check for itself that cb_yes is enabled.
    sle_1.keydown = [this](int, int) {
        ++iw_key;
        trace().push_back("sle_1.keydown " + std::to_string(iw_key));
        if (iw_key > 2 && ui::key_down(ui::key::enter) && cb_yes.enabled()) cb_yes.clicked();
    };
    sle_1.modified = [this] {
        // The count restarts before the empty-text return, so a modified without text also holds
        // back the next Enter.
        iw_key = 1;
        trace().push_back("sle_1.modified " + sle_1.text());
        if (sle_1.text().empty()) return;
        scanned.push_back(sle_1.text());
        // Clearing the box leaves it ready for the next code; the value has already been stored in
        // scanned.
        sle_1.set_text("");
    };
    sle_2.modified = [this] {
        dirty = true;
        trace().push_back("sle_2.modified " + sle_2.text());
    };
    sle_2.editchanged = [this] { trace().push_back("sle_2.editchanged " + sle_2.text()); };
    sle_2.getfocus = [] { trace().push_back("sle_2.getfocus"); };
    sle_2.losefocus = [] { trace().push_back("sle_2.losefocus"); };
    cb_yes.getfocus = [] { trace().push_back("cb_yes.getfocus"); };
    // Pressing the button, Enter in sle_1 and a Yes in closequery all reach save() through this
    // one handler.
    cb_yes.clicked = [this] { save(); };
    cb_cancel.clicked = [this] {
        // Set before the close, so that closequery returns 0 at once and does not ask about
        // unsaved data.
        lb_exit = true;
        ui::close(*this);
    };
    pb_1.clicked = [this] {
        ole_1.set_value(rt::today());
        ole_1.show();
        ole_1.set_focus();
    };
    ole_1.date_clicked = [this](const std::string& yyyymmdd) {
        sle_2.set_text(yyyymmdd);
        // Set by hand, because here the date is put in by the script and not typed by the user.
        dirty = true;
        ole_1.hide();
    };
}

void w_sample_entry::open() {
    // Both parameters are copied first, since ui::message() is shared and a later event or window
    // may overwrite it.
    iw_stat = ui::message().string_parm;
    iw_dw = ui::message().power_object_parm;
    trace().push_back("open " + iw_stat);
    if (iw_stat == "add" || iw_stat == "copy") {
        set_title(title() + "\"添加\"");
        dirty = true;  // a new document holds its defaults from the start
    } else if (iw_stat == "see") {
        set_title(title() + "\"查看\"");
        sle_1.hide();
        st_1.hide();
        sle_2.set_display_only(true);
    }
    sle_2.set_focus();
}

// A result of 0 lets the window close and 1 keeps it open. No gives 0, Cancel gives 1, and Yes
// passes on the outcome of the save.
long w_sample_entry::closequery() {
    trace().push_back("closequery");
    if (lb_exit || !dirty) return 0;
    int rc = ui::message_box(title_prefix(), "数据已被改变，是否要保存???", icon::question,
                             button_set::yes_no_cancel, 3);
    if (rc == 1) {
        // save() reports failure by putting 1 in return_value, so it is zeroed first. With sle_2
        // empty, Yes ends in 1 and the window stays. The dirty flag could not serve here, as a
        // successful "add" save sets it again.
        ui::message().return_value = 0;
        cb_yes.clicked();
        return ui::message().return_value;
    }
    return rc == 2 ? 0 : 1;
}

void w_sample_entry::close() {
    trace().push_back("close");
}

long w_sample_entry::key(int k, int) {
    // F1 has key code 112, so subtracting 111 gives the number: 121 becomes "key F10".
    if (k >= ui::key::f(1) && k <= ui::key::f(12)) trace().push_back("key F" + std::to_string(k - 111));
    return 0;
}

// Ends in one of three ways by iw_stat: "see" closes without saving, "copy" saves and closes, and
// other modes save and stay open for the next document.
void w_sample_entry::save() {
    trace().push_back("save");
    if (iw_stat == "see") {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    if (sle_2.text().empty()) {
        ui::message_box(title_prefix(), "经手人不能为空，请重新输入!!!", icon::exclamation);
        sle_2.set_focus();
        // Tells closequery that the save was refused, which stops the close that asked for it.
        ui::message().return_value = 1;
        return;
    }
    ++saves;
    dirty = false;
    trace().push_back("saved " + sle_2.text());
    // saves is read after the close, so the window object must outlive ui::close() until this
    // script returns.
    if (iw_stat == "copy") {
        lb_exit = true;
        ui::close(*this);
        // The save goes on after its window closed, as scripts do.
        trace().push_back("after close " + std::to_string(saves));
        return;
    }
    // The window now stands for a new document, so it is emptied and counts as changed again, as
    // in open().
    sle_2.set_text("");
    dirty = true;
    sle_2.set_focus();
}

// --- w_sample_pick -------------------------------------------------------------------------

w_sample_pick::w_sample_pick() : window("w_sample_pick", ui::window_type::response) {
    set_title("选择人员");
    lb_1.set_tab_order(1);
    cb_ok.set_text("确定(&O)");
    cb_ok.set_tab_order(2);
    cb_ok.set_default(true);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(3);
    // Hands the chosen name back to the opener; the cancel button closes without a return value.
    cb_ok.clicked = [this] { ui::close_with_return(*this, lb_1.selected_item()); };
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_sample_pick::open() {
    // The opener's string becomes part of the title: a parameter "A" gives "选择人员-A".
    set_title(title() + "-" + ui::message().string_parm);
    lb_1.add_item("张三");
    lb_1.add_item("李四");
}

// --- w_sample_empty ------------------------------------------------------------------------

void w_sample_empty::open() {
    trace().push_back("empty.open");
    // The window closes from inside its own open script. The lines after it still write a member,
    // so the object may not be destroyed before the script ends.
    ui::close(*this);
    after_close_ran = true;
    trace().push_back("empty.after close");
}

// --- w_sample_main -------------------------------------------------------------------------

w_sample_main::w_sample_main() : window("w_sample_main", ui::window_type::main) {
    set_title("服装分销管理系统 Ver 9.0");
    place(0, 0, 3500, 2000);
}

// The order matters: of_resize reads the page's own size, so set_size comes before it. "page
// opened" is recorded last, which lets a test see that events posted by of_initialize run later
// still.
void w_sample_main::open_page(const std::string& class_name) {
    // The page starts 100 below the top; the same 100 is taken off its height here and in
    // resize(), so the three places must change together.
    page = ui::open_user_object(*this, class_name, 0, 100);
    if (!page) return;
    page->set_size(width(), height() - 100);
    page->call_function("of_resize");
    page->call_function("of_initialize", {"dw_tbdj_brow", ""});
    trace().push_back("page opened");
}

void w_sample_main::resize(int width, int height) {
    trace().push_back("main.resize " + std::to_string(width) + "x" + std::to_string(height));
    // The window can be resized before a page has been opened, so page may still be null.
    if (page) {
        page->set_size(width, height - 100);
        page->call_function("of_resize");
    }
}

long w_sample_main::key(int k, int) {
    trace().push_back("main.key " + std::to_string(k));
    return 0;
}

// --- w_sample_clock ------------------------------------------------------------------------

w_sample_clock::w_sample_clock() : window("w_sample_clock", ui::window_type::response) {
    set_title("上下班刷卡[按ESC关闭]");
    rb_5.set_text("正式(F10)");
    rb_5.set_checked(true);
    rb_6.set_text("试用或借用(F11)");
    sle_1.set_tab_order(20);
    // Clearing the box is also an edit, and the check keeps it from being recorded as a swipe.
    sle_1.editchanged = [this] {
        if (!sle_1.text().empty()) trace().push_back("swipe " + sle_1.text());
    };
    // Picking a kind gives the focus back to sle_1, so the next card number lands there.
    rb_5.clicked = [this] { sle_1.set_focus(); };
    rb_6.clicked = [this] { sle_1.set_focus(); };
}

void w_sample_clock::open() {
    // The window stays hidden until the first timer event shows it. When opened with "refuse" it
    // closes before a timer is started, so it is not shown by this route.
    hide();
    if (ui::message().string_parm == "refuse") {
        refuse_open = true;
        ui::message_box(title_prefix(), "请设置好考勤时间!!!");
        ui::close(*this);
        return;
    }
    st_date.set_text("tick 0");
    start_timer(1);
}

void w_sample_clock::timer() {
    ++ticks;
    st_date.set_text("tick " + std::to_string(ticks));
    show();
}

long w_sample_clock::key(int k, int) {
    // Control is read from the keyboard state, as the key argument carries just the Z.
    if (k == ui::key::f(12) || (k == ui::key::letter('Z') && ui::key_down(ui::key::control))) {
        sle_1.set_text("CARD-0012");
        // Putting the card's number in acts as typing it.
        sle_1.editchanged();
    } else if (k == ui::key::f(10)) {
        rb_5.set_checked(true);
    } else if (k == ui::key::f(11)) {
        rb_6.set_checked(true);
    }
    return 0;
}

// --- pages -----------------------------------------------------------------------------------

uo_sample_base::uo_sample_base(std::string class_name) : user_object(nullptr, std::move(class_name)) {
    dw_1.set_tab_order(40);
    p_add.set_picture_name("add1.gif");
    p_add.hand_pointer = true;
    p_delete.set_picture_name("delete1.gif");
    p_files.set_picture_name("files1.gif");
    // These base scripts record their name and do no more. A page that uses extend keeps them and
    // runs its own part afterwards, giving "base.ue_filter" and then "page.ue_filter". Each lambda
    // holds its own copy of the name.
    for (const char* e : {"ue_add", "ue_see", "ue_delete", "ue_key", "ue_message", "ue_filter"}) {
        std::string name = e;
        on(name, [name] { trace().push_back("base." + name); });
    }
    dw_1.doubleclicked = [](int) { trace().push_back("base.dw_1.doubleclicked"); };
    dw_1.keydown = [](int, int) { trace().push_back("base.dw_1.key"); };
    dw_1.rbuttondown = [](int, int) { trace().push_back("base.dw_1.rbuttondown"); };
    p_files.clicked = [] { trace().push_back("base.p_files.clicked"); };
}

uo_sample_brow::uo_sample_brow() : uo_sample_base("uo_sample_brow") {
    // w_sample_main calls these functions by name, so the strings must match those in open_page()
    // and resize().
    define_function("of_resize", [this] { of_resize(); });
    define_function("of_initialize", [this](const ui::event_args& a) {
        of_initialize(ui::arg_string(a, 0), ui::arg_string(a, 1));
    });
    // Sets gs_parm and passes the mode as the string parameter and the list as the object
    // parameter, both of which w_sample_entry::open reads. The events below capture this lambda by
    // value, because it is a local that ends with the constructor.
    auto open_entry = [this](const char* mode, bool needs_row) {
        if (needs_row && dw_1.selected_index() < 1) return;
        gs_parm = mode;
        ui::open_with_parm("w_sample_entry", mode, &dw_1);
    };
    extend("ue_add", [open_entry] { open_entry("add", false); });
    extend("ue_see", [open_entry] { open_entry("see", true); });
    extend("ue_filter", [] { trace().push_back("page.ue_filter"); });
    // Works on the selected row; without one, or with an answer other than Yes, the list is left
    // as it is.
    extend("ue_delete", [this] {
        if (dw_1.selected_index() < 1) return;
        if (ui::message_box(title_prefix(), "确定删除选定的行及相关的数据吗???", icon::question,
                            button_set::yes_no) != 1)
            return;
        dw_1.delete_item(dw_1.selected_index());
        trace().push_back("page.deleted");
    });
    // The keys are read from the keyboard as it is now, never from arguments.
    extend("ue_key", [this]() -> long {
        if (ui::key_down(ui::key::control)) {
            // The two checks are independent, so A and F held together run both events. The add
            // runs to its end, entry window included, before F is read.
            if (ui::key_down(ui::key::letter('A')) && right("+")) trigger_event("ue_add");
            if (ui::key_down(ui::key::letter('F'))) trigger_event("ue_filter");
        } else if (ui::key_down(ui::key::del) && right("-")) {
            trigger_event("ue_delete");
        }
        return ui::message().return_value;
    });
    on("ue_message", [] {
        ui::message_box(title_prefix(), "对不起，你没有权限查看!!!");
        trace().push_back("page.ue_message");
    });
    dw_1.keydown.extend([this](int, int) { trigger_event("ue_key"); });
    dw_1.doubleclicked.extend([this](int row) {
        if (row > 0) trigger_event("ue_see");
    });
    dw_1.rbuttondown.extend([this](int, int) {
        // A new menu for each click means that items switched off last time do not stay off. It is
        // kept in a member because the chosen item's handler runs after this one has returned.
        m_poput = ui::create_menu_as<ui::menu>("m_poput_menu");
        m_poput->item("m_copy").visible = false;
        m_poput->item("m_modify").visible = false;
        if (!right("+")) m_poput->item("m_add").enabled = false;
        if (!right("*")) m_poput->item("m_replace").enabled = false;
        if (!right("-")) m_poput->item("m_delete").enabled = false;
        // Comes on top of the rights: even a user with every right gets no delete, see or replace
        // on an empty list.
        if (dw_1.total_items() < 1) {
            m_poput->item("m_delete").enabled = false;
            m_poput->item("m_see").enabled = false;
            m_poput->item("m_replace").enabled = false;
        }
        m_poput->item("m_add").clicked = [this] { trigger_event("ue_add"); };
        m_poput->item("m_delete").clicked = [this] { trigger_event("ue_delete"); };
        // pointer_x() and pointer_y() are relative to the page, so its own position is added to
        // get a place in the window.
        m_poput->item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
        trace().push_back("page.rbuttondown done");
    });
    p_files.clicked.extend([this] {
        m_popmenu = ui::create_menu_as<ui::menu>("m_public_menu");
        if (!right("+")) m_popmenu->item("m_import").enabled = false;
        if (dw_1.total_items() < 1) m_popmenu->item("m_output").enabled = false;
        // Opens the menu just below the picture, with a gap of 16 under its bottom edge.
        m_popmenu->item("m_files").popmenu(x() + p_files.x(), y() + p_files.y() + p_files.height() + 16);
    });
}

// Apart from "超级用户", a right is a plain substring search. If iw_mk is "G3", then "G3+G3-" grants
// "+" and "-" but not "*". An empty sign looks for the bare "G3", so any signed entry for the page
// also grants viewing.
bool uo_sample_brow::right(const std::string& sign) const {
    return gs_userstatus == "超级用户" || gs_module.find(iw_mk + sign) != std::string::npos;
}

// Swaps the digit before the extension: "add1.gif" loses its last five characters, leaving "add",
// and gets "4." and "gif" to become "add4.gif". The name must therefore end in one digit, a dot
// and three letters.
void uo_sample_brow::switch_picture(ui::picture& p, bool on) {
    const std::string& n = p.picture_name();
    p.set_picture_name(n.substr(0, n.size() - 5) + (on ? "1." : "4.") + n.substr(n.size() - 3));
    p.set_enabled(on);
}

// Gives the list three quarters of the height left below its top, less 30, with the fraction cut.
// A page 1900 high with the list at 0 gives 1870 * 0.75 = 1402.5, so 1402.
void uo_sample_brow::of_resize() {
    dw_1.set_width(width() - 10);
    dw_1.set_height(int((height() - dw_1.y() - 30) * 0.25 * 3));
}

void uo_sample_brow::of_initialize(const std::string& dwname, const std::string& where) {
    trace().push_back("of_initialize " + dwname + " [" + where + "]");
    if (!right("")) {
        // Posted and not triggered, so the message box does not hold up the opener half way
        // through its script. The list stays empty in this case.
        post_event("ue_message");
    } else {
        dw_1.add_item("TB0001");
        dw_1.add_item("TB0002");
    }
    // A separate check from viewing: a user may see the rows and still find the add picture greyed
    // and disabled.
    if (!right("+")) switch_picture(p_add, false);
    dw_1.set_focus();
    trace().push_back("of_initialize end");
}

m_poput_menu::m_poput_menu() : menu("m_poput_menu") {
    auto& edit = add("m_edit", "编辑");
    // The entries hang under m_edit because the page calls popmenu on that item; each uses its
    // name as its text too.
    for (const char* n : {"m_add", "m_copy", "m_modify", "m_delete", "m_see", "m_replace"}) edit.add(n, n);
}

m_public_menu::m_public_menu() : menu("m_public_menu") {
    auto& files = add("m_files", "文件");
    files.add("m_import", "导入");
    files.add("m_output", "导出");
    files.add("m_print", "打印");
}

// --- w_sample_wizard -----------------------------------------------------------------------

w_sample_wizard::w_sample_wizard() : window("w_sample_wizard", ui::window_type::response) {
    set_title("下发数据");
    place(0, 0, 2523, 1608);
    st_3.set_text("选择下发数据方式。");
    rb_1.set_text("压缩文件(&E)(推荐)");
    rb_1.set_checked(true);
    rb_1.set_tab_order(1);
    rb_2.set_text("FTP服务器(&F)");
    rb_2.set_tab_order(2);
    tv_1.check_boxes = true;
    // The tree, check box and progress bar belong to later steps and stay hidden until next()
    // shows them.
    tv_1.hide();
    tv_1.set_tab_order(3);
    cbx_1.set_text("不下发财务数据");
    cbx_1.hide();
    cbx_1.set_tab_order(4);
    hpb_1.hide();
    cb_prior.set_text("<<上一步");
    cb_prior.set_enabled(false);
    cb_prior.set_tab_order(5);
    cb_next.set_text("下一步>>");
    cb_next.set_tab_order(6);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(7);

    // A click on a group, level 1, opens or closes it and records nothing. For an entry, the state
    // from before the click goes along with the posted event, so that tree_clicked_recorded can
    // tell whether the box changed.
    tv_1.clicked = [this](long handle) -> long {
        tv_1.select_item(handle);
        ui::tree_view_item item;
        tv_1.get_item(handle, item);
        if (item.level == 1) {
            if (item.expanded)
                tv_1.collapse_item(handle);
            else
                tv_1.expand_all(handle);
            return 2;
        }
        // The box toggles after this handler: record the tick once it has.
        post_event("ue_clicked", {handle, item.state_picture_index});
        return 0;
    };
    on("ue_clicked",
       [this](const ui::event_args& a) { tree_clicked_recorded(ui::arg_long(a, 0), ui::arg_long(a, 1)); });
    cbx_1.clicked = [this] {
        trace().push_back(std::string("DownFinance=") + (cbx_1.checked() ? "1" : "0"));
    };
    cb_next.clicked = [this] { next(); };
    cb_prior.clicked = [this] {
        // Just the return to step 1 needs work: it undoes what next() did on entering step 2.
        if (--iw_num == 1) {
            cb_prior.set_enabled(false);
            rb_1.show();
            rb_2.show();
            tv_1.hide();
            cbx_1.hide();
            hpb_1.hide();
            st_3.set_text("选择下发数据方式。");
        }
    };
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_sample_wizard::open() {
    tv_1.delete_item(0);
    struct group {
        const char* name;
        std::vector<std::pair<const char*, bool>> items;
    };
    for (const group& g :
         {group{"基本信息", {{"商品资料", true}, {"店铺资料", false}}}, group{"库存调拔", {}}}) {
        ui::tree_view_item gi;
        gi.label = g.name;
        gi.picture_index = gi.selected_picture_index = 1;
        gi.state_picture_index = 1;
        gi.children = true;
        // Parent 0 puts the group at the top level; the handle returned is the parent for its
        // entries.
        long gh = tv_1.insert_item_last(0, gi);
        for (const auto& [label, ticked] : g.items) {
            ui::tree_view_item ii;
            ii.label = label;
            ii.picture_index = ii.selected_picture_index = 2;
            // State picture 2 is a ticked box and 1 an empty one. ticks starts out equal to the
            // boxes and is keyed by label, so two entries with the same label would share one
            // record.
            ii.state_picture_index = ticked ? 2 : 1;
            tv_1.insert_item_last(gh, ii);
            ticks[label] = ticked ? 1 : 0;
        }
    }
    long first = tv_1.find_item(ui::tree_navigation::root);
    tv_1.expand_all(first);
    tv_1.select_item(first);
}

void w_sample_wizard::tree_clicked_recorded(long handle, long pictstate) {
    ui::tree_view_item item;
    // Nothing is recorded if the item is gone or its state is the same as before the click, as
    // when the click missed the box. A change from 1 to 2 stores 1, and from 2 to 1 stores 0.
    if (tv_1.get_item(handle, item) != 1 || item.state_picture_index == pictstate) return;
    ticks[item.label] = item.state_picture_index == 2 ? 1 : 0;
}

// Counts the step first and then sets up the one just entered: 2 is the choice of data, 3 the
// work, 4 the finish.
void w_sample_wizard::next() {
    ++iw_num;
    if (iw_num == 2) {
        cb_prior.set_enabled(true);
        rb_1.hide();
        rb_2.hide();
        tv_1.show();
        cbx_1.show();
        st_3.set_text("请选择要下发的数据，不用下发的把前面的勾去掉。");
    } else if (iw_num == 3) {
        // The loop yields, so a second press could re-enter next() during the work; the button
        // stays off until the loop is done.
        cb_next.set_enabled(false);
        tv_1.hide();
        cbx_1.hide();
        hpb_1.show();
        hpb_1.set_position(0);
        // Held across the yields, because is_open() and hpb_1 are still used after Cancel may have
        // closed the window.
        auto life = this->life();
        for (int i = 0; i < 10; ++i) {
            hpb_1.step_it();
            ui::yield();
            // Cancel may have closed the window while the work waited.
            if (!is_open()) {
                trace().push_back("build stopped at " + std::to_string(hpb_1.position()));
                return;
            }
        }
        // The button comes back as "完成", and its next press takes iw_num to 4, which closes the
        // window with "finish".
        st_3.set_text("数据下发完成。");
        cb_next.set_text("完成(&F)");
        cb_next.set_enabled(true);
    } else if (iw_num == 4) {
        ui::close_with_return(*this, "finish");
    }
}

// --- registration and fixture --------------------------------------------------------------

void register_samples() {
    // The names must match the strings used to open or create these classes. This runs again for
    // each test's fixture, so registering a name twice has to be accepted.
    ui::register_window<w_sample_entry>("w_sample_entry");
    ui::register_window<w_sample_pick>("w_sample_pick");
    ui::register_window<w_sample_empty>("w_sample_empty");
    ui::register_window<w_sample_main>("w_sample_main");
    ui::register_window<w_sample_clock>("w_sample_clock");
    ui::register_window<w_sample_wizard>("w_sample_wizard");
    ui::register_user_object<uo_sample_brow>("uo_sample_brow");
    ui::register_menu<m_poput_menu>("m_poput_menu");
    ui::register_menu<m_public_menu>("m_public_menu");
}

// gtest builds a new fixture for each test, so this undoes what an earlier test left in the
// globals and the trace. Full rights are the default, and failures found by the UI driver become
// non-fatal test failures.
ui_test::ui_test() {
    register_samples();
    trace().clear();
    gs_userstatus = "超级用户";
    gs_module.clear();
    gs_parm.clear();
    ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
}

void ui_test::TearDown() {
    // gtest calls TearDown after the test body even when a failed ASSERT has cut it short, so the
    // driver's expectations are checked then too.
    ui.verify();
}

}  // namespace samples
