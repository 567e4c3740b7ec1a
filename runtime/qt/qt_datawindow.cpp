// Data windows on screen: a grid as a table view over the rows the data
// window holds (not Qt's SQL models: the rows on screen are the engine's), a
// form as fields at their layout positions. Edits go through the runtime's
// input paths, the same edit protocol as under the headless driver.
#include <QtWidgets>
#include <algorithm>
#include <climits>

#include "runtime/dw/display_format.hpp"
#include "runtime/dw/spin.hpp"
#include "runtime/qt/qt_dw_grid.hpp"
#include "runtime/qt/qt_impl.hpp"
#include "runtime/ui/datawindow_control.hpp"

namespace rt::qt {

namespace ui = rt::ui;
namespace in = rt::ui::input;
using rt::dw::edit_kind;

namespace {

class dw_table : public focus_marked<QTableView> {
  public:
    dw_table(ui::datawindow_control& dw, dw_model& m, QWidget* parent)
        : focus_marked(parent), dw_(dw), m_(m), life_(dw.life()) {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectItems);
        verticalHeader()->setDefaultSectionSize(20);
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (life_.expired()) return;
        QPoint p = e->position().toPoint();
        QModelIndex i = indexAt(p);
        long row = i.isValid() ? i.row() + 1 : 0;
        int c = i.isValid() ? m_.column_at(i.column()) : -1;
        std::string col = c >= 0 ? dw_.definition().columns[std::size_t(c)].name : std::string();
        // Positions within the whole data window (either pane of a split grid).
        QWidget* frame = qobject_cast<QSplitter*>(parentWidget()) ? parentWidget()->parentWidget() : this;
        QPoint at = viewport()->mapTo(frame, p);
        if (e->button() == Qt::RightButton)
            in::right_click_cell(dw_, row, col, to_units(at.x()), to_units(at.y()));
        else if (e->button() == Qt::LeftButton)
            in::click_cell(dw_, row, col);
        // The click may leave the current cell where it was: put its editor
        // (and the keyboard) there all the same.
        if (!life_.expired() && after_input) after_input();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (life_.expired()) return;
        QModelIndex i = indexAt(e->position().toPoint());
        int c = i.isValid() ? m_.column_at(i.column()) : -1;
        in::double_click_cell(dw_, i.isValid() ? i.row() + 1 : 0,
                              c >= 0 ? dw_.definition().columns[std::size_t(c)].name : std::string());
    }
    // Keys are the runtime's: it moves the current cell. The keyboard's
    // context-menu key (Menu, or Shift+F10) that the runtime leaves is a
    // right click on the current cell, so that a list's pop-up menu (查看记录,
    // ...) is reached without the mouse, as on the desktop the programs follow.
    void keyPressEvent(QKeyEvent* e) override {
        const bool menu_key =
            e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && (e->modifiers() & Qt::ShiftModifier) &&
                                         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
        if (!menu_key || life_.expired()) return e->ignore();
        e->accept();
        const long row = dw_.get_row();
        const int c = dw_.get_column();
        const int section = m_.section_of(c);
        const QModelIndex i =
            row >= 1 && section >= 0 ? model()->index(int(row - 1), section) : QModelIndex();
        const QRect cell = i.isValid() ? visualRect(i) : QRect();
        QPoint p = cell.isValid() && viewport()->rect().intersects(cell) ? cell.center() : QPoint(4, 4);
        QWidget* frame = qobject_cast<QSplitter*>(parentWidget()) ? parentWidget()->parentWidget() : this;
        const QPoint at = viewport()->mapTo(frame, p);
        const std::string col =
            row >= 1 && c >= 0 ? dw_.definition().columns[std::size_t(c)].name : std::string();
        in::right_click_cell(dw_, row >= 1 ? row : 0, col, to_units(at.x()), to_units(at.y()));
        if (!life_.expired() && after_input) after_input();
    }

  public:
    std::function<void()> after_input;

  private:
    ui::datawindow_control& dw_;
    dw_model& m_;
    std::weak_ptr<const ui::object*> life_;
};

// The grip at the left end of a grid's horizontal scroll bar: dragging it
// splits the grid into two panes side by side (as spreadsheets do).
class split_grip : public QWidget {
  public:
    split_grip(QSplitter& split, QWidget* parent) : QWidget(parent), split_(split) {
        setCursor(Qt::SplitHCursor);
        setToolTip(QString::fromUtf8("拖动以分割窗格"));
        setFixedWidth(8);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().dark().color());
        p.drawLine(2, 2, 2, height() - 3);
        p.drawLine(5, 2, 5, height() - 3);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton)) return;
        int x = mapTo(&split_, e->position().toPoint()).x();
        int total = split_.width() - split_.handleWidth();
        x = std::clamp(x, 0, std::max(0, total - 40));
        split_.setSizes({x, total - x});
    }

  private:
    QSplitter& split_;
};

// A field of a form: focusing it makes its column current.
class form_edit : public QLineEdit {
  public:
    form_edit(qt_driver::impl& d, ui::datawindow_control& dw, int column, QWidget* parent)
        : QLineEdit(parent), d_(d), dw_(dw), column_(column), life_(dw.life()) {
        const auto& c = dw.definition().columns[std::size_t(column)];
        limit_length(*this, c);
        pass_double_clicks(dw, *this);
        QObject::connect(this, &QLineEdit::textEdited, [this](const QString& t) { typed(t); });
        if (rt::dw::spun(c, "", 1)) {
            // A spinning column: small spin buttons, one over the other, at the field's right
            // end, so that a narrow field keeps its room for the number (the runtime spins
            // with the Up and Down keys).
            spin_ = new QWidget(this);
            auto* pair = new QVBoxLayout(spin_);
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(0);
            for (int step : {1, -1}) {
                auto* arrow = new QAction(this);
                arrow->setObjectName(step > 0 ? "spin_up" : "spin_down");
                QObject::connect(arrow, &QAction::triggered, [this, step] { spin(step); });
                auto* b = new QToolButton(spin_);
                b->setDefaultAction(arrow);
                b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
                b->setFocusPolicy(Qt::NoFocus);
                b->setAutoRaise(true);
                b->setMinimumSize(1, 1);
                b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
                pair->addWidget(b);
            }
        }
    }
    int column() const { return column_; }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QLineEdit::resizeEvent(e);
        if (!spin_) return;
        const int w = std::clamp(height() / 2 + 2, 9, 14);
        spin_->setGeometry(width() - w - 1, 1, w, std::max(1, height() - 2));
        setTextMargins(0, 0, w, 0);
    }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        if (!d_.syncing && !life_.expired()) enter();
    }

  private:
    void typed(const QString& t) {
        if (d_.syncing || life_.expired()) return;
        enter();
        if (life_.expired()) return;
        // Entering the cell shows its stored text again: keep what was typed
        // (a first edit without a click before it, an input method's commit).
        if (text() != t) {
            sync_guard g(d_.syncing);
            setText(t);
        }
        if (!in::text_edited(dw_, ss(t))) {
            sync_guard g(d_.syncing);
            setText(qs(dw_.get_text()));
        }
    }
    // The number one step up or down goes in as typed text.
    void spin(int step) {
        if (isReadOnly() || life_.expired()) return;
        if (auto next = rt::dw::spun(dw_.definition().columns[std::size_t(column_)], ss(text()), step)) {
            setFocus(Qt::OtherFocusReason);
            typed(qs(*next));
        }
    }
    void enter() {
        if (dw_.get_column() == column_ && dw_.has_focus()) return;
        in::click_cell(dw_, std::max(1L, dw_.get_row()), dw_.definition().columns[std::size_t(column_)].name);
    }
    qt_driver::impl& d_;
    ui::datawindow_control& dw_;
    int column_;
    std::weak_ptr<const ui::object*> life_;
    QWidget* spin_ = nullptr;  // the spin buttons of a spinning column
};

// Runs `act` with the reason when the focus comes to the widget it watches
// (a form's drop-down field, whose list and edit are widgets of their own).
class focus_in_filter : public QObject {
  public:
    focus_in_filter(std::function<void(Qt::FocusReason)> act, QObject* parent)
        : QObject(parent), act_(std::move(act)) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) act_(static_cast<QFocusEvent*>(e)->reason());
        return false;
    }

  private:
    std::function<void(Qt::FocusReason)> act_;
};

class dw_frame : public QWidget {
  public:
    dw_frame(qt_driver::impl& d, ui::datawindow_control& dw, QWidget* parent)
        : QWidget(parent), d(d), dw(dw), model(dw), life(dw.life()) {
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        // The grid: with split scrolling on, a second pane at the left shows
        // the same rows, selection and vertical position, and scrolls
        // horizontally on its own; it is closed (0 wide) until the user drags
        // it open.
        split = new QSplitter(Qt::Horizontal, this);
        split->setChildrenCollapsible(true);
        split->setHandleWidth(5);
        left = new dw_table(dw, model, split);
        left->setModel(&model);
        left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Its own horizontal scroll bar keeps its rows level with the right pane's.
        left->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        left->after_input = [this] { sync_all(false); };
        table = new dw_table(dw, model, split);
        table->setModel(&model);
        table->setItemDelegate(new dw_delegate(d, dw, model, table));
        table->after_input = [this] { sync_all(false); };
        QItemSelectionModel* own = left->selectionModel();
        left->setSelectionModel(table->selectionModel());
        delete own;
        QObject::connect(table->verticalScrollBar(), &QScrollBar::valueChanged, left->verticalScrollBar(),
                         &QScrollBar::setValue);
        QObject::connect(left->verticalScrollBar(), &QScrollBar::valueChanged, table->verticalScrollBar(),
                         &QScrollBar::setValue);
        split->addWidget(left);
        split->addWidget(table);
        split->setSizes({0, 1});
        grip = new split_grip(*split, table);
        table->addScrollBarWidget(grip, Qt::AlignLeft);
        lay->addWidget(split);
        footer = new QWidget(this);
        footer->setFixedHeight(22);
        lay->addWidget(footer);
        QObject::connect(split, &QSplitter::splitterMoved, footer, [this] { place_footer(); });
        // The totals stay under their columns while the grid scrolls or a
        // column is resized.
        QObject::connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, footer,
                         [this] { place_footer(); });
        QObject::connect(table->horizontalHeader(), &QHeaderView::sectionResized, footer,
                         [this] { place_footer(); });
        QObject::connect(table->verticalHeader(), &QHeaderView::geometriesChanged, footer,
                         [this] { place_footer(); });
        form = new QWidget(this);
        lay->addWidget(form);
    }

    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        place_footer();
    }
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        // Rows changed while the grid was out of sight are drawn now.
        if (rows_stale) sync_all(false);
        place_footer();
    }

    void rebuild_form() {
        for (QWidget* f : fields) f->deleteLater();
        fields.clear();
        labels.clear();
        for (QLabel* l : form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) l->deleteLater();
        const auto& cols = dw.definition().columns;
        auto visible = dw.visible_columns();
        bool same_line = true;
        for (int c : visible)
            same_line = same_line && cols[std::size_t(c)].box.y == cols[std::size_t(visible.front())].box.y;
        int y = 4;
        for (int c : visible) {
            const auto& col = cols[std::size_t(c)];
            auto* label = new QLabel(qs(dw.header_text(col.name + "_t")), form);
            if (col.label_color >= 0) {
                QPalette p = label->palette();
                const std::int32_t rgb = col.label_color;
                p.setColor(QPalette::WindowText,
                           QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)));
                label->setPalette(p);
            }
            QWidget* field = nullptr;
            if (col.edit.kind == edit_kind::radio_buttons) {
                field = radio_field(c);
            } else if (is_drop_down(dw, c)) {
                // Typing into the field or choosing from it is done in its cell.
                field = drop_down_box(d, dw, c, form, [this, c] { enter_field(c); });
                field->installEventFilter(
                    new focus_in_filter([this, c](Qt::FocusReason why) { enter_field(c, why); }, field));
            } else {
                field = new form_edit(d, dw, c, form);
            }
            field->setProperty("dw_column", c);
            QRect r;
            if (same_line) {
                r = QRect(110, y, std::max(80, to_pixels(col.box.width)), 22);
                label->setGeometry(4, y, 102, 22);
                y += 26;
            } else {
                r = px_rect(col.box.x, col.box.y, col.box.width, col.box.height);
                // The label ends just left of its field, never under it.
                const int label_w = std::clamp(r.x() - 4, 0, 100);
                label->setGeometry(r.x() - 4 - label_w, r.y(), label_w, r.height());
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            field->setGeometry(r);
            labels.push_back(label);
            fields.push_back(field);
        }
        fit_form_labels(labels, fields);
        form_for = dw.dataobject();
    }

    // The field's column becomes the current cell (a click on it, or the
    // focus reaching it from the keyboard). A list closing gives the focus
    // back to the field it was opened from, which is no move of the user's:
    // when the current cell went elsewhere meanwhile (the fresh document of
    // a save pressed while the list was open), the focus follows the cell.
    void enter_field(int c, Qt::FocusReason why = Qt::OtherFocusReason) {
        if (d.syncing || life.expired() || (dw.get_column() == c && dw.has_focus())) return;
        if (why == Qt::PopupFocusReason && dw.get_column() != c && dw.has_focus()) {
            QTimer::singleShot(0, this, [this, l = life] {
                if (!l.expired()) sync_all(false);
            });
            return;
        }
        in::click_cell(dw, std::max(1L, dw.get_row()), dw.definition().columns[std::size_t(c)].name);
    }

    // A column of radio buttons, one choice of them: a click on a button is a
    // click on the cell (the cell's clicked event sees the value before it),
    // then its choice. The keys reach the runtime, which chooses (the arrows,
    // Space); the focus stands on the button chosen, with its mark.
    QWidget* radio_field(int c) {
        auto* box = new QWidget(form);
        auto* lay = new QHBoxLayout(box);
        lay->setContentsMargins(4, 0, 4, 0);
        for (const auto& code : dw.definition().columns[std::size_t(c)].edit.codes) {
            auto* rb = new QRadioButton(qs(code.first), box);
            rb->setAutoExclusive(true);
            rb->installEventFilter(
                new focus_in_filter([this, c](Qt::FocusReason why) { enter_field(c, why); }, rb));
            QObject::connect(rb, &QRadioButton::clicked, [this, c, shown = code.first](bool) {
                if (d.syncing || life.expired()) return;
                in::click_cell(dw, std::max(1L, dw.get_row()), dw.definition().columns[std::size_t(c)].name);
                if (!life.expired()) in::choose(dw, shown);
                // A refused choice leaves the buttons as the value stands.
                if (!life.expired()) sync_all(false);
            });
            lay->addWidget(rb);
        }
        lay->addStretch();
        return box;
    }

    void sync_form() {
        if (form_for != dw.dataobject() || int(fields.size()) != int(dw.visible_columns().size()))
            rebuild_form();
        long row = std::max(1L, dw.get_row());
        for (QWidget* f : fields) {
            int c = f->property("dw_column").toInt();
            bool current = c == dw.get_column() && dw.get_row() >= 1;
            QString text = qs(current ? dw.get_text() : dw.display_text(row, c));
            bool editable = !dw.read_only() && dw.row_count() >= 1 &&
                            dw.definition().columns[std::size_t(c)].tab_order > 0 &&
                            !dw.protected_item(row, c);
            if (auto* cb = qobject_cast<QComboBox*>(f)) {
                fill_drop_down(cb, dw, c);
                if (cb->currentIndex() != cb->findText(text)) cb->setCurrentIndex(cb->findText(text));
                if (cb->isEditable() && cb->currentText() != text) cb->setEditText(text);
                cb->setEnabled(editable);
            } else if (auto* le = qobject_cast<QLineEdit*>(f)) {
                if (le->text() != text) le->setText(text);
                le->setReadOnly(!editable);
            } else {
                // None chosen (a null value) is no choice Qt's exclusive buttons allow.
                const auto buttons = f->findChildren<QRadioButton*>();
                QRadioButton* chosen = nullptr;
                for (QRadioButton* rb : buttons) {
                    const bool on = dw.row_count() >= 1 && !dw.get_item(row, c).is_null() &&
                                    rb->text() == qs(dw.display_text(row, c));
                    rb->setAutoExclusive(false);
                    rb->setChecked(on);
                    rb->setAutoExclusive(true);
                    rb->setEnabled(editable);
                    if (on) chosen = rb;
                }
                if (!chosen && !buttons.isEmpty()) chosen = buttons.front();
                if (current && dw.has_focus() && chosen && !chosen->hasFocus()) {
                    // A choice made by a key shows the focus mark, as Tab does.
                    if (d.keys.handling_key()) chosen->window()->setAttribute(Qt::WA_KeyboardFocusChange);
                    chosen->setFocus(d.keys.handling_key() ? Qt::TabFocusReason : Qt::OtherFocusReason);
                }
            }
            std::int32_t bg = dw.row_count() >= 1 ? dw.background(row, c) : -1;
            if (bg >= 0) {
                QPalette p = f->palette();
                QColor colour(int(bg & 0xff), int((bg >> 8) & 0xff), int((bg >> 16) & 0xff));
                p.setColor(QPalette::Base, colour);
                p.setColor(QPalette::Window, colour);
                f->setPalette(p);
                f->setAutoFillBackground(true);
            } else if (f->autoFillBackground()) {
                f->setPalette(QPalette());
                f->setAutoFillBackground(false);
            }
            // A field reached by a key (Tab, Enter moving on) shows its text
            // selected, as Qt's own Tab does: what is typed replaces it.
            if (current && dw.has_focus() && !f->hasFocus() && !f->isAncestorOf(QApplication::focusWidget()))
                f->setFocus(d.keys.handling_key() ? Qt::TabFocusReason : Qt::OtherFocusReason);
        }
        fit_form_labels(labels, fields);  // the values shown may need more room
    }

    // The cell editor closed: the grid takes the focus from it first, where
    // the editor holds its window's focus, whether the window is active or
    // under a dialog. Qt would hand it on to the next widget of the window
    // (a button), and the keys that follow would go there.
    void close_editor() {
        if (!editor.isValid()) return;
        if (QWidget* e = table->indexWidget(editor)) {
            QWidget* held = table->window()->focusWidget();
            if (held && (held == e || e->isAncestorOf(held))) table->setFocus(Qt::OtherFocusReason);
        }
        table->closePersistentEditor(editor);
        editor = QPersistentModelIndex();
    }

    void sync_table() {
        long row = dw.get_row();
        int section = model.section_of(dw.get_column());
        QModelIndex cur = row >= 1 && section >= 0 ? model.index(int(row - 1), section) : QModelIndex();
        if (table->currentIndex() != cur) table->setCurrentIndex(cur);
        bool edit = cur.isValid() && dw.has_focus() && dw.cell_editable();
        if (editor.isValid() && (!edit || editor != cur)) close_editor();
        if (edit && !editor.isValid()) {
            table->openPersistentEditor(cur);
            editor = QPersistentModelIndex(cur);
        }
        if (edit) {
            if (QWidget* e = table->indexWidget(cur)) {
                if (auto* le = qobject_cast<QLineEdit*>(e); le && le->text() != qs(dw.get_text()))
                    le->setText(qs(dw.get_text()));
                // A drop-down's text too (a refused code gives way to the item's).
                if (auto* cb = qobject_cast<QComboBox*>(e); cb && cb->currentText() != qs(dw.get_text()))
                    table->itemDelegate()->setEditorData(cb, cur);
                // A cell reached by a key shows its text selected, so that
                // typing replaces it (a size quantity after Tab or Right).
                if (!e->hasFocus())
                    e->setFocus(d.keys.handling_key() ? Qt::TabFocusReason : Qt::OtherFocusReason);
            }
        } else if (dw.has_focus() && !table->hasFocus()) {
            table->setFocus(Qt::OtherFocusReason);
        }
    }

    // The grid section under which an object of the summary band at x
    // stands: the one whose column spans x, else (not `exact`) the last one
    // starting before it; -1 before every section.
    int section_under(int x, bool exact = false) const {
        int best = -1, best_x = INT_MIN;
        for (int sec = 0; sec < model.columnCount({}); ++sec) {
            int at = model.x_at(sec), w = model.width_at(sec);
            if (x >= at && x < at + std::max(w, 1)) return sec;
            if (at <= x && at > best_x) best = sec, best_x = at;
        }
        return exact ? -1 : best;
    }

    // The summary band as one line under the grid: each total and label
    // under the column it stands under in the layout.
    void sync_footer() {
        for (auto& f : footer_items) delete f.label;
        footer_items.clear();
        bool any_total = false;
        const auto& def = dw.definition();
        for (const auto& t : def.texts) {
            if (t.box.band != rt::dw::band::summary || !t.visible) continue;
            footer_items.push_back(
                {new QLabel(qs(dw.header_text(t.name)), footer), section_under(t.box.x), false});
        }
        for (const auto& c : def.computed) {
            if (!c.summary || !c.visible || !c.summary_expr) continue;
            any_total = true;
            // A total under a hidden column (a size the goods lack) goes with
            // it: shown under the next column it would cover another.
            const int under = section_under(c.box.x, true);
            if (under < 0) continue;
            footer_items.push_back(
                {new QLabel(qs(rt::dw::format_value(c.summary_expr(dw), c.format)), footer), under, true});
        }
        footer->setVisible(any_total);
        // A total wider than its column widens it.
        for (const auto& f : footer_items)
            if (f.number) fit_column_to(*table, *left, f.section, *f.label);
        place_footer();
        for (auto& f : footer_items) f.label->show();
    }

    void place_footer() {
        for (auto& f : footer_items) {
            if (f.section < 0) {
                f.label->setGeometry(2, 0, footer->width() / 4, footer->height());
                continue;
            }
            int x = table->viewport()->mapTo(this, QPoint(table->columnViewportPosition(f.section), 0)).x();
            f.label->setGeometry(x + 2, 0, std::max(table->columnWidth(f.section) - 4, 10), footer->height());
            f.label->setAlignment((f.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
    }

    // The object's font at its zoom, and rows as high as its detail band
    // (never lower than the text).
    void sync_font() {
        const auto& def = dw.definition();
        QFont f = qt_font(def.font, def.zoom);
        if (font() != f) setFont(f);
        int row = std::max(to_pixels(def.detail_height) * def.zoom / 100, QFontMetrics(f).height() + 4);
        // Both panes of a split grid keep their headers, and so their rows, level.
        QFont bold = f;
        bold.setBold(true);
        const int header = QFontMetrics(bold).height() + 8;
        for (QTableView* t : {static_cast<QTableView*>(table), static_cast<QTableView*>(left)}) {
            t->verticalHeader()->setMinimumSectionSize(std::min(row, 12));
            if (t->verticalHeader()->defaultSectionSize() != row)
                t->verticalHeader()->setDefaultSectionSize(row);
            if (t->horizontalHeader()->height() != header) t->horizontalHeader()->setFixedHeight(header);
        }
    }

    void sync_split(bool grid) {
        const bool can_split = grid && dw.hsplit_scroll && dw.hscroll_bar;
        grip->setVisible(can_split);
        if (!can_split && left->isVisible()) split->setSizes({0, 1});
        left->setVisible(can_split);
        split->setHandleWidth(can_split ? 5 : 0);
    }

    // The whole frame brought in line with its data window; the rows too when
    // `rows_too` (or when they changed while redrawing was off).
    void sync_all(bool rows_too) {
        sync_guard g(d.syncing);
        bool grid = is_grid(dw);
        split->setVisible(grid);
        form->setVisible(!grid);
        sync_font();
        sync_split(grid);
        // A grid that splits keeps its scroll bar, and the grip on it, in view.
        table->setHorizontalScrollBarPolicy(!dw.hscroll_bar    ? Qt::ScrollBarAlwaysOff
                                            : dw.hsplit_scroll ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAsNeeded);
        table->setVerticalScrollBarPolicy(dw.vscroll_bar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (!dw.redraw()) return;
        // Rows changed while redrawing was off are drawn when it comes back on.
        rows_too = rows_too || rows_stale;
        rows_stale = false;
        if (grid) {
            if (rows_too) {
                close_editor();
                model.refresh();
                const int zoom = dw.definition().zoom;
                for (int s = 0; s < model.columnCount({}); ++s) {
                    int w = model.width_at(s);
                    if (w <= 0) continue;
                    int px = fitted_column_width(*table, s, std::max(30, to_pixels(w) * zoom / 100));
                    table->setColumnWidth(s, px);
                    left->setColumnWidth(s, px);
                }
            }
            sync_footer();
            sync_table();
        } else {
            footer->hide();
            sync_form();
        }
    }

    // The lists open over a form's fields (a drop-down's, a typing list)
    // belong to the rows they were opened on: a reset (the fresh document
    // after a save) closes them, so that the keys that follow go to the
    // field with the focus, not to a list of the last document's field.
    void close_lists() {
        for (QWidget* f : fields) {
            auto* cb = qobject_cast<QComboBox*>(f);
            if (!cb) continue;
            if (cb->view() && cb->view()->isVisible()) cb->hidePopup();
            if (QCompleter* typed = cb->completer(); typed && typed->popup() && typed->popup()->isVisible())
                typed->popup()->hide();
        }
    }

    void on_change(const rt::dw::change& c) {
        if (life.expired()) return;
        if (c.kind == rt::dw::change::reset) close_lists();
        // A data window out of sight (hidden, or in a window or tab not shown)
        // is drawn when it comes into view, as one whose redrawing is off is
        // when it comes back on: a work list that a run fills row by row
        // (the import's lists of a store's day) would otherwise be measured
        // and drawn again for every row.
        if (!dw.redraw() || !isVisible()) {
            rows_stale = rows_stale || c.kind != rt::dw::change::current_changed;
            return;
        }
        if (c.kind == rt::dw::change::item_changed && is_grid(dw)) {
            sync_guard g(d.syncing);
            if (!model.item_changed(c.row, c.column)) {
                close_editor();
                model.refresh();
            }
            sync_footer();
            sync_table();
            return;
        }
        sync_all(c.kind != rt::dw::change::current_changed);
    }

    qt_driver::impl& d;
    ui::datawindow_control& dw;
    dw_model model;
    std::weak_ptr<const ui::object*> life;
    QSplitter* split = nullptr;
    dw_table* left = nullptr;   // the pane split off at the left
    dw_table* table = nullptr;  // the grid (the right pane when split)
    split_grip* grip = nullptr;
    QWidget* footer = nullptr;
    struct footer_item {
        QLabel* label;
        int section;
        bool number;
    };
    std::vector<footer_item> footer_items;
    QWidget* form = nullptr;
    std::vector<QWidget*> fields;
    std::vector<QLabel*> labels;
    std::string form_for;
    QPersistentModelIndex editor;
    bool rows_stale = false;
};

}  // namespace

QWidget* qt_driver::impl::build_datawindow(ui::datawindow_control& dw, QWidget* parent) {
    auto* f = new dw_frame(*this, dw, parent);
    dw_observers[&dw] = dw.add_observer([f](const rt::dw::change& c) { f->on_change(c); });
    f->sync_all(true);
    return f;
}

void qt_driver::impl::sync_datawindow(ui::datawindow_control&, QWidget* wid, bool rows_too) {
    if (auto* f = dynamic_cast<dw_frame*>(wid)) f->sync_all(rows_too);
}

void qt_driver::impl::forget_datawindow(ui::datawindow_control& dw) {
    auto it = dw_observers.find(&dw);
    if (it == dw_observers.end()) return;
    dw.remove_observer(it->second);
    dw_observers.erase(it);
}

}  // namespace rt::qt
