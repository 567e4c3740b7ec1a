/*
 * Carries out the ui model's requests with Qt widgets and feeds focus changes and timer ticks back
 * through the input functions. The driver keeps its shared state in impl, where model objects are
 * looked up to find their widgets. Code that changes widgets on the model's behalf holds a
 * sync_guard on the syncing flag, so the focus handler does not report such changes as the user's
 * own. Modal windows, message boxes, popup menus and file dialogs each run inside a nested_loop,
 * which delays deletion of widgets still in use further down the call stack. A window is realized
 * first, may then be activated or run modally, and unrealize ends its loop and timer.
 */
#include "runtime/qt/qt_driver.hpp"

#include <QtWidgets>

#include "runtime/dw/print_measure.hpp"
#include "runtime/qt/qt_impl.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/menu.hpp"
#include "runtime/ui/tab.hpp"
#include "runtime/ui/user_object.hpp"

namespace rt::qt {

namespace ui = rt::ui;
namespace in = rt::ui::input;

namespace {

// Pairs are read two pieces at a time, and an odd last piece is dropped. A description without a
// bracket gets its pattern appended, since Qt takes the patterns from the brackets:
// "Text,*.txt;*.log" gives "Text (*.txt *.log)", with the semicolon turned into the space Qt
// expects.
QString dialog_filter(const std::string& filter) {
    // "描述 (*.cdb),*.cdb,描述 (*.db),*.db" becomes Qt's "描述 (*.cdb);;描述 (*.db)".
    QStringList parts = qs(filter).split(',');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed(), pattern = parts[i + 1].trimmed().replace(';', ' ');
        out << (desc.contains('(') ? desc : desc + " (" + pattern + ")");
    }
    return out.join(";;");
}

// Builds the Qt menu recursively from the model. Hidden entries are left out together with their
// submenus.
void add_items(QMenu& menu, ui::menu_item& item) {
    for (const auto& i : item.items()) {
        if (!i->visible) continue;
        if (i->text == "-") {  // a separator line
            menu.addSeparator();
            continue;
        }
        if (!i->items().empty()) {
            QMenu* sub = menu.addMenu(qs(i->text));
            sub->setEnabled(i->enabled);
            add_items(*sub, *i);
            continue;
        }
        QAction* a = menu.addAction(qs(i->text));
        a->setEnabled(i->enabled);
        // An entry is checkable just while it is checked; the Qt menu is a throwaway copy, so a
        // click does not change the model's mark here.
        a->setCheckable(i->checked);
        a->setChecked(i->checked);
        // The model item travels as a raw pointer that popup_menu casts back, so the items must
        // outlive the open menu. The void* type must match on both sides.
        a->setData(QVariant::fromValue(static_cast<void*>(i.get())));
    }
}

}  // namespace

// Loops nest strictly, so loop_owners works as a stack. A null owner is allowed and holds nothing.
nested_loop::nested_loop(qt_driver::impl& d, QWidget* over) : d_(d) {
    d_.loop_owners.emplace_back(over);
    d_.keys.loop_begins();
}

// The owner is popped before dispose_released runs; otherwise this loop would still count as
// holding its own widgets and they would stay undeleted.
nested_loop::~nested_loop() {
    d_.loop_owners.pop_back();
    d_.keys.loop_ends();
    d_.dispose_released();
}

// A widget is held if it is a loop's owner or any ancestor of one, because deleting a parent in Qt
// deletes its children too. An owner already destroyed reads as null and is skipped.
bool qt_driver::impl::held_by_loop(const QWidget* w) const {
    for (const QPointer<QWidget>& owner : loop_owners)
        for (const QWidget* p = owner.data(); p; p = p->parentWidget())
            if (p == w) return true;
    return false;
}

// Deletes the widget once control is back in the event loop, or parks it in doomed while a nested
// loop still stands on it. A dialog on the stack is a child of its owner, so deleting the owner
// early would destroy the dialog a second time.
void qt_driver::impl::dispose(QWidget* w) {
    if (held_by_loop(w))
        doomed.emplace_back(w);
    else
        w->deleteLater();
}

// Widgets that an outer loop still holds are kept for that loop's end; those destroyed meanwhile
// are dropped.
void qt_driver::impl::dispose_released() {
    std::vector<QPointer<QWidget>> still;
    for (QPointer<QWidget>& w : doomed) {
        if (!w) continue;
        if (held_by_loop(w))
            still.push_back(w);
        else
            w->deleteLater();
    }
    doomed = std::move(still);
}

qt_driver::qt_driver(int& argc, char** argv) : d_(std::make_unique<impl>(*this)) {
    // A QApplication made by the host is reused and own_app stays empty, which unrealize checks
    // before quitting. The locale environment is set before the application is constructed, as Qt
    // reads it at startup.
    if (!QApplication::instance()) {
        use_chinese_locale_environment();
        d_->own_app = std::make_unique<QApplication>(argc, argv);
    }
    QFont f("Noto Sans CJK SC");
    f.setPointSize(9);
    QApplication::setFont(f);
    install_chinese();
    rt::dw::set_text_measure(printed_width);
    d_->filter = make_key_filter(*d_);
    qApp->installEventFilter(d_->filter.get());
    QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
        d_->keys.focus_moved();
        // The key state hears of every focus move, but the model hears only of those not caused by
        // the driver itself. Without the syncing test, focus_changed would echo back into the
        // model.
        if (d_->syncing || !now) return;
        if (auto* c = dynamic_cast<ui::control*>(d_->model_of(now)); c && c->takes_focus()) in::focus(*c);
    });
    QString program = QCoreApplication::applicationDirPath();
    d_->pictures = ss(QDir(program).filePath("pictures"));
    ui::install_driver(this);
}

qt_driver::~qt_driver() {
    d_->sink.finish();
    show_pointer(ui::pointer_shape::arrow);
    // Another driver may have been installed since, and it must stay in place.
    if (ui::current_driver() == this) ui::install_driver(nullptr);
    rt::dw::set_text_measure(nullptr);
    qApp->removeEventFilter(d_->filter.get());
}

int qt_driver::run() {
    // With no window open, nothing would later reach the quit in unrealize, so exec is not
    // entered.
    if (ui::open_windows().empty()) return 0;
    return QApplication::exec();
}

void qt_driver::set_picture_folder(std::string folder) {
    d_->pictures = std::move(folder);
}

void qt_driver::set_print_file(std::string pdf_path) {
    d_->sink.set_file(std::move(pdf_path));
}

void qt_driver::end_print() {
    d_->sink.finish();
}

QWidget* qt_driver::widget(const ui::object& o) const {
    return d_->widget_of(&o);
}

void qt_driver::realize(ui::window& w) {
    d_->build_window(w);
}

void qt_driver::unrealize(ui::window& w) {
    // The widget is looked up before forget drops the window's records, and is used again below.
    QWidget* wid = d_->widget_of(&w);
    if (auto t = d_->timers.find(&w); t != d_->timers.end()) {
        t->second->stop();
        t->second->deleteLater();
        d_->timers.erase(t);
    }
    // Quitting makes run_modal's exec return once control is back in that loop. Until then its
    // nested_loop holds the widget, so dispose below merely parks it.
    if (auto l = d_->loops.find(&w); l != d_->loops.end()) l->second->quit();
    d_->keys.release_all();
    d_->forget(w);
    if (wid) {
        sync_guard g(d_->syncing);
        wid->hide();
        d_->dispose(wid);
    }
    // When no window is left open, the application is quit only if the driver created it; a host's
    // own application keeps running.
    if (ui::open_windows().empty() && !d_->own_app.get()) return;
    if (ui::open_windows().empty()) QCoreApplication::quit();
}

void qt_driver::changed(ui::object& o) {
    d_->sync(o);
}

void qt_driver::control_added(ui::control& c) {
    QWidget* holder = d_->widget_of(c.parent());
    if (!holder) return;
    // A tab page is built without a parent because addTab places it in the tab widget, which then
    // governs when it is shown.
    if (dynamic_cast<ui::tab*>(c.parent())) {
        auto* tw = static_cast<QTabWidget*>(holder);
        sync_guard g(d_->syncing);
        tw->addTab(d_->build(c, nullptr), qs(c.text()));
        return;
    }
    QWidget* w = d_->build(c, holder);
    // A page opened into a window keeps its calendar buttons above its date fields.
    d_->raise_small_buttons(c);
    // Qt leaves a child hidden when it is added to a parent already on screen, so it has to be
    // shown explicitly.
    if (c.visible()) w->show();
}

void qt_driver::control_removed(ui::control& c) {
    QWidget* w = d_->widget_of(&c);
    d_->forget(c);
    if (!w) return;
    sync_guard g(d_->syncing);
    // removeTab takes the page out without deleting it, so the page is still hidden and deleted
    // below like any other control.
    if (auto* tw = dynamic_cast<QTabWidget*>(d_->widget_of(c.parent()))) tw->removeTab(tw->indexOf(w));
    w->hide();
    w->deleteLater();
}

void qt_driver::focus_changed(ui::window& w, ui::control* c) {
    // Data windows open their cell editor with the focus and close it without.
    for (auto& [dw, id] : d_->dw_observers) {
        (void)id;
        // Each data window in this window is synced, not just the one gaining focus, so that the
        // one losing it can close its editor.
        if (dw->parent_window() == &w) {
            auto* mutable_dw = const_cast<ui::datawindow_control*>(dw);
            d_->sync_datawindow(*mutable_dw, d_->widget_of(dw), false);
        }
    }
    // A focus moved by a key (Tab, Enter sent on as Tab) shows its mark on
    // buttons and boxes as Qt's own Tab would.
    if (d_->keys.handling_key())
        if (QWidget* top = d_->widget_of(&w)) top->setAttribute(Qt::WA_KeyboardFocusChange);
    // A data window's focus was already dealt with by the sync above. Any other control gets Qt
    // focus here, and a null control sends it to the window itself.
    if (dynamic_cast<ui::datawindow_control*>(c)) return;
    sync_guard g(d_->syncing);
    if (QWidget* wid = c ? d_->widget_of(c) : d_->widget_of(&w)) {
        if (!wid->hasFocus())
            wid->setFocus(d_->keys.handling_key() ? Qt::TabFocusReason : Qt::OtherFocusReason);
    }
}

void qt_driver::activate(ui::window& w) {
    QWidget* wid = d_->widget_of(&w);
    if (!wid) return;
    // Activating never moves or resizes: the window stays where the user put it.
    sync_guard g(d_->syncing);
    // A window the model calls visible but Qt has not shown yet is synced first, so there is
    // something to raise.
    if (w.visible() && !wid->isVisible()) d_->sync_window(w, wid);
    // The window the system already holds active needs nothing more: asking
    // again makes some platforms report the activation again, without end.
    if (wid->isActiveWindow()) return;
    wid->raise();
    wid->activateWindow();
}

// Blocks until unrealize quits the loop registered under this window.
void qt_driver::run_modal(ui::window& w) {
    if (!d_->widget_of(&w)) return;
    QEventLoop loop;
    d_->loops[&w] = &loop;
    {
        // The inner scope ends the nested_loop, and so releases the parked widget, before the loop
        // is unregistered.
        nested_loop over(*d_, d_->widget_of(&w));
        loop.exec(QEventLoop::AllEvents);
    }
    d_->loops.erase(&w);
}

// Returns the 1-based number of the chosen button, in the order given by button_names.
int qt_driver::message_box(const ui::message_box_request& r) {
    QWidget* parent = nullptr;
    if (ui::window* a = ui::active_window()) parent = d_->widget_of(a);
    user_wait wait;
    // Declared before the box so that the box is destroyed first; only then may the parent window
    // be deleted.
    nested_loop over(*d_, parent);
    QMessageBox box(parent);
    box.setWindowTitle(qs(r.title));
    box.setText(qs(r.text));
    switch (r.icon) {
        case ui::icon::information:
            box.setIcon(QMessageBox::Information);
            break;
        case ui::icon::exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case ui::icon::question:
            box.setIcon(QMessageBox::Question);
            break;
        case ui::icon::stop:
            box.setIcon(QMessageBox::Critical);
            break;
        case ui::icon::none:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    // Every button has its access key (Alt and the letter, or the letter alone).
    static const std::map<std::string, std::pair<const char*, QMessageBox::ButtonRole>> captions = {
        {"OK", {"确定(&O)", QMessageBox::AcceptRole}},    {"Cancel", {"取消(&C)", QMessageBox::RejectRole}},
        {"Yes", {"是(&Y)", QMessageBox::YesRole}},        {"No", {"否(&N)", QMessageBox::NoRole}},
        {"Retry", {"重试(&R)", QMessageBox::AcceptRole}}, {"Abort", {"中止(&A)", QMessageBox::RejectRole}},
        {"Ignore", {"忽略(&I)", QMessageBox::AcceptRole}}};
    std::vector<QAbstractButton*> buttons;
    for (const std::string& name : ui::button_names(r.buttons)) {
        // at throws for a name missing from the table, so a new button name needs a caption here.
        const auto& [caption, role] = captions.at(name);
        buttons.push_back(box.addButton(QString::fromUtf8(caption), role));
    }
    // A default outside 1 to the number of buttons is ignored, leaving the choice to Qt.
    if (r.default_button >= 1 && r.default_button <= int(buttons.size()))
        box.setDefaultButton(static_cast<QPushButton*>(buttons[std::size_t(r.default_button - 1)]));
    int esc = ui::escape_button(r.buttons);
    if (esc > 0) box.setEscapeButton(buttons[std::size_t(esc - 1)]);
    // The box is as wide as its title needs (a box sizes itself to its text
    // alone and would cut a longer title); the room beside it is the title
    // bar's icon and buttons.
    const int title_width =
        QFontMetrics(QApplication::font("QWorkspaceTitleBar")).horizontalAdvance(box.windowTitle());
    // An empty row of zero height spans the grid's columns and forces the width: a 300 pixel title
    // asks for at least 420.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(title_width + 120, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    // With Yes, No and Cancel, a click on No matches at i = 1 and returns 2.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return int(i) + 1;
    return esc > 0 ? esc : r.default_button;
}

ui::menu_item* qt_driver::popup_menu(ui::menu_item& item, ui::window& w, int x, int y) {
    QWidget* wid = d_->widget_of(&w);
    if (!wid) return nullptr;
    user_wait wait;
    nested_loop over(*d_, wid);
    QMenu menu(wid);
    add_items(menu, item);
    // The position is in model units relative to the window, so it is converted to pixels and then
    // to screen coordinates. Dismissing the menu gives a null action and a null result.
    QAction* a = menu.exec(wid->mapToGlobal(QPoint(to_pixels(x), to_pixels(y))));
    return a ? static_cast<ui::menu_item*>(a->data().value<void*>()) : nullptr;
}

ui::file_dialog_result qt_driver::file_dialog(const ui::file_dialog_request& r) {
    ui::file_dialog_result res;
    QWidget* parent = ui::active_window() ? d_->widget_of(ui::active_window()) : nullptr;
    user_wait wait;
    nested_loop over(*d_, parent);
    QString path;
    if (r.kind == ui::file_dialog_request::folder) {
        path = QFileDialog::getExistingDirectory(parent, qs(r.title), qs(r.initial));
    } else if (r.kind == ui::file_dialog_request::open_file && r.multiple) {
        const QStringList chosen =
            QFileDialog::getOpenFileNames(parent, qs(r.title), qs(r.initial), dialog_filter(r.filter));
        // Cancelling leaves the result at its initial values, here and at the empty path test
        // below.
        if (chosen.isEmpty()) return res;
        // With several files chosen, files holds bare names while path is the full path of the
        // first one.
        for (const QString& p : chosen) res.files.push_back(ss(QFileInfo(p).fileName()));
        path = chosen.front();
    } else if (r.kind == ui::file_dialog_request::open_file) {
        path = QFileDialog::getOpenFileName(parent, qs(r.title), qs(r.initial), dialog_filter(r.filter));
    } else {
        path = QFileDialog::getSaveFileName(parent, qs(r.title), qs(r.initial), dialog_filter(r.filter));
        // The default extension is added only when the name has none: "report" with "TXT" becomes
        // "report.txt", while "report.dat" stays as typed.
        if (!path.isEmpty() && !r.default_extension.empty() && QFileInfo(path).suffix().isEmpty())
            path += "." + qs(r.default_extension).toLower();
    }
    if (path.isEmpty()) return res;
    res.result = 1;
    res.path = ss(QDir::toNativeSeparators(path));
    if (r.kind != ui::file_dialog_request::folder) res.file = ss(QFileInfo(path).fileName());
    // A single choice also fills files, so callers can read the list in either mode.
    if (r.kind == ui::file_dialog_request::open_file && res.files.empty()) res.files.push_back(res.file);
    return res;
}

void qt_driver::set_timer(ui::window& w, int ms) {
    auto it = d_->timers.find(&w);
    // Zero or less stops the timer but keeps the QTimer for reuse; unrealize deletes it.
    if (ms <= 0) {
        if (it != d_->timers.end()) it->second->stop();
        return;
    }
    QTimer* t = it != d_->timers.end() ? it->second : nullptr;
    if (!t) {
        t = new QTimer(d_->widget_of(&w));
        // The life handle is tested before the window reference is touched, so a tick arriving
        // after the window is gone does nothing.
        QObject::connect(t, &QTimer::timeout, [&w, life = w.life()] {
            if (!life.expired()) in::timer(w);
        });
        d_->timers[&w] = t;
    }
    t->start(ms);
}

void qt_driver::set_idle_timer(int ms) {
    if (ms <= 0) {
        if (d_->idle) d_->idle->stop();
        return;
    }
    if (!d_->idle) {
        d_->idle = std::make_unique<QTimer>();
        // Single shot: it fires once per start, and setting it again restarts the full wait.
        d_->idle->setSingleShot(true);
        QObject::connect(d_->idle.get(), &QTimer::timeout, [] { in::idle(); });
    }
    d_->idle->start(ms);
}

void qt_driver::yield() {
    // Handles the events already pending and returns without waiting for more.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool qt_driver::key_down(int key) const {
    // The driver's own key record is asked first. For Ctrl, Shift and Alt the platform's current
    // state is a second source, which also catches a press the record lacks.
    if (d_->keys.down(key)) return true;
    Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    if (key == ui::key::control) return m & Qt::ControlModifier;
    if (key == ui::key::shift) return m & Qt::ShiftModifier;
    if (key == ui::key::alt) return m & Qt::AltModifier;
    return false;
}

int qt_driver::screen_width() const {
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen the fallback is returned as model units, unconverted.
    return s ? to_units(s->geometry().width()) : 4096;
}

int qt_driver::screen_height() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? to_units(s->geometry().height()) : 3072;
}

std::string qt_driver::clipboard() const {
    return ss(QGuiApplication::clipboard()->text());
}

void qt_driver::set_clipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(qs(text));
}

rt::dw::print_sink& qt_driver::printer() {
    return d_->sink;
}

int qt_driver::choose_printer(const std::string& job_name) {
    return d_->sink.choose(job_name);
}

}  // namespace rt::qt
