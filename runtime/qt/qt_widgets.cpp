// The widgets of windows and controls, and how they follow the model.
#include <QtWidgets>

#include "runtime/qt/qt_impl.hpp"
#include "runtime/qt/qt_pictures.hpp"
#include "runtime/ui/check_box.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/graph.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/list_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/multi_line_edit.hpp"
#include "runtime/ui/picture.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/picture_list_box.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/tab.hpp"
#include "runtime/ui/tree_view.hpp"
#include "runtime/ui/user_object.hpp"

namespace rt::qt {

namespace ui = rt::ui;
namespace in = rt::ui::input;

namespace {

// The model keeps red in the lowest byte, then green, then blue: 255 is pure red and 16711680
// (0xff0000) pure blue. Higher bits are ignored.
QColor color_of(long c) {
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// A top-level window of the model. Closing it from its title bar, resizing it,
// clicking its background and activating it are reported to the runtime; the
// runtime decides and the driver removes the widget when the window has closed.
class window_widget : public QWidget {
  public:
    window_widget(qt_driver::impl& d, ui::window& w) : d_(d), w_(w), life_(w.life()) {
        // Closing must not delete the widget, because the driver's maps still point to it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        // A response window blocks input to the program's other windows while it shows. Flags and
        // modality are set here, before the first show, since changing the flags later would hide
        // the window.
        if (w.is_response()) {
            setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowSystemMenuHint);
            setWindowModality(Qt::ApplicationModal);
        } else if (w.resizable) {
            setWindowFlags(Qt::Window);
        } else {
            // Its controls keep their places: a window that does not follow its
            // size cannot be maximised.
            setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        }
        setFocusPolicy(Qt::ClickFocus);
    }

  protected:
    // The event is refused first, so Qt does not hide the window by itself; the runtime's answer
    // comes back through the model. No member is used after the call, which may close the window.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (!d_.syncing && !life_.expired()) in::close_window(w_);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // A size set by sync_window comes from the model and must not be reported back as the
        // user's.
        if (d_.syncing || life_.expired()) return;
        // Units are finer than pixels. If the new size already matches the model's in pixels,
        // converting it back could only round the model's exact units away.
        if (e->size().width() == to_pixels(w_.width()) && e->size().height() == to_pixels(w_.height()))
            return;
        in::resized(w_, to_units(e->size().width()), to_units(e->size().height()));
    }
    // The window stays where the user or the window manager put it.
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        // Moves of a window that is not showing are not the user's, so the model keeps its place.
        if (d_.syncing || life_.expired() || !isVisible()) return;
        in::moved(w_, to_units(pos().x()), to_units(pos().y()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (life_.expired()) return;
        QPoint p = e->position().toPoint();
        // The position goes first, so that what the click sets off can already read where the
        // pointer is. Buttons other than the left one report the position alone.
        in::pointer_moved(w_, to_units(p.x()), to_units(p.y()));
        if (e->button() == Qt::LeftButton) in::click_window(w_);
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        // Qt sends this change both when a window gains and when it loses activation; only the
        // gain goes on.
        if (e->type() != QEvent::ActivationChange || !isActiveWindow() || d_.syncing || life_.expired())
            return;
        // An activation asked for while the window showed can arrive once it
        // has gone: the window active by now takes the system's focus back.
        if (!isVisible()) {
            if (ui::window* now = ui::active_window(); now && now != &w_) d_.self.activate(*now);
            return;
        }
        in::activated(w_);
    }

  private:
    qt_driver::impl& d_;
    ui::window& w_;
    // Expires with the model's window. Qt can still deliver events after that, so each handler
    // tests it before touching w_.
    std::weak_ptr<const ui::object*> life_;
};

// A static text or picture: a label that reports clicks.
class click_label : public QLabel {
  public:
    click_label(ui::control& c, QWidget* parent) : QLabel(parent), c_(c), life_(c.life()) {}

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (life_.expired()) return;
        QPoint p = e->position().toPoint();
        // The label knows the pointer in its own pixels. Adding the control's place in the window
        // turns it into window units; a control without a window skips this step. The right click
        // below is reported in the control's own units instead.
        if (auto* w = c_.parent_window())
            in::pointer_moved(*w, c_.window_x() + to_units(p.x()), c_.window_y() + to_units(p.y()));
        if (e->button() == Qt::LeftButton)
            in::click(c_);
        else if (e->button() == Qt::RightButton)
            in::right_click(c_, to_units(p.x()), to_units(p.y()));
    }
    // Unless mouse tracking is on, Qt sends moves to a label only while a button is held. The last
    // argument tells whether it is the left one.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (life_.expired()) return;
        QPoint p = e->position().toPoint();
        in::mouse_move(c_, to_units(p.x()), to_units(p.y()), e->buttons() & Qt::LeftButton);
    }
    // Qt sends this in place of the second press, so a double click reaches the runtime as one
    // click followed by one double click.
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (!life_.expired()) in::double_click(c_);
    }

  private:
    ui::control& c_;
    std::weak_ptr<const ui::object*> life_;
};

class line_widget : public QWidget {
  public:
    line_widget(ui::line& l, QWidget* parent) : QWidget(parent), l_(l) {
        // Clicks pass through to whatever lies beneath the line.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(color_of(l_.line_color()), std::max(1, to_pixels(l_.thickness()))));
        // The widget's corner stands for the smaller x and the smaller y of the two ends, so both
        // ends are drawn relative to it. A line from (100, 40) to (20, 80) is drawn from (80, 0)
        // to (0, 40), in units, and keeps its slant.
        int ox = std::min(l_.begin_x(), l_.end_x()), oy = std::min(l_.begin_y(), l_.end_y());
        p.drawLine(to_pixels(l_.begin_x() - ox), to_pixels(l_.begin_y() - oy), to_pixels(l_.end_x() - ox),
                   to_pixels(l_.end_y() - oy));
    }

  private:
    ui::line& l_;
};

// A tree whose clicks go to the runtime first: the runtime decides whether a
// click on a check box toggles it.
class tree_widget : public focus_marked<QTreeWidget> {
  public:
    tree_widget(qt_driver::impl& d, ui::tree_view& t, QWidget* parent)
        : focus_marked(parent), d_(d), t_(t), life_(t.life()) {
        setHeaderHidden(true);
        connect(this, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* i) { expand(i, true); });
        connect(this, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* i) { expand(i, false); });
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        QPoint p = e->position().toPoint();
        QTreeWidgetItem* item = itemAt(p);
        QRect r = item ? visualItemRect(item) : QRect();
        // Left of an item's rectangle lies its expand mark, which Qt handles itself and reports
        // through the expanded and collapsed signals.
        if (!item || p.x() < r.left() || life_.expired()) {
            focus_marked::mousePressEvent(e);  // the expand mark and empty space
            return;
        }
        // The handle that fill_tree stored with the item; it is how the model knows the entry.
        long handle = item->data(0, Qt::UserRole).toLongLong();
        // The check box is drawn at the left end of the item's rectangle. The 6 pixels allow for
        // the space around it.
        int box = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
        bool on_box = t_.check_boxes && p.x() < r.left() + box;
        // Qt's own handler is passed over for a press on an item, so the focus has to be taken by
        // hand. Selection and check mark change when the tree is next filled from the model.
        setFocus(Qt::MouseFocusReason);
        if (e->button() == Qt::LeftButton) in::tree_click(t_, handle, on_box);
    }
    // Qt's handler is not called, so a double click does not open or close a branch unless the
    // runtime does so.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QTreeWidgetItem* item = itemAt(e->position().toPoint());
        if (item && !life_.expired()) in::tree_double_click(t_, item->data(0, Qt::UserRole).toLongLong());
    }

  private:
    void expand(QTreeWidgetItem* i, bool on) {
        // fill_tree opens branches as the model has them, which sends the same signals; they must
        // not return as the user's doing.
        if (d_.syncing || life_.expired()) return;
        in::tree_expand(t_, i->data(0, Qt::UserRole).toLongLong(), on);
    }
    qt_driver::impl& d_;
    ui::tree_view& t_;
    std::weak_ptr<const ui::object*> life_;
};

// Adds the children of one handle and then, through itself, everything below them. A null parent
// means the top level. The item the model has selected is handed back in current, which stays as
// it was when none matches.
void fill_tree(QTreeWidget* tw, ui::tree_view& t, QTreeWidgetItem* parent, long parent_handle,
               QTreeWidgetItem*& current) {
    for (long h : t.child_items(parent_handle)) {
        ui::tree_view_item it;
        t.get_item(h, it);
        auto* qi = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tw);
        qi->setText(0, qs(it.label));
        qi->setData(0, Qt::UserRole, qlonglong(h));
        // The flag that lets the user check an item is left out, so Qt cannot toggle the box on
        // its own.
        qi->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // State picture 2 means checked; any other shows an empty box.
        if (t.check_boxes) qi->setCheckState(0, it.state_picture_index == 2 ? Qt::Checked : Qt::Unchecked);
        // An entry said to have children, but with none in the model yet, still gets its expand
        // mark. Opening it tells the runtime, which can then supply them.
        if (it.children && t.child_items(h).empty())
            qi->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        if (h == t.selected_item()) current = qi;
        fill_tree(tw, t, qi, h, current);
        qi->setExpanded(it.expanded);
    }
}

template <class F>
auto guarded(qt_driver::impl& d, ui::control& c, F f) {
    // Wraps a handler for a Qt signal. Calls that come while the driver itself changes widgets, or
    // after the control has gone, are dropped. The control is held by reference, so life must be
    // tested before it is used. The handler receives every argument of the signal, which is why
    // some take a bool they do not use.
    return [&d, &c, life = c.life(), f](auto&&... args) {
        if (d.syncing || life.expired()) return;
        f(c, args...);
    };
}

}  // namespace

// Both directions are kept in step: from model to widget for syncing, from widget to model for
// events. forget removes both.
void qt_driver::impl::map(const ui::object& o, QWidget* w) {
    widgets[&o] = w;
    objects[w] = const_cast<ui::object*>(&o);
}

QWidget* qt_driver::impl::widget_of(const ui::object* o) const {
    auto it = widgets.find(o);
    return it == widgets.end() ? nullptr : it->second;
}

// Climbs from the object itself through its parents, so an inner part finds its control: the line
// edit inside an editable combo box leads to the drop-down list.
ui::object* qt_driver::impl::model_of(const QObject* o) const {
    for (; o; o = o->parent()) {
        auto it = objects.find(o);
        if (it != objects.end()) return it->second;
    }
    return nullptr;
}

// Goes through the children first, then drops the object's own entries. It deletes no widget, and
// an object that never had one is simply passed over.
void qt_driver::impl::forget(const ui::object& o) {
    for (ui::control* c : o.controls()) forget(*c);
    if (auto* dw = dynamic_cast<const ui::datawindow_control*>(&o))
        forget_datawindow(const_cast<ui::datawindow_control&>(*dw));
    auto it = widgets.find(&o);
    if (it == widgets.end()) return;
    objects.erase(it->second);
    widgets.erase(it);
}

void qt_driver::impl::apply_font(QWidget* w, const ui::font_spec& f) {
    QFont font = qt_font(f);
    // Set only when it differs, which spares the widget a new layout and repaint at each sync.
    if (w->font() != font) w->setFont(font);
}

QPixmap qt_driver::impl::picture(const std::string& name) const {
    return picture_of(qs(pictures), name);
}

// A picture button placed over another control (a date field's calendar
// button inside the field's right end) shows above it, whichever of the two
// the window made first.
void qt_driver::impl::raise_small_buttons(const ui::object& holder) {
    for (ui::control* c : holder.controls()) {
        if (dynamic_cast<ui::picture_button*>(c)) {
            // Raising works among widgets with the same parent, so the nested holders are gone
            // through as well.
            if (QWidget* b = widget_of(c)) b->raise();
        }
        raise_small_buttons(*c);
    }
}

// A dialog or pop-up that its design and its opening leave in the screen's
// corner shows centred over the window that opened it, else on the screen.
void qt_driver::impl::place_unplaced(ui::window& w) {
    // Only a window still at (0, 0) counts as unplaced, and main and child windows keep even that
    // place.
    if (w.x() != 0 || w.y() != 0 || w.type() == ui::window_type::main || w.type() == ui::window_type::child)
        return;
    QWidget* over = w.owner() ? widget_of(w.owner()) : nullptr;
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // An owner that is not showing has no useful place, so the free area of its screen is used
    // instead.
    const QRect area = over && over->isVisible() ? over->frameGeometry() : room;
    const QSize size(to_pixels(w.width()), to_pixels(w.height()));
    // For an area at (100, 100) of 1000 x 600 pixels and a dialog of 400 x 200, the centre is
    // (599, 399) and the corner becomes (399, 299).
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // Keeps the dialog inside the screen's free area. The inner max stops the upper limit from
    // falling below the lower one, which std::clamp does not allow; a dialog larger than the
    // screen thus starts at the left and top edges.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
    const int x = to_units(at.x()), y = to_units(at.y());
    if (x == 0 && y == 0) return;  // the corner is already its place: moving there would only ask again
    sync_guard g(syncing);
    w.move(x, y);
}

// The window is mapped before its controls are built, so they can find it. The sync comes last, so
// the window shows with its controls already in place.
QWidget* qt_driver::impl::build_window(ui::window& w) {
    auto* wid = new window_widget(*this, w);
    map(w, wid);
    for (ui::control* c : w.controls()) build(*c, wid);
    raise_small_buttons(w);
    sync_window(w, wid);
    return wid;
}

// Makes the widget, maps it, builds the children into it and then brings it in line with the
// model. The parent may be null, as for a tab's page, which the tab widget takes over afterwards.
QWidget* qt_driver::impl::build(ui::control& c, QWidget* parent) {
    QWidget* w = make_widget(c, parent);
    map(c, w);
    // A tab's pages were built with it, each as the widget of its page.
    if (!dynamic_cast<ui::tab*>(&c)) {
        for (ui::control* child : c.controls()) build(*child, w);
    }
    // A group box is a sibling of the controls it frames, so it goes to the back and does not
    // cover them.
    if (dynamic_cast<ui::group_box*>(&c)) w->lower();
    // A user object that takes no focus keeps its widget's own policy; other controls of that sort
    // are kept out of clicks and the Tab key.
    if (c.takes_focus())
        w->setFocusPolicy(Qt::StrongFocus);
    else if (!dynamic_cast<ui::user_object*>(&c))
        w->setFocusPolicy(Qt::NoFocus);
    sync_control(c, w);
    return w;
}

// The widget of the control's kind, its input wired to the runtime.
QWidget* qt_driver::impl::make_widget(ui::control& c, QWidget* parent) {
    // The kinds are tried in turn and the first match wins, so special kinds must stand before the
    // general ones they derive from. The widget class chosen here must agree with sync_content,
    // which casts to it without a check. A picture button has no branch of its own: it is made as
    // a command button.
    if (auto* dw = dynamic_cast<ui::datawindow_control*>(&c)) return build_datawindow(*dw, parent);
    if (auto* b = dynamic_cast<ui::command_button*>(&c)) {
        auto* pb = new QPushButton(parent);
        pb->setAutoDefault(false);
        pb->setDefault(false);
        QObject::connect(pb, &QPushButton::clicked,
                         guarded(*this, *b, [](ui::control& x, bool) { in::click(x); }));
        return pb;
    }
    if (dynamic_cast<ui::picture*>(&c) || dynamic_cast<ui::static_text*>(&c))
        return new click_label(c, parent);
    if (auto* ml = dynamic_cast<ui::multi_line_edit*>(&c)) {
        auto* te = new QPlainTextEdit(parent);
        // This signal also comes when the program sets the text, and guarded drops those. When the
        // runtime refuses an edit, the sync puts the model's text back.
        QObject::connect(te, &QPlainTextEdit::textChanged, guarded(*this, *ml, [this, te](ui::control& x) {
                             if (!in::text_edited(x, ss(te->toPlainText()))) sync(x);
                         }));
        return te;
    }
    if (auto* dd = dynamic_cast<ui::drop_down_list_box*>(&c)) {
        auto* cb = new QComboBox(parent);
        // This signal comes for the user's choices only, not for those the program sets. Qt counts
        // entries from 0 and the model from 1.
        QObject::connect(cb, &QComboBox::activated,
                         guarded(*this, *dd, [](ui::control& x, int i) { in::select_item(x, i + 1); }));
        return cb;
    }
    if (auto* te = dynamic_cast<ui::text_edit*>(&c)) {
        auto* le = new QLineEdit(parent);
        // Sent for typing but not for setText. A refused edit is undone by showing the model's
        // text again.
        QObject::connect(le, &QLineEdit::textEdited,
                         guarded(*this, *te, [this](ui::control& x, const QString& t) {
                             if (!in::text_edited(x, ss(t))) sync(x);
                         }));
        return le;
    }
    if (auto* lb = dynamic_cast<ui::list_box*>(&c)) return make_list_box(*lb, parent);
    if (dynamic_cast<ui::group_box*>(&c)) {
        auto* gb = new QGroupBox(parent);
        // The frame takes no clicks, so they reach what lies behind it.
        gb->setAttribute(Qt::WA_TransparentForMouseEvents);
        return gb;
    }
    if (dynamic_cast<ui::radio_button*>(&c)) return make_toggle(new QRadioButton(parent), c);
    if (dynamic_cast<ui::check_box*>(&c)) return make_toggle(new QCheckBox(parent), c);
    // Kinds without input of their own need no wiring; the tree, graph, calendar and tab below
    // bring theirs from their own class or function.
    if (auto* ln = dynamic_cast<ui::line*>(&c)) return new line_widget(*ln, parent);
    if (dynamic_cast<ui::progress_bar*>(&c)) return new QProgressBar(parent);
    if (auto* tv = dynamic_cast<ui::tree_view*>(&c)) return new tree_widget(*this, *tv, parent);
    if (auto* g = dynamic_cast<ui::graph*>(&c)) return build_graph(*g, parent);
    if (auto* mc = dynamic_cast<ui::month_calendar*>(&c)) return make_calendar(*mc, parent);
    if (auto* t = dynamic_cast<ui::tab*>(&c)) return make_tab(*t, parent);
    // A page or any holder of controls.
    return new QWidget(parent);
}

QWidget* qt_driver::impl::make_list_box(ui::list_box& lb, QWidget* parent) {
    auto* lw = new focus_marked<QListWidget>(parent);
    // A click is reported as a choice, the row counted from 1. A double click follows its first
    // click, so the entry is already chosen by then.
    QObject::connect(
        lw, &QListWidget::itemClicked,
        guarded(*this, lb, [lw](ui::control& x, QListWidgetItem* i) { in::select_item(x, lw->row(i) + 1); }));
    QObject::connect(lw, &QListWidget::itemDoubleClicked,
                     guarded(*this, lb, [](ui::control& x, QListWidgetItem*) { in::double_click(x); }));
    return lw;
}

// A radio button or check box: a click goes to the runtime, which decides
// what it then shows.
QWidget* qt_driver::impl::make_toggle(QAbstractButton* b, ui::control& c) {
    // Qt would otherwise clear the other radio buttons of the same parent by itself; which ones
    // belong together is for the runtime to say.
    if (auto* r = qobject_cast<QRadioButton*>(b)) r->setAutoExclusive(false);
    // Qt has already flipped the button when this signal comes. The sync after the click sets it
    // to the model's state, which may mean flipping it back.
    QObject::connect(b, &QAbstractButton::clicked, guarded(*this, c, [this](ui::control& x, bool) {
                         in::click(x);
                         sync(x);
                     }));
    return b;
}

QWidget* qt_driver::impl::make_calendar(ui::month_calendar& mc, QWidget* parent) {
    auto* cal = new QCalendarWidget(parent);
    // The designs give the calendar a Windows month calendar's size, which
    // has no week numbers.
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QObject::connect(
        cal, &QCalendarWidget::clicked, guarded(*this, mc, [](ui::control& x, QDate d) {
            // The cast holds because this handler is wired to a month calendar and nothing else.
            in::calendar_click(static_cast<ui::month_calendar&>(x), rt::date{d.year(), d.month(), d.day()});
        }));
    return cal;
}

// A tab with its pages built into it.
QWidget* qt_driver::impl::make_tab(ui::tab& t, QWidget* parent) {
    auto* tw = new QTabWidget(parent);
    // Mapped before the pages are built, so the tab can be found meanwhile. build maps it once
    // more to the same widget, which changes nothing.
    map(t, tw);
    // Pages are built without a parent, and addTab takes them over. Their order gives the tab
    // numbers used below.
    for (ui::user_object* page : t.pages()) tw->addTab(build(*page, nullptr), qs(page->text()));
    // The signal comes at the press, before Qt turns to the page. The sync therefore waits for the
    // next turn of the event loop; done at once, it would be overridden by Qt's own switch.
    QObject::connect(tw->tabBar(), &QTabBar::tabBarClicked, guarded(*this, t, [this](ui::control& x, int i) {
                         in::select_tab(static_cast<ui::tab&>(x), i + 1);
                         // The runtime may refuse the page: show what it decided.
                         QTimer::singleShot(0, [this, &x, life = x.life()] {
                             if (!life.expired()) sync(x);
                         });
                     }));
    return tw;
}

// The way back from the model to the screen. An object whose widget is not built, or is already
// forgotten, is passed over.
void qt_driver::impl::sync(ui::object& o) {
    QWidget* w = widget_of(&o);
    if (!w) return;
    if (auto* win = dynamic_cast<ui::window*>(&o))
        sync_window(*win, w);
    else if (auto* c = dynamic_cast<ui::control*>(&o))
        sync_control(*c, w);
}

void qt_driver::impl::sync_window(ui::window& w, QWidget* wid) {
    // Held to the end, so that the resize, move and activation events caused here are not reported
    // as the user's.
    sync_guard g(syncing);
    wid->setWindowTitle(qs(w.title()));
    // Both branches give a temporary string, and binding it to the reference keeps it alive to the
    // end of the function.
    const std::string& icon = w.icon().empty() ? std::string("AppIcon!") : w.icon();
    // The name last shown is kept on the widget, so the icon is not loaded or drawn again at each
    // sync.
    if (wid->property("tavrel_icon").toString() != qs(icon)) {
        wid->setWindowIcon(QIcon(picture(icon)));
        wid->setProperty("tavrel_icon", qs(icon));
    }
    bool show = w.visible() && w.is_open() && !w.is_opening() && w.is_realized();
    // Must come before the rectangle is taken, because it may move the window in the model. It
    // applies just when the window is about to appear, not to one already showing.
    if (show && !wid->isVisible()) place_unplaced(w);
    QRect r = px_rect(w.x(), w.y(), w.width(), w.height());
    // A window that cannot be resized has its smallest and largest size set to the same value, so
    // a change of the model's size must change both.
    if (w.resizable) {
        if (wid->size() != r.size()) wid->resize(r.size());
    } else if (wid->minimumSize() != r.size() || wid->maximumSize() != r.size()) {
        wid->setFixedSize(r.size());
    }
    if (wid->pos() != r.topLeft()) wid->move(r.topLeft());
    if (w.background_color() != ui::default_color) {
        QPalette p = wid->palette();
        p.setColor(QPalette::Window, color_of(w.background_color()));
        wid->setPalette(p);
        wid->setAutoFillBackground(true);
    }
    // Comes last, so the window appears with its title, size, place and colour already set.
    if (wid->isVisible() != show) wid->setVisible(show);
}

void qt_driver::impl::sync_control(ui::control& c, QWidget* w) {
    // Setting text, items or values sends the same signals as the user's input; while the guard is
    // held, guarded drops them. The three steps keep their order: a picture button, for one, takes
    // its icon size from the geometry set by the first.
    sync_guard g(syncing);
    sync_placement(c, w);
    sync_look(c, w);
    sync_content(c, w);
}

// Where the control stands and whether it shows.
void qt_driver::impl::sync_placement(ui::control& c, QWidget* w) {
    // A tab places and shows its pages itself.
    if (dynamic_cast<ui::tab*>(c.parent())) return;
    QRect r = px_rect(c.x(), c.y(), c.width(), c.height());
    // A drop-down list's height counts its open list; the box itself is one line.
    if (dynamic_cast<ui::drop_down_list_box*>(&c)) r.setHeight(std::min(r.height(), w->sizeHint().height()));
    // A line one unit thick is less than a pixel, but is drawn one pixel thick.
    if (dynamic_cast<ui::line*>(&c)) r.setSize(r.size().expandedTo(QSize(1, 1)));
    // A month calendar shows its six weeks whole, also where the design
    // made it smaller.
    if (dynamic_cast<ui::month_calendar*>(&c)) r.setSize(r.size().expandedTo(w->minimumSizeHint()));
    // Set only when it differs, so a sync without changes causes no resize and no repaint.
    if (w->geometry() != r) w->setGeometry(r);
    if (w->isVisibleTo(w->parentWidget()) != c.visible() || w->isHidden() == c.visible())
        w->setVisible(c.visible());
}

// What every kind of control has: enabled, tip, pointer, font and colours.
void qt_driver::impl::sync_look(ui::control& c, QWidget* w) {
    w->setEnabled(c.enabled());
    w->setToolTip(qs(c.tip()));
    if (c.mouse_pointer() == ui::pointer_shape::size_ns)
        w->setCursor(Qt::SizeVerCursor);
    else if (c.mouse_pointer() == ui::pointer_shape::hand)
        w->setCursor(Qt::PointingHandCursor);
    else if (w->testAttribute(Qt::WA_SetCursor))
        w->unsetCursor();
    // A data window's font is its object's.
    if (!dynamic_cast<ui::datawindow_control*>(&c)) apply_font(w, c.font());
    // The default colour means the style's own, so the palette is left alone when neither colour
    // is set.
    if (c.text_color() != ui::default_color || c.background_color() != ui::default_color) {
        QPalette p = w->palette();
        if (c.text_color() != ui::default_color) {
            // Labels paint their text in WindowText and edit fields and lists in Text, with Window
            // and Base behind them. Setting both of each pair serves every kind.
            p.setColor(QPalette::WindowText, color_of(c.text_color()));
            p.setColor(QPalette::Text, color_of(c.text_color()));
        }
        if (c.background_color() != ui::default_color) {
            p.setColor(QPalette::Window, color_of(c.background_color()));
            p.setColor(QPalette::Base, color_of(c.background_color()));
            w->setAutoFillBackground(true);
        }
        w->setPalette(p);
    }
}

// What the control's kind shows: its text, items, state or picture.
void qt_driver::impl::sync_content(ui::control& c, QWidget* w) {
    // As in make_widget the first match wins: a picture button is also a command button and a
    // picture list also a list box, so the special kinds are asked first.
    if (auto* dw = dynamic_cast<ui::datawindow_control*>(&c)) {
        sync_datawindow(*dw, w, false);
    } else if (auto* pb = dynamic_cast<ui::picture_button*>(&c)) {
        sync_picture_button(*pb, static_cast<QPushButton*>(w));
    } else if (auto* cb = dynamic_cast<ui::command_button*>(&c)) {
        static_cast<QPushButton*>(w)->setText(qs(cb->text()));
    } else if (auto* p = dynamic_cast<ui::picture*>(&c)) {
        auto* l = static_cast<QLabel*>(w);
        l->setText({});
        l->setPixmap(picture(p->picture_name()));
        // Unless the picture keeps its original size, it is stretched to fill the label.
        l->setScaledContents(!p->original_size);
        if (p->hand_pointer)
            l->setCursor(Qt::PointingHandCursor);
        else
            l->unsetCursor();
    } else if (auto* st = dynamic_cast<ui::static_text*>(&c)) {
        sync_static_text(*st, static_cast<QLabel*>(w));
    } else if (auto* ml = dynamic_cast<ui::multi_line_edit*>(&c)) {
        auto* te = static_cast<QPlainTextEdit*>(w);
        // Setting equal text again would throw away the cursor's place and the undo history while
        // the user types.
        if (te->toPlainText() != qs(ml->text())) te->setPlainText(qs(ml->text()));
        te->setReadOnly(ml->display_only());
    } else if (auto* dd = dynamic_cast<ui::drop_down_list_box*>(&c)) {
        sync_drop_down(*dd, static_cast<QComboBox*>(w));
    } else if (auto* te = dynamic_cast<ui::text_edit*>(&c)) {
        auto* le = static_cast<QLineEdit*>(w);
        if (le->text() != qs(te->text())) le->setText(qs(te->text()));
        le->setReadOnly(te->display_only());
        // A limit of 0 or less means none; 32767 is the line edit's own default length.
        le->setMaxLength(te->limit() > 0 ? te->limit() : 32767);
        if (auto* s = dynamic_cast<ui::single_line_edit*>(&c))
            le->setEchoMode(s->password ? QLineEdit::Password : QLineEdit::Normal);
    } else if (auto* plb = dynamic_cast<ui::picture_list_box*>(&c)) {
        sync_picture_list(*plb, static_cast<QListWidget*>(w));
    } else if (auto* lb = dynamic_cast<ui::list_box*>(&c)) {
        sync_list_box(*lb, static_cast<QListWidget*>(w));
    } else if (auto* gb = dynamic_cast<ui::group_box*>(&c)) {
        static_cast<QGroupBox*>(w)->setTitle(qs(gb->text()));
    } else if (auto* rb = dynamic_cast<ui::radio_button*>(&c)) {
        auto* r = static_cast<QRadioButton*>(w);
        r->setText(qs(rb->text()));
        r->setChecked(rb->checked());
    } else if (auto* cx = dynamic_cast<ui::check_box*>(&c)) {
        auto* k = static_cast<QCheckBox*>(w);
        k->setText(qs(cx->text()));
        k->setChecked(cx->checked());
    } else if (dynamic_cast<ui::line*>(&c)) {
        w->update();
    } else if (auto* pg = dynamic_cast<ui::progress_bar*>(&c)) {
        auto* b = static_cast<QProgressBar*>(w);
        // The range goes first, because the bar ignores a value outside its present range.
        b->setRange(pg->min_position(), pg->max_position());
        b->setValue(pg->position());
    } else if (auto* tv = dynamic_cast<ui::tree_view*>(&c)) {
        auto* tw = static_cast<QTreeWidget*>(w);
        // The tree is built anew each time, so no item pointer may be kept across a sync. Handle 0
        // stands for the root, and the open branches come from the model.
        tw->clear();
        QTreeWidgetItem* current = nullptr;
        fill_tree(tw, *tv, nullptr, 0, current);
        if (current) tw->setCurrentItem(current);
    } else if (auto* gr = dynamic_cast<ui::graph*>(&c)) {
        sync_graph(*gr, w);
    } else if (auto* mc = dynamic_cast<ui::month_calendar*>(&c)) {
        const rt::date& d = mc->value();
        // A date that is not valid leaves the calendar on the day it shows.
        if (d.valid()) static_cast<QCalendarWidget*>(w)->setSelectedDate(QDate(d.year, d.month, d.day));
    } else if (auto* t = dynamic_cast<ui::tab*>(&c)) {
        auto* tw = static_cast<QTabWidget*>(w);
        auto pages = t->pages();
        // Bounded by both counts, since the model's pages and the widget's tabs may differ in
        // number.
        for (int i = 0; i < int(pages.size()) && i < tw->count(); ++i)
            tw->setTabText(i, qs(pages[std::size_t(i)]->text()));
        if (t->selected_tab() > 0) tw->setCurrentIndex(t->selected_tab() - 1);
    }
}

void qt_driver::impl::sync_picture_button(ui::picture_button& pb, QPushButton* b) {
    b->setText(qs(pb.text()));
    // A disabled button shows its picture for that state if one is named, else its usual one.
    QPixmap pm =
        picture(!pb.enabled() && !pb.disabled_name().empty() ? pb.disabled_name() : pb.picture_name());
    b->setIcon(pm.isNull() ? QIcon() : QIcon(pm));
    if (!pm.isNull()) {
        // The icon is a square 8 pixels smaller than the button's shorter side, but at least 8: a
        // button of 60 x 24 gets 16.
        int side = std::max(8, std::min(b->width(), b->height()) - 8);
        b->setIconSize(QSize(side, side));
    }
}

void qt_driver::impl::sync_static_text(ui::static_text& st, QLabel* l) {
    l->setText(qs(st.text()));
    l->setAlignment((st.align() == ui::alignment::center  ? Qt::AlignHCenter
                     : st.align() == ui::alignment::right ? Qt::AlignRight
                                                          : Qt::AlignLeft) |
                    Qt::AlignVCenter);
    l->setFrameStyle(st.border ? QFrame::Box : QFrame::NoFrame);
    // Fitted last, when the text, alignment and frame are settled.
    fit_static_text(*l);
}

// Its items, and what an editable one shows typed (its typing wired to the
// runtime anew) or a fixed one shows chosen.
void qt_driver::impl::sync_drop_down(ui::drop_down_list_box& dd, QComboBox* combo) {
    QStringList items;
    for (const auto& i : dd.items().all()) items << qs(i);
    QStringList now;
    for (int i = 0; i < combo->count(); ++i) now << combo->itemText(i);
    // Refilled only when the entries differ, since clearing would lose the current entry and the
    // typed text.
    if (now != items) {
        combo->clear();
        combo->addItems(items);
    }
    // An editable combo box has a line edit and a fixed one has none, so this must come before the
    // typing is wired.
    combo->setEditable(dd.allow_edit());
    if (dd.allow_edit()) {
        roomy_list_rows(*combo);
        if (combo->currentText() != qs(dd.text())) combo->setEditText(qs(dd.text()));
        if (combo->lineEdit()) {
            // Drops the wiring of the sync before. Without it each sync would add one more
            // handler, and a single keystroke would be reported several times.
            combo->lineEdit()->disconnect();
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited,
                             guarded(*this, dd, [this](ui::control& x, const QString& t) {
                                 if (!in::text_edited(x, ss(t))) sync(x);
                             }));
        }
    } else {
        // The model's 0, nothing chosen, becomes -1, which leaves the box empty.
        combo->setCurrentIndex(dd.selected_index() - 1);
    }
}

void qt_driver::impl::sync_list_box(ui::list_box& lb, QListWidget* lw) {
    QStringList items;
    for (const auto& i : lb.items().all()) items << qs(i);
    QStringList now;
    for (int i = 0; i < lw->count(); ++i) now << lw->item(i)->text();
    // Only changed entries cause a refill, so an unchanged list keeps its scroll position.
    if (now != items) {
        lw->clear();
        lw->addItems(items);
    }
    // Counted from 1 in the model; 0 becomes -1, no current row.
    lw->setCurrentRow(lb.selected_index() - 1);
}

}  // namespace rt::qt
