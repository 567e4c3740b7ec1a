// What a clerk would see as clipped or misplaced in a window on the Qt front
// end: a caption or value wider than its box or column (a label, a button, a
// field, a drop-down, a grid's heading or cell, a total under a grid), a
// drop-down's list whose rows are lower than their text, a control reaching
// past the edge of its window or page, two controls of one holder lying over
// each other, and a caption drawn across a line. Each finding is one line
// naming the window, the control and the text.
#pragma once

#include <QtWidgets>
#include <algorithm>
#include <string>
#include <vector>

namespace layout_check {

namespace detail {

inline bool shown(const QWidget* w) {
    return w->isVisibleTo(w->window()) && w->width() > 0 && w->height() > 0;
}

inline std::string name_of(const QWidget* w) {
    std::string n = w->objectName().toStdString();
    if (n.empty()) n = w->metaObject()->className();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) text = e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) text = c->currentText();
    return text.isEmpty() ? n : n + " \"" + text.toStdString() + "\"";
}

// Where a control shows something in its holder: a label only where its
// text stands (a label's box may reach under the field beside it).
inline QRect drawn_rect(const QWidget* w) {
    auto* l = qobject_cast<const QLabel*>(w);
    if (!l || !l->pixmap().isNull() || l->frameShape() != QFrame::NoFrame) return w->geometry();
    if (l->text().isEmpty()) return {};  // nothing, or a panel behind others
    const QRect room = l->contentsRect();
    const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
    QRect text = l->fontMetrics().boundingRect(room, flags, l->text());
    // A text higher than its box shows only within it, on top of what lies below.
    return text.translated(l->pos());
}

inline std::string where(const QWidget* w) {
    return w->window()->windowTitle().toStdString() + " / " + name_of(w);
}

// A widget inside a grid or a composite control is that control's own part.
inline bool part_of_composite(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QCalendarWidget*>(p))
            return true;
    return false;
}

inline void wide(std::vector<std::string>& out, const QWidget* w, const QString& text, int needed, int room) {
    if (needed > room)
        out.push_back(where(w) + ": \"" + text.toStdString() + "\" needs " + std::to_string(needed) +
                      " px, has " + std::to_string(room));
}

inline void check_grid(std::vector<std::string>& out, const QTableView* t) {
    const QAbstractItemModel* m = t->model();
    if (!m) return;
    const QFontMetrics cell(t->font());
    QFont bold = t->horizontalHeader()->font();
    const QFontMetrics head(bold);
    const int rows = std::min(m->rowCount(), 300);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (t->isColumnHidden(c) || t->columnWidth(c) <= 0) continue;
        const QString h = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        wide(out, t, "heading " + h, head.horizontalAdvance(h) + 8, t->columnWidth(c));
        for (int r = 0; r < rows; ++r) {
            const QString v = m->data(m->index(r, c), Qt::DisplayRole).toString();
            if (v.isEmpty() || m->data(m->index(r, c), Qt::CheckStateRole).isValid()) continue;
            // Past 640 pixels a column keeps its width (a message's content).
            const int needed = std::min(cell.horizontalAdvance(v) + 6, std::max(640, t->columnWidth(c)));
            if (needed > t->columnWidth(c)) {
                wide(out, t, h + ": " + v, needed, t->columnWidth(c));
                break;  // one finding a column
            }
        }
    }
}

inline void check_own_text(std::vector<std::string>& out, const QWidget* w) {
    const QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return;
        const QRect room = l->contentsRect();
        if (l->wordWrap()) {
            const QRect needed = fm.boundingRect(room, Qt::TextWordWrap, l->text());
            if (needed.height() > room.height() + 2)
                out.push_back(where(w) + ": \"" + l->text().toStdString() + "\" wraps past its box");
            return;
        }
        wide(out, w, l->text(), fm.horizontalAdvance(l->text()), room.width());
    } else if (auto* b = qobject_cast<const QPushButton*>(w)) {
        if (b->text().isEmpty()) return;
        QString t = b->text();
        t.remove('&');
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        wide(out, w, t, fm.horizontalAdvance(t) + icon + 6, b->width());
    } else if (auto* choice = qobject_cast<const QAbstractButton*>(w)) {  // check boxes, radio buttons
        if (choice->text().isEmpty()) return;
        wide(out, w, choice->text(), choice->sizeHint().width(), choice->width());
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal || e->hasFocus()) return;
        // The text stands between the frame and its margins (4 px a side), left of the
        // buttons inside the field (its actions).
        int right = e->width() - 4 - e->textMargins().right();
        for (const QToolButton* button : e->findChildren<const QToolButton*>(Qt::FindDirectChildrenOnly))
            if (shown(button)) right = std::min(right, button->x());
        wide(out, w, e->text(), fm.horizontalAdvance(e->text()), right - 4 - e->textMargins().left());
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        // Its open list: each row as high as its text and a margin, else the rows run into each other.
        if (c->count() > 0 && c->view()) {
            const auto* table = qobject_cast<const QTableView*>(c->view());
            const int row = table ? table->rowHeight(0) : c->view()->sizeHintForRow(0);
            const int needed = QFontMetrics(c->view()->font()).height() + 4;
            if (row < needed)
                out.push_back(where(w) + ": its list's rows are " + std::to_string(row) +
                              " px high, their text needs " + std::to_string(needed));
        }
        if (c->currentText().isEmpty()) return;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        const QRect text =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        wide(out, w, c->currentText(), fm.horizontalAdvance(c->currentText()), text.width());
    }
}

// Two controls of one holder over each other, a caption's text drawn across
// a line, or a control across the edge of a frame (half in it, half out); a
// frame around others and a control that lies wholly on another (a calendar
// button on its date field) are meant so.
inline void check_overlaps(std::vector<std::string>& out, const QWidget* holder) {
    std::vector<const QWidget*> kids, rules, frames;
    for (const QObject* o : holder->children()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || !shown(w)) continue;
        if (qobject_cast<const QGroupBox*>(w)) {
            frames.push_back(w);
            continue;
        }
        if (w->inherits("QSplitterHandle") || w->inherits("QRubberBand")) continue;
        // Lines and thin rules drawn by the programs (a line control, a rule object).
        auto* f = qobject_cast<const QFrame*>(w);
        if ((f && (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine)) ||
            w->height() <= 4 || w->width() <= 4) {
            rules.push_back(w);
            continue;
        }
        kids.push_back(w);
    }
    for (const QWidget* k : kids) {
        if (!qobject_cast<const QLabel*>(k)) continue;
        const QRect text = drawn_rect(k);
        for (const QWidget* r : rules)
            if (text.intersects(r->geometry())) out.push_back(where(k) + " runs over the line " + name_of(r));
    }
    for (const QWidget* k : kids)
        for (const QWidget* f : frames) {
            const QRect a = drawn_rect(k), both = a.intersected(f->geometry());
            // The rounding of window units to pixels leaves a pixel or two.
            if (both.width() <= 2 || both.height() <= 2 || both == a) continue;
            if (both.adjusted(-2, -2, 2, 2).contains(a)) continue;
            out.push_back(where(k) + " lies across the edge of the frame " + name_of(f));
        }
    for (std::size_t i = 0; i < kids.size(); ++i)
        for (std::size_t j = i + 1; j < kids.size(); ++j) {
            const QRect a = drawn_rect(kids[i]), b = drawn_rect(kids[j]);
            const QRect both = a.intersected(b);
            // The rounding of window units to pixels leaves a pixel or two.
            if (both.width() <= 2 || both.height() <= 2) continue;
            if (both == a || both == b) continue;
            out.push_back(where(kids[i]) + " overlaps " + name_of(kids[j]) + " (" +
                          std::to_string(both.width()) + "x" + std::to_string(both.height()) + " px)");
        }
}

// The totals under a grid: labels in a band of fixed height beside the grid
// in one holder, moved along as the grid scrolls sideways.
inline bool scrolls_with_grid(const QWidget* w) {
    const QWidget* band = w->parentWidget();
    const QWidget* holder = band ? band->parentWidget() : nullptr;
    if (!qobject_cast<const QLabel*>(w) || !holder || band->minimumHeight() != band->maximumHeight())
        return false;
    for (const QObject* o : holder->children())
        if (o != band && (qobject_cast<const QAbstractItemView*>(o) || o->findChild<QAbstractItemView*>()))
            return true;
    return false;
}

// A control reaching past the edge of what holds it (the window, a page, a
// tab page) is cut there.
inline void check_inside(std::vector<std::string>& out, const QWidget* w) {
    const QWidget* holder = w->parentWidget();
    if (!holder || w->isWindow() || scrolls_with_grid(w)) return;
    const QRect drawn = drawn_rect(w), room = holder->rect();
    if (drawn.isEmpty()) return;
    const int past = std::max({room.left() - drawn.left(), drawn.right() - room.right(),
                               room.top() - drawn.top(), drawn.bottom() - room.bottom()});
    // The rounding of window units to pixels leaves a pixel or two.
    if (past > 2)
        out.push_back(where(w) + " reaches " + std::to_string(past) + " px past the edge of " +
                      (holder->isWindow() ? std::string("its window") : name_of(holder)));
}

}  // namespace detail

// Every finding in the window (its own widgets and those of its children).
inline std::vector<std::string> findings(QWidget* window) {
    std::vector<std::string> out;
    // Qt's own dialogs are Qt's.
    if (!window || qobject_cast<QFileDialog*>(window) || qobject_cast<QMessageBox*>(window)) return out;
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        if (!detail::shown(w) || (w != window && w->window() != window)) continue;
        if (auto* t = qobject_cast<QTableView*>(w)) {
            detail::check_grid(out, t);
            continue;
        }
        if (detail::part_of_composite(w)) continue;
        if (w != window) detail::check_inside(out, w);
        detail::check_own_text(out, w);
        detail::check_overlaps(out, w);
    }
    return out;
}

}  // namespace layout_check
