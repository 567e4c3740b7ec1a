// Inside the Qt driver: the map between the ui model and its widgets, and the
// helpers that build widgets and bring them in line with the model. Internal
// to runtime/qt.
#pragma once

#include <QtPrintSupport/QPrinter>
#include <QtWidgets>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "runtime/dw/dw_object.hpp"
#include "runtime/qt/qt_driver.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/control.hpp"
#include "runtime/ui/input.hpp"
#include "runtime/ui/window.hpp"

namespace rt::ui {
class datawindow_control;
class picture_list_box;
class list_box;
class drop_down_list_box;
class picture_button;
class static_text;
class month_calendar;
class tab;
class graph;
}  // namespace rt::ui

namespace rt::qt {

inline QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}
inline QRect px_rect(int x, int y, int w, int h) {
    return QRect(to_pixels(x), to_pixels(y), std::max(0, to_pixels(w)), std::max(0, to_pixels(h)));
}

// Windows virtual-key code and modifier flags of a Qt key event.
int virtual_key(const QKeyEvent& e);
int key_flags(Qt::KeyboardModifiers m);

// The keys the user holds down (qt_keys.cpp). A key is down from its press
// to its release as the system reports them; a release can go astray (the
// press opened a box that took the keyboard, or closed the window it was
// typed in), so a nested loop starting or ending, a window closing and the
// focus moving to another window or, outside the key's own handling, to
// another control end every key's down state.
class key_state {
  public:
    void press(int vk) { down_.insert(vk); }
    void release(int vk) { down_.erase(vk); }
    void release_all() { down_.clear(); }
    bool down(int vk) const { return down_.count(vk) > 0; }
    void focus_moved() {
        if (acting_ == 0) release_all();
    }
    // True while the runtime acts on a key press of this loop.
    bool handling_key() const { return acting_ > 0; }
    // A nested loop (a box, a dialog, a modal window) takes the keyboard;
    // a key handled inside it is that loop's own.
    void loop_begins() {
        release_all();
        outer_acting_.push_back(acting_);
        acting_ = 0;
    }
    void loop_ends() {
        release_all();
        if (!outer_acting_.empty()) acting_ = outer_acting_.back(), outer_acting_.pop_back();
    }

    // The runtime acts on a key press while one of these lives.
    class acting {
      public:
        explicit acting(key_state& k) : k_(k) { ++k_.acting_; }
        ~acting() { --k_.acting_; }
        acting(const acting&) = delete;
        acting& operator=(const acting&) = delete;

      private:
        key_state& k_;
    };

  private:
    std::set<int> down_;
    int acting_ = 0;
    std::vector<int> outer_acting_;
};

// The application's key filter: hands each key press typed in one of the
// program's windows to the runtime once (qt_keys.cpp).
std::unique_ptr<QObject> make_key_filter(qt_driver::impl& d);

// Drop-down cells and fields of data windows (qt_drop_down.cpp): the
// column's choices, whether a column is one and takes typing, the length its
// edit takes, the combo box of a cell or field (`enter` makes its cell
// current before a typed text or a choice goes in; nothing for a grid's
// cell, which is current already) and its choices brought up to date.
QStringList dw_choices(rt::ui::datawindow_control& dw, int column);
bool is_drop_down(const rt::ui::datawindow_control& dw, int column);
bool takes_typing(const rt::ui::datawindow_control& dw, int column);
void limit_length(QLineEdit& le, const rt::dw::column_def& c);
// The first click of a double click opens a grid cell's editor under the
// pointer (or makes a form's field current), so the second reaches the edit,
// not the data window: the edit hands a left double click on to the data
// window as its double click on the current cell (a reminder's line opening
// its page, an entry line its sizes). The edit still selects the word under
// it, unless the double click closed its window.
void pass_double_clicks(rt::ui::datawindow_control& dw, QLineEdit& edit);
QComboBox* drop_down_box(qt_driver::impl& d, rt::ui::datawindow_control& dw, int column, QWidget* parent,
                         std::function<void()> enter);
void fill_drop_down(QComboBox* cb, rt::ui::datawindow_control& dw, int column);
// The open list of an editable combo box gets rows as high as their text
// needs with a margin (its own are only as high as the font's lines).
void roomy_list_rows(QComboBox& cb);

// An item view (the menu tree, a grid, a list) shows that it has the
// keyboard's focus with a frame in the highlight colour along its inner
// edge: its current item's own mark is a dotted line hardly seen over a
// selected row, and a list without a current item shows none at all. While
// a cell's editor holds the focus, the frame stays, and a thin one runs
// round that cell, so that where typing goes shows between the caret's
// blinks (the first key of a size dialog, of a line).
template <class View>
class focus_marked : public View {
  public:
    template <typename... Args>
    explicit focus_marked(Args&&... args) : View(std::forward<Args>(args)...) {
        watch_ =
            QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* was, QWidget* now) {
                if (holds(was) || holds(now)) this->viewport()->update();
            });
    }
    // Before the view's own parts go: the focus leaving them on the way out
    // must not reach a view half taken apart.
    ~focus_marked() override { QObject::disconnect(watch_); }

  protected:
    void paintEvent(QPaintEvent* e) override {
        View::paintEvent(e);
        QWidget* focus = QApplication::focusWidget();
        if (!holds(focus)) return;
        QPainter p(this->viewport());
        const QColor mark = this->palette().color(QPalette::Highlight);
        p.setPen(QPen(mark, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(this->viewport()->rect()).adjusted(1, 1, -1, -1));
        QWidget* editor = focus;
        while (editor && editor->parentWidget() != this->viewport()) editor = editor->parentWidget();
        if (!editor) return;
        p.setPen(QPen(mark, 1));
        p.drawRect(editor->geometry().adjusted(-1, -1, 0, 0));
    }

  private:
    bool holds(const QWidget* w) const { return w && (w == this || this->isAncestorOf(w)); }
    QMetaObject::Connection watch_;
};

// The print sink: pages onto a QPrinter (the default printer, the printer or
// PDF file the user chose, or a PDF file the program set); see qt_print.cpp.
class qt_print_sink : public rt::dw::print_sink {
  public:
    explicit qt_print_sink(qt_driver::impl& d) : d_(d) {}
    ~qt_print_sink() override;
    // Print jobs go into this PDF file ("" again: the printer).
    void set_file(std::string pdf_path);
    // The print dialog: 1 chosen, 0 cancelled.
    int choose(const std::string& job_name);
    long begin_job(const std::string& name) override;
    void page(const rt::dw::print_page& p) override;
    long end_job() override;
    // Ends the document of the print in hand.
    void finish();

  private:
    QString numbered(const std::string& path);
    bool ask_pdf_file();
    void finish_later();
    qt_driver::impl& d_;
    std::string pdf_path_;
    std::map<std::string, int> uses_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    bool first_page_ = true;
    bool chosen_ = false;
    bool finish_posted_ = false;
    QObject context_;
};

// The designs' fonts (qt_fonts.cpp): the installed families that stand for a
// face, and the font of a design at a zoom in percent.
QStringList font_families(const std::string& face);
QFont qt_font(const rt::font_spec& f, int zoom = 100);

// Room for what is shown (qt_fit.cpp): the width of a grid's section for its
// heading and values, at least the designed one; a form's labels sized to
// their texts left of their fields, the fields moved right where a label
// needs it.
int fitted_column_width(const QTableView& table, int section, int designed);
void fit_column_to(QTableView& table, QTableView& left, int section, const QLabel& total);
void fit_form_labels(const std::vector<QLabel*>& labels, const std::vector<QWidget*>& fields);
// A static text given the room of more than one line breaks into lines (in
// the designs' 宋体 when the front end's face sets them too far apart for the
// box, a point or two smaller when even that is too tall); one line too long
// for its box widens it the way its text is aligned.
void fit_static_text(QLabel& label);

// Qt's translations and the Chinese locale (qt_locale.cpp): the environment
// before the application object reads it, then the translations.
void use_chinese_locale_environment();
// The width of a printed text in window units, in the fonts the pages are
// drawn in (qt_print.cpp).
int printed_width(const std::string& text, const rt::font_spec& font);
void install_chinese();

// While the program waits for the user in a dialog or message box, the arrow
// shows even if the script behind it shows the hourglass (qt_pointer.cpp).
class user_wait {
  public:
    user_wait();
    ~user_wait();
    user_wait(const user_wait&) = delete;
    user_wait& operator=(const user_wait&) = delete;

  private:
    bool pushed_ = false;
};

// A nested event loop that runs over a widget (nothing: over no window), for
// as long as the object lives.
class nested_loop {
  public:
    nested_loop(qt_driver::impl& d, QWidget* over);
    ~nested_loop();
    nested_loop(const nested_loop&) = delete;
    nested_loop& operator=(const nested_loop&) = delete;

  private:
    qt_driver::impl& d_;
};

// Holds off the model while the driver writes the model's state into widgets
// (the widgets' signals must not come back as user input).
class sync_guard {
  public:
    explicit sync_guard(int& n) : n_(n) { ++n_; }
    ~sync_guard() { --n_; }
    sync_guard(const sync_guard&) = delete;
    sync_guard& operator=(const sync_guard&) = delete;

  private:
    int& n_;
};

struct qt_driver::impl {
    explicit impl(qt_driver& d) : self(d) {}

    qt_driver& self;
    std::unique_ptr<QApplication> own_app;
    std::unordered_map<const rt::ui::object*, QWidget*> widgets;
    std::unordered_map<const QObject*, rt::ui::object*> objects;
    std::map<rt::ui::window*, QTimer*> timers;
    std::unique_ptr<QTimer> idle;  // single shot, started afresh by each input
    std::map<rt::ui::window*, QEventLoop*> loops;
    // The widgets over which a nested event loop runs (a modal window, a
    // message box, a file dialog, a pop-up menu), innermost last, and the
    // widgets of closed windows that wait until no such loop holds them.
    std::vector<QPointer<QWidget>> loop_owners;
    std::vector<QPointer<QWidget>> doomed;
    std::map<const rt::ui::datawindow_control*, int> dw_observers;
    int syncing = 0;
    key_state keys;
    std::string pictures;
    qt_print_sink sink{*this};
    std::unique_ptr<QObject> filter;

    // A closed window's widget goes once no nested loop runs over it: the
    // loop (a message box's, a dialog's) and the script waiting in it would
    // otherwise lose their window under them.
    bool held_by_loop(const QWidget* w) const;
    void dispose(QWidget* w);
    void dispose_released();

    // --- widgets (qt_widgets.cpp) --------------------------------------------------------
    QWidget* build_window(rt::ui::window& w);
    void place_unplaced(rt::ui::window& w);
    void raise_small_buttons(const rt::ui::object& holder);
    // Builds the widget of a control and of everything it holds.
    QWidget* build(rt::ui::control& c, QWidget* parent);
    void map(const rt::ui::object& o, QWidget* w);
    // Forgets the object and everything it holds (their widgets go with the holder's).
    void forget(const rt::ui::object& o);
    void sync(rt::ui::object& o);
    void sync_window(rt::ui::window& w, QWidget* wid);
    void sync_control(rt::ui::control& c, QWidget* wid);
    // The parts of build and sync_control.
    QWidget* make_widget(rt::ui::control& c, QWidget* parent);
    QWidget* make_list_box(rt::ui::list_box& lb, QWidget* parent);
    QWidget* make_toggle(QAbstractButton* b, rt::ui::control& c);
    QWidget* make_calendar(rt::ui::month_calendar& mc, QWidget* parent);
    QWidget* make_tab(rt::ui::tab& t, QWidget* parent);
    void sync_placement(rt::ui::control& c, QWidget* w);
    void sync_look(rt::ui::control& c, QWidget* w);
    void sync_content(rt::ui::control& c, QWidget* w);
    void sync_picture_button(rt::ui::picture_button& pb, QPushButton* b);
    void sync_static_text(rt::ui::static_text& st, QLabel* l);
    void sync_drop_down(rt::ui::drop_down_list_box& dd, QComboBox* combo);
    void sync_list_box(rt::ui::list_box& lb, QListWidget* lw);
    void apply_font(QWidget* w, const rt::ui::font_spec& f);
    QPixmap picture(const std::string& name) const;
    // The model object shown by the widget or by the nearest widget holding it.
    rt::ui::object* model_of(const QObject* o) const;
    QWidget* widget_of(const rt::ui::object* o) const;

    // --- picture list boxes (qt_picture_list.cpp) ------------------------------------------
    void sync_picture_list(rt::ui::picture_list_box& plb, QListWidget* lw);

    // --- data windows (qt_datawindow.cpp) -------------------------------------------------
    QWidget* build_datawindow(rt::ui::datawindow_control& dw, QWidget* parent);
    void sync_datawindow(rt::ui::datawindow_control& dw, QWidget* wid, bool rows_too);
    void forget_datawindow(rt::ui::datawindow_control& dw);

    // --- charts (qt_graph.cpp) ------------------------------------------------------------
    QWidget* build_graph(rt::ui::graph& g, QWidget* parent);
    void sync_graph(rt::ui::graph& g, QWidget* wid);
};

}  // namespace rt::qt
