/*
 * Builds the frame of a browse page and turns clicks, keys and menu choices into named page
 * events. The constructor wires it all: pictures trigger events or open tool windows on the list,
 * and dw_1's own events keep the row selection around a shared anchor row. of_right reads the
 * user's rights, which the edit and delete menus and the shortcuts consult for changes to records.
 * Each menu function builds a new menu, adjusts its items, shows it and returns the message's
 * return value.
 */
#include "modules/base/browse/uo_brows.hpp"

#include "runtime/core/text.hpp"
#include "runtime/dw/export.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

// Frame of the ancestor, in layout units: the title bar, a rule, the toolbar,
// a rule; the page places its list below (dw_1's top is the page's).
constexpr int bar_height = 96;
// These heights depend on each other: the first rule covers 100 to 108, the pictures 120 to 208,
// the second rule 216 to 224, and the list starts at 232. Changing one means checking the rest.
constexpr int toolbar_y = 120;
constexpr int picture_size = 88;
constexpr int picture_step = 100;
constexpr int list_top = 232;

}  // namespace

uo_brows::uo_brows(std::string class_name) : user_object(nullptr, std::move(class_name)) {
    set_size(3411, 1664);
    dw_bar.set_dataobject("dw_title_bar");
    dw_bar.border = false;
    dw_bar.vscroll_bar = false;
    dw_bar.set_read_only(true);
    if (!gs_title.empty()) dw_bar.set_header_text("p_2", gs_title);

    struct tool {
        ui::picture& p;
        const char* name;
        const char* tip;
    };
    const tool tools[] = {
        {p_add, "add1.gif", "添加记录"},
        {p_modify, "modify1.gif", "修改记录"},
        {p_delete, "delete1.gif", "删除记录"},
        {p_query, "query1.gif", "查询"},
        {p_files, "files1.gif", "数据导入、导出、打印、预览等"},
        {p_excel, "out1.gif", "导出Excel"},
        {p_sort, "sort1.gif", "排序"},
        {p_column, "column1.gif", "显示隐藏列"},
        {p_font, "font1.gif", "设置字体"},
        {p_zoom, "zoom1.gif", "放大放小"},
        {p_rowheight, "rowheight1.gif", "调整间距"},
        {p_graph, "graph1.gif", "制作统计图"},
    };
    // The order of the table is the order on screen. Pictures of 88 at a step of 100 leave gaps of
    // 12, so the first stands at 16 and the twelfth at 1116.
    int x = 16;
    for (const tool& t : tools) {
        t.p.set_picture_name(t.name);
        t.p.set_tip(t.tip);
        t.p.hand_pointer = true;
        t.p.place(x, toolbar_y, picture_size, picture_size);
        x += picture_step;
    }
    dw_1.place(0, list_top, 3401, 672);
    dw_1.set_tab_order(40);
    dw_1.hscroll_bar = true;
    dw_1.hsplit_scroll = true;
    wf_layout();

    // The page events: the ancestor's part of those the pages extend does
    // nothing, so that nothing happens twice.
    for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_see", "ue_delete", "ue_key", "ue_message",
                          "ue_changeprice", "ue_replace"})
        on(e, [] {});
    on("ue_filter", [this] { ui::open_with_parm("w_brows_filter", &dw_1, parent_window()); });
    on("ue_goto", [this] { ui::open_with_parm("w_brows_goto", &dw_1, parent_window()); });
    on("ue_print", [this] {
        if (dw_1.print(dw_1.title(), true) == -1)
            ui::message_box(box_title(), "打印失败：没有可用的打印机!!!", ui::icon::exclamation);
    });
    on("ue_output", [this] { ue_output(); });

    // Triggering the event, rather than calling a method, lets whatever handler the page has added
    // to it run.
    p_add.clicked = [this] { trigger_event("ue_add"); };
    p_modify.clicked = [this] { trigger_event("ue_modify"); };
    p_delete.clicked = [this] { trigger_event("ue_delete"); };
    p_query.clicked = [this] { trigger_event("ue_filter"); };
    p_excel.clicked = [this] { trigger_event("ue_output"); };
    p_files.clicked = [] {};
    // The list's tools: their settings last for the page's life.
    p_sort.clicked = [this] { ui::open_with_parm("w_brows_sort", &dw_1, parent_window()); };
    // The column tool gets the page instead of the list, because it also reads and updates
    // is_user_hidden.
    p_column.clicked = [this] { ui::open_with_parm("w_brows_column", this, parent_window()); };
    p_font.clicked = [this] { ui::open_with_parm("w_brows_font", &dw_1, parent_window()); };
    // Zoom and row height share one window class; the string tells it which setting to change.
    p_zoom.clicked = [this] { ui::open_with_parm("w_brows_size", "zoom", &dw_1, parent_window()); };
    p_rowheight.clicked = [this] { ui::open_with_parm("w_brows_size", "rowheight", &dw_1, parent_window()); };
    p_graph.clicked = [this] { ui::open_with_parm("w_brows_graph", &dw_1, parent_window()); };

    dw_1.clicked = [this](long row, const std::string&) -> long {
        dw_1_clicked(row);
        return 0;
    };
    dw_1.rowfocuschanged = [this](long row) -> long {
        dw_1_rowfocuschanged(row);
        return 0;
    };
    dw_1.doubleclicked = [](long, const std::string&) -> long { return 0; };
    dw_1.rbuttondown = [](long, const std::string&) -> long { return 0; };
    dw_1.key = [](int, int) -> long { return 0; };
}

uo_brows::~uo_brows() = default;

// Takes the page's current width, so the constructor calls it only after set_size.
void uo_brows::wf_layout() {
    dw_bar.place(0, 0, width() - 2, bar_height);
    uo_1.place(0, bar_height + 4, width(), 8);
    uo_2.place(0, toolbar_y + picture_size + 8, width(), 8);
}

bool uo_brows::of_right(std::string_view sign) const {
    if (gs_userstatus == "超级用户") return true;
    // A page without a module code gets no right here; otherwise the bare sign would be searched
    // for and found in any module's entry.
    if (iw_mk.empty()) return false;
    return rt::pos(gs_module, iw_mk + std::string(sign)) > 0;
}

void uo_brows::of_picture(ui::picture& p, bool normal) {
    const std::string& n = p.picture_name();
    std::int64_t len = rt::len(n);
    // For "add1.gif" (8 characters) this joins "add", "1." or "4.", and "gif". It counts on a
    // one-character look and a three-letter extension. A name under 5 characters stays as it is,
    // but the picture is still enabled or disabled.
    if (len >= 5) p.set_picture_name(rt::left(n, len - 5) + (normal ? "1." : "4.") + rt::right(n, 3));
    p.set_enabled(normal);
}

// The page owns the menu, and the reference returned holds only until the next call, which
// destroys that menu.
m_poput_menu& uo_brows::of_new_poput() {
    m_poput = std::make_unique<m_poput_menu>();
    m_poput->of_target(*this);
    return *m_poput;
}

m_public_menu& uo_brows::of_new_popmenu() {
    m_popmenu = std::make_unique<m_public_menu>();
    m_popmenu->of_target(*this);
    return *m_popmenu;
}

// Selection in the list: a click selects the row alone, Ctrl+click adds or
// removes it, Shift+click selects the rows from the last plain click to it.
void uo_brows::dw_1_clicked(long row) {
    // A click outside the rows leaves both selection and anchor alone.
    if (row < 1) return;
    if (ui::key_down(ui::key::control)) {
        dw_1.select_row(row, !dw_1.is_selected(row));
        // A Ctrl+click moves the anchor too, even when it deselects the row, so a following
        // Shift+click starts from here.
        il_anchor = row;
    } else if (ui::key_down(ui::key::shift) && il_anchor > 0 && il_anchor <= dw_1.row_count()) {
        // The anchor stays put, so ranges can be redrawn: with anchor 5, Shift+click on 2 selects
        // 2 to 5, and then on 8 selects 5 to 8. With no anchor, or one beyond the last row after
        // the list has shrunk, the click counts as a plain one.
        dw_1.select_row(0, false);
        for (long r = std::min(il_anchor, row); r <= std::max(il_anchor, row); ++r) dw_1.select_row(r, true);
    } else {
        dw_1.select_row(0, false);
        dw_1.select_row(row, true);
        il_anchor = row;
    }
}

// Moving to a row otherwise than by a Ctrl or Shift click (arrow keys, a
// script) makes it the one selected row, so that what the page acts on is
// what the user sees highlighted.
void uo_brows::dw_1_rowfocuschanged(long) {
    if (ui::key_down(ui::key::control) || ui::key_down(ui::key::shift)) return;
    // The row is read from the list, not from the event's argument. When it is 0 nothing stays
    // selected and the anchor is cleared, so the next Shift+click acts as a plain click.
    long row = dw_1.get_row();
    dw_1.select_row(0, false);
    if (row > 0) dw_1.select_row(row, true);
    il_anchor = row;
}

// The list's rows in view, with their headers, into a file the user names.
void uo_brows::ue_output() {
    std::string path, file;
    if (ui::get_file_save_name("数据导出", path, file, "xlsx",
                               "Excel文件 (*.xlsx),*.xlsx,文本文件 (*.txt),*.txt,CSV文件 (*.csv),*.csv") != 1)
        return;
    // Four characters are enough to tell the formats apart: ".txt" and ".csv" match in either
    // case, while "book.xlsx" yields "xlsx" and falls through to the workbook format, as does a
    // name with any other ending.
    std::string ext = rt::lower(rt::right(path, 4));
    auto format = ext == ".txt"   ? rt::dw::export_format::text
                  : ext == ".csv" ? rt::dw::export_format::csv
                                  : rt::dw::export_format::xlsx;
    std::string error;
    if (rt::dw::save_as(dw_1, path, format, &error) != 1)
        ui::message_box(box_title(), "数据导出失败：" + error, ui::icon::exclamation);
}

long uo_brows::of_files_menu() {
    m_public_menu& m = of_new_popmenu();
    for (const char* hidden : {"m_import", "m_output", "m_drsp", "m_dcsp"}) m.item(hidden).visible = false;
    // Picture positions are relative to the page, so the page's own offset is added. The menu
    // opens 16 units below the picture's lower edge.
    m.item("m_files").popmenu(x() + p_files.x(), y() + p_files.y() + p_files.height() + 16);
    return ui::message().return_value;
}

long uo_brows::of_edit_menu(std::initializer_list<const char*> always_off) {
    m_poput_menu& m = of_new_poput();
    // Items are only ever switched off here, never on, so the order of the tests below doesn't
    // matter and no later one can undo a missing right.
    auto disable = [&m](std::initializer_list<const char*> items) {
        for (const char* item : items) m.item(item).enabled = false;
    };
    if (!of_right("+")) disable({"m_add", "m_copy"});
    if (!of_right("*")) disable({"m_modify", "m_replace"});
    if (!of_right("-")) disable({"m_delete"});
    disable(always_off);
    if (dw_1.row_count() < 1) disable({"m_copy", "m_modify", "m_delete", "m_see", "m_replace"});
    // The pointer is measured within the page; adding the page's position puts the menu under it.
    m.item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
    return ui::message().return_value;
}

long uo_brows::of_delete_menu() {
    m_poput_menu& m = of_new_poput();
    for (const char* hidden : {"m_add", "m_copy", "m_modify", "m_replace", "m_see"})
        m.item(hidden).visible = false;
    // The test is for a current row, where of_edit_menu only asks whether the list has rows.
    if (!of_right("-") || dw_1.get_row() < 1) m.item("m_delete").enabled = false;
    m.item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
    return ui::message().return_value;
}

long uo_brows::of_shortcut_keys() {
    auto down = [](int key) { return ui::key_down(key); };
    // While Ctrl is held only the letters count, so Ctrl+Delete raises nothing.
    if (down(ui::key::control)) {
        struct shortcut {
            char letter;
            const char* event;
            const char* right;  // nullptr: none needed
        };
        // The loop doesn't stop at a match: if several of these letters are down, each raises its
        // event in table order. A null right skips of_right altogether, unlike "", which would
        // test the view right.
        for (const shortcut& s : {shortcut{'A', "ue_add", "+"}, shortcut{'C', "ue_copy", "+"},
                                  shortcut{'M', "ue_modify", "*"}, shortcut{'O', "ue_changeprice", "*"},
                                  shortcut{'F', "ue_filter", nullptr}, shortcut{'H', "ue_replace", "*"},
                                  shortcut{'G', "ue_goto", nullptr}, shortcut{'P', "ue_print", nullptr}})
            if (down(ui::key::letter(s.letter)) && (!s.right || of_right(s.right))) trigger_event(s.event);
    } else if (down(ui::key::del) && of_right("-")) {
        trigger_event("ue_delete");
    }
    return ui::message().return_value;
}
