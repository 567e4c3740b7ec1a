// uo_brows: the ancestor of the browse pages that the main window opens into
// its page area. It gives every page the title bar `dw_bar`, the toolbar
// pictures, the list `dw_1` (in which the user selects rows) between the rules
// `uo_1` and `uo_2`, the menu variables `m_popmenu` and `m_poput`, and the
// page events.
//
// A page derives from it, sets its module code `iw_mk`, and extends the
// ancestor's events (the ancestor's handler runs first and returns):
//   - user events `ue_add`, `ue_copy`, `ue_modify`, `ue_see`, `ue_delete`,
//     `ue_key` (key, keyflags): the ancestor's handlers do nothing, so a page
//     that extends them does the whole work; `ue_message` is the page's own;
//   - `ue_filter`, `ue_replace`, `ue_goto`, `ue_print`, `ue_output`,
//     `ue_changeprice`: handled by the ancestor alone, raised by the pages;
//   - dw_1's `clicked` (selection), `doubleclicked`, `key`, `rbuttondown`,
//     `rowfocuschanged` and p_files's `clicked`: extended with
//     rt::ui::extend_function / `.extend`.
// The list's tools work on dw_1 for the page's life: p_sort sorts it,
// p_column shows and hides columns, p_font sets its font, p_zoom and
// p_rowheight its size and row height, p_graph charts it (w_brows_*).
// The pictures `p_add`, `p_modify` and `p_delete` raise `ue_add`, `ue_modify`
// and `ue_delete` when clicked (a disabled picture takes no click); the items
// of the menus made by of_new_poput / of_new_popmenu raise the page's events
// of their names. Whatever raises them, the page's `ue_add`, `ue_copy`,
// `ue_modify` and `ue_delete` test the right themselves (of_right).
#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/menus/m_poput_menu.hpp"
#include "modules/base/menus/m_public_menu.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/picture.hpp"
#include "runtime/ui/user_object.hpp"

class uo_brows : public rt::ui::user_object {
  public:
    // The page's class name, as the registry knows it.
    explicit uo_brows(std::string class_name);
    ~uo_brows() override;

    rt::ui::datawindow_control dw_bar{this, "dw_bar"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::picture p_add{this, "p_add"};
    rt::ui::picture p_modify{this, "p_modify"};
    rt::ui::picture p_delete{this, "p_delete"};
    rt::ui::picture p_query{this, "p_query"};
    rt::ui::picture p_files{this, "p_files"};
    rt::ui::picture p_excel{this, "p_excel"};
    rt::ui::picture p_sort{this, "p_sort"};
    rt::ui::picture p_column{this, "p_column"};
    rt::ui::picture p_font{this, "p_font"};
    rt::ui::picture p_zoom{this, "p_zoom"};
    rt::ui::picture p_rowheight{this, "p_rowheight"};
    rt::ui::picture p_graph{this, "p_graph"};
    uo_hline uo_2{this, "uo_2"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};

    // The menus of the last right click in the list and the last click on
    // p_files; each click replaces the one before.
    std::unique_ptr<m_public_menu> m_popmenu;
    std::unique_ptr<m_poput_menu> m_poput;

    // The page's module code in the user's rights string; the page sets it.
    std::string iw_mk;

    // Columns of dw_1 that the user hid with the column tool (p_column): the
    // tool offers them again, but never a column the page hid itself.
    std::set<std::string> is_user_hidden;

    // Whether the signed-in user holds the page's right of the sign ("" view,
    // "+" add and copy, "*" modify and replace, "-" delete): the super user
    // holds every right; anyone else when iw_mk followed by the sign occurs
    // anywhere in gs_module.
    bool of_right(std::string_view sign) const;

    // Gives a toolbar picture its normal look ("add1.gif") and enables it, or
    // its greyed look ("add4.gif") and disables it: the character before the
    // name's last dot carries the look.
    static void of_picture(rt::ui::picture& p, bool normal);

    // A fresh right-click menu in m_poput (replacing the last one) whose items
    // raise this page's events.
    m_poput_menu& of_new_poput();
    // A fresh file menu in m_popmenu whose items raise this page's events.
    m_public_menu& of_new_popmenu();
    // The files menu below p_files without its import, export and transfer
    // items, for pages that only list and print.
    long of_files_menu();
    // The right-click menu at the pointer: add and copy by the add right,
    // modify and replace by the modify right, delete by the delete right;
    // copy, modify, delete, see and replace greyed on an empty list; the
    // items named in `always_off` greyed whatever the rights.
    long of_edit_menu(std::initializer_list<const char*> always_off = {});
    // The right-click menu of a page whose rows are only deleted: the other
    // record items hidden, delete greyed without the delete right or a
    // current row.
    long of_delete_menu();
    // Ctrl+A/C/M/O/F/H/G/P and Delete raise their events, each only for a user
    // holding its right.
    long of_shortcut_keys();

  private:
    void wf_layout();
    void dw_1_clicked(long row);
    void dw_1_rowfocuschanged(long row);
    void ue_output();

    long il_anchor = 0;
};
