// Drop-down cells and fields of data windows: a combo box over the column's
// choices. Where the column takes typing, its text goes through the edit
// protocol like any cell's: typing narrows the list to the choices that begin
// with the text, and only Enter, Tab or a choice from the list takes it in
// (with the column's own checks), never the first letter alone.
#include <QtWidgets>
#include <memory>

#include "runtime/qt/qt_impl.hpp"
#include "runtime/ui/datawindow_control.hpp"

namespace rt::qt {

namespace ui = rt::ui;
namespace in = rt::ui::input;
using rt::dw::edit_kind;

namespace {

// Hands a data window's edit's left double clicks on to the data window
// (pass_double_clicks).
class double_click_to_window : public QObject {
  public:
    double_click_to_window(ui::datawindow_control& dw, QObject* parent)
        : QObject(parent), dw_(dw), life_(dw.life()) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonDblClick || life_.expired() ||
            static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        const int c = dw_.get_column();
        in::double_click_cell(dw_, dw_.get_row(),
                              c >= 0 ? dw_.definition().columns[std::size_t(c)].name : std::string());
        return life_.expired();
    }

  private:
    ui::datawindow_control& dw_;
    std::weak_ptr<const ui::object*> life_;
};

// The column of a drop-down data window shown beside the one that is
// chosen: its name (a goods' name beside its number) where the list has one,
// else the code the item holds when the list shows a name; -1 for none.
int beside_column(const rt::dw::datastore& child, const rt::dw::edit_style& e) {
    const auto& cols = child.definition().columns;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const std::string& n = cols[i].name;
        const bool a_name = n == "name" || (n.size() > 2 && n.compare(n.size() - 2, 2, "mc") == 0);
        if (a_name && n != e.display_column && cols[i].visible) return int(i);
    }
    return e.data_column != e.display_column ? child.column_index(e.data_column) : -1;
}

// The choices with what stands beside each (empty when nothing does).
std::vector<std::pair<QString, QString>> entries(ui::datawindow_control& dw, int column) {
    std::vector<std::pair<QString, QString>> out;
    const auto& c = dw.definition().columns[std::size_t(column)];
    if (c.edit.kind == edit_kind::dddw) {
        if (auto* child = dw.get_child(c.name)) {
            const int shown = child->column_index(c.edit.display_column);
            const int beside = beside_column(*child, c.edit);
            for (long r = 1; shown >= 0 && r <= child->row_count(); ++r)
                out.emplace_back(qs(child->display_text(r, shown)),
                                 beside >= 0 ? qs(child->display_text(r, beside)) : QString());
        }
    } else if (c.edit.kind == edit_kind::ddlb) {
        for (const auto& [shown, code] : c.edit.codes) out.emplace_back(qs(shown), QString());
    }
    return out;
}

bool has_beside(ui::datawindow_control& dw, int column) {
    const auto& c = dw.definition().columns[std::size_t(column)];
    if (c.edit.kind != edit_kind::dddw) return false;
    auto* child = dw.get_child(c.name);
    return child && beside_column(*child, c.edit) >= 0;
}

// The narrowing list of a typed drop-down. Enter, Tab or Esc in it closes it
// and then goes on to the field, where the runtime acts on the key: one
// Enter takes the goods in (Qt's own list would swallow the first Enter).
// An entry highlighted in the list is what was typed. The list is as wide as
// its entries.
class typing_list_keys : public QObject {
  public:
    typing_list_keys(qt_driver::impl& d, ui::datawindow_control& dw, QCompleter& c, QLineEdit& le)
        : QObject(&c), d_(d), dw_(dw), life_(dw.life()), c_(c), le_(le) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        QAbstractItemView* list = c_.popup();
        // The completer gives it the field's width at each keystroke.
        if (e->type() == QEvent::Show || e->type() == QEvent::Resize) {
            widen(*list);
            return false;
        }
        if (e->type() != QEvent::KeyPress || life_.expired()) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        const int k = ke->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Tab && k != Qt::Key_Backtab)
            return false;
        const QModelIndex at = list->currentIndex();
        list->hide();
        if (at.isValid()) {
            const QString text =
                c_.completionModel()->index(at.row(), c_.completionColumn()).data().toString();
            // The list's highlight may have put it into the edit already,
            // but not into the cell.
            if (ss(text) != dw_.get_text()) {
                {
                    sync_guard g(d_.syncing);
                    le_.setText(text);
                }
                if (!in::text_edited(dw_, ss(text)) && !life_.expired()) {
                    sync_guard g(d_.syncing);
                    le_.setText(qs(dw_.get_text()));
                }
            }
        }
        if (life_.expired()) return true;
        // To the widget with the focus: the field's edit, or the list box
        // that holds it, where the key filter looks for keys.
        QWidget* to = QApplication::focusWidget();
        if (!to || !to->isAncestorOf(&le_)) to = &le_;
        QKeyEvent again(QEvent::KeyPress, k, ke->modifiers(), ke->text());
        QApplication::sendEvent(to, &again);
        return true;
    }

  private:
    static void widen(QAbstractItemView& list) {
        int need = list.frameWidth() * 2 + list.verticalScrollBar()->sizeHint().width();
        const int columns = qobject_cast<QTreeView*>(&list) ? list.model()->columnCount() : 1;
        for (int c = 0; c < columns; ++c) need += list.sizeHintForColumn(c) + 8;
        if (list.width() < need) list.resize(need, list.height());
    }

    qt_driver::impl& d_;
    ui::datawindow_control& dw_;
    std::weak_ptr<const ui::object*> life_;
    QCompleter& c_;
    QLineEdit& le_;
};

// The combo box of a drop-down: its list, and the typing list, show the
// column's choices as they stand when it opens or when typing into the
// field begins (a script may have narrowed or widened them since the field
// was last brought up to date, as the focus reached it: a store's own staff).
class drop_down : public QComboBox {
  public:
    drop_down(qt_driver::impl& d, ui::datawindow_control& dw, int column, QWidget* parent)
        : QComboBox(parent), d_(d), dw_(dw), life_(dw.life()), column_(column) {}

    void showPopup() override {
        refill();
        QComboBox::showPopup();
    }

    // Before the first key typed since the field took the focus.
    void typing_starts() {
        if (!typed_since_focus_) refill();
        typed_since_focus_ = true;
    }

  protected:
    void focusInEvent(QFocusEvent* e) override {
        // Back from its own typing list the field goes on with what it offers.
        if (e->reason() != Qt::PopupFocusReason) typed_since_focus_ = false;
        QComboBox::focusInEvent(e);
    }

  private:
    void refill() {
        if (life_.expired()) return;
        QLineEdit* le = lineEdit();
        const int at = le ? le->cursorPosition() : 0;
        sync_guard g(d_.syncing);
        fill_drop_down(this, dw_, column_);
        if (le) le->setCursorPosition(at);
    }

    qt_driver::impl& d_;
    ui::datawindow_control& dw_;
    std::weak_ptr<const ui::object*> life_;
    int column_;
    bool typed_since_focus_ = false;
};

// Rows of a list at least as high as the text's line and a margin.
class roomy_rows : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QSize s = QStyledItemDelegate::sizeHint(o, i);
        s.setHeight(std::max(s.height(), o.fontMetrics.height() + 6));
        return s;
    }
};

}  // namespace

void roomy_list_rows(QComboBox& cb) {
    if (!dynamic_cast<roomy_rows*>(cb.itemDelegate())) cb.setItemDelegate(new roomy_rows(&cb));
}

QStringList dw_choices(ui::datawindow_control& dw, int column) {
    QStringList out;
    for (const auto& [shown, beside] : entries(dw, column)) out << shown;
    return out;
}

bool is_drop_down(const ui::datawindow_control& dw, int column) {
    auto k = dw.definition().columns[std::size_t(column)].edit.kind;
    return k == edit_kind::dddw || k == edit_kind::ddlb;
}

bool takes_typing(const ui::datawindow_control& dw, int column) {
    const auto& e = dw.definition().columns[std::size_t(column)].edit;
    return e.kind == edit_kind::dddw && e.allow_edit;
}

void pass_double_clicks(ui::datawindow_control& dw, QLineEdit& edit) {
    edit.installEventFilter(new double_click_to_window(dw, &edit));
}

void limit_length(QLineEdit& le, const rt::dw::column_def& c) {
    if (const int limit = rt::dw::edit_limit(c); limit > 0) le.setMaxLength(limit);
}

void fill_drop_down(QComboBox* cb, ui::datawindow_control& dw, int column) {
    auto* model = qobject_cast<QStandardItemModel*>(cb->model());
    if (!model) return;
    const auto now = entries(dw, column);
    bool same = model->rowCount() == int(now.size());
    for (int r = 0; same && r < model->rowCount(); ++r)
        same = model->item(r, 0)->text() == now[std::size_t(r)].first;
    if (same) return;
    const QString text = cb->currentText();
    model->clear();
    const bool beside = has_beside(dw, column);
    for (const auto& [shown, next] : now) {
        QList<QStandardItem*> row{new QStandardItem(shown)};
        if (beside) row << new QStandardItem(next);
        model->appendRow(row);
    }
    // No entry is current until one is chosen: the first Down in the open
    // list reaches the first entry.
    cb->setCurrentIndex(cb->findText(text));
    if (cb->isEditable()) cb->setEditText(text);
}

QComboBox* drop_down_box(qt_driver::impl& d, ui::datawindow_control& dw, int column, QWidget* parent,
                         std::function<void()> enter) {
    auto* cb = new drop_down(d, dw, column, parent);
    const auto& c = dw.definition().columns[std::size_t(column)];
    auto* model = new QStandardItemModel(cb);
    cb->setModel(model);
    cb->setModelColumn(0);
    const bool beside = has_beside(dw, column);
    // The open list is as wide as its entries (a goods' name is not cut).
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (beside) {
        // Both columns in the open list, the chosen one first.
        auto* view = new QTableView(cb);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->setShowGrid(false);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view->setMinimumWidth(260);
        cb->setView(view);
    }
    auto life = dw.life();
    QObject::connect(cb, &QComboBox::activated, [&d, &dw, cb, life, enter](int i) {
        if (d.syncing || life.expired() || i < 0) return;
        // Take the choice before moving into the cell: entering it shows
        // the cell's text again and would lose the choice.
        const std::string chosen = ss(cb->itemText(i));
        if (enter) enter();
        if (!life.expired()) in::choose(dw, chosen);
    });
    if (takes_typing(dw, column)) {
        cb->setEditable(true);
        if (!beside) roomy_list_rows(*cb);
        cb->setInsertPolicy(QComboBox::NoInsert);
        auto* typed = new QCompleter(model, cb);
        typed->setCaseSensitivity(Qt::CaseInsensitive);
        typed->setFilterMode(Qt::MatchStartsWith);
        typed->setCompletionMode(QCompleter::PopupCompletion);
        typed->setCompletionColumn(0);
        if (beside) {
            auto* list = new QTreeView;
            list->setHeaderHidden(true);
            list->setRootIsDecorated(false);
            list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
            typed->setPopup(list);
        }
        cb->setCompleter(typed);
        QLineEdit* le = cb->lineEdit();
        limit_length(*le, c);
        pass_double_clicks(dw, *le);
        typed->popup()->installEventFilter(new typing_list_keys(d, dw, *typed, *le));
        QObject::connect(le, &QLineEdit::textEdited, [&d, &dw, cb, le, life, enter](const QString& t) {
            if (d.syncing || life.expired()) return;
            if (enter) {
                enter();
                if (life.expired()) return;
                // Entering the cell shows its stored text: keep what was typed.
                if (le->text() != t) {
                    sync_guard g(d.syncing);
                    le->setText(t);
                }
            }
            cb->typing_starts();
            if (!in::text_edited(dw, ss(t))) {
                sync_guard g(d.syncing);
                le->setText(qs(dw.get_text()));
            }
        });
    }
    {
        sync_guard g(d.syncing);
        fill_drop_down(cb, dw, column);
        cb->setCurrentIndex(-1);
    }
    return cb;
}

}  // namespace rt::qt
