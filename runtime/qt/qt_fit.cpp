// What is shown fits the room it is shown in: a grid's column is as wide as
// its heading and the values of its first rows need (never narrower than
// designed), and a form's label gets the room its text needs left of its
// field, the fields to its right on the line moving along, so that no label
// is cut or lies under the field before it; a field widens into the free
// room beside it for the value it shows, never pushing another control; a
// static text too long for its box widens it.
#include <algorithm>
#include <map>

#include "runtime/qt/qt_impl.hpp"

namespace rt::qt {

namespace {

constexpr int rows_measured = 200;  // a long list is measured by its first rows
constexpr int widest_column = 640;  // pixels: a longer text (a message's content) stays cut

// The width a form's field needs for the value it shows.
int value_width(const QWidget& field) {
    if (auto* c = qobject_cast<const QComboBox*>(&field); c && !c->currentText().isEmpty()) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        const QRect text =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        return c->fontMetrics().horizontalAdvance(c->currentText()) + (c->width() - text.width()) + 2;
    }
    // A field being typed into keeps its place.
    if (auto* e = qobject_cast<const QLineEdit*>(&field); e && !e->text().isEmpty() && !e->hasFocus())
        return e->fontMetrics().horizontalAdvance(e->text()) + 10 + e->textMargins().left() +
               e->textMargins().right();
    return 0;
}

}  // namespace

int fitted_column_width(const QTableView& table, int section, int designed) {
    const QAbstractItemModel* m = table.model();
    if (!m) return designed;
    QFont bold = table.horizontalHeader()->font();
    int needed = QFontMetrics(bold).horizontalAdvance(m->headerData(section, Qt::Horizontal).toString()) + 10;
    const QFontMetrics cells(table.font());
    const int rows = std::min(m->rowCount(), rows_measured);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = m->index(r, section);
        if (m->data(i, Qt::CheckStateRole).isValid()) continue;
        needed = std::max(needed, cells.horizontalAdvance(m->data(i).toString()) + 8);
    }
    return std::max(designed, std::min(needed, widest_column));
}

void fit_column_to(QTableView& table, QTableView& left, int section, const QLabel& total) {
    const int needed = total.fontMetrics().horizontalAdvance(total.text()) + 8;
    if (section < 0 || table.columnWidth(section) >= needed) return;
    table.setColumnWidth(section, needed);
    left.setColumnWidth(section, needed);
}

void fit_form_labels(const std::vector<QLabel*>& labels, const std::vector<QWidget*>& fields) {
    struct placed {
        QLabel* label;
        QWidget* field;
        QRect design;
    };
    std::vector<placed> all;
    // Each fit starts from the field's place as designed, whatever the last
    // fit made of it: the values shown change, the design does not.
    for (std::size_t i = 0; i < fields.size() && i < labels.size(); ++i) {
        if (!fields[i]->property("designed_place").isValid())
            fields[i]->setProperty("designed_place", fields[i]->geometry());
        all.push_back({labels[i], fields[i], fields[i]->property("designed_place").toRect()});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const placed& a, const placed& b) { return a.design.x() < b.design.x(); });
    // A designed x moves as far as the widest need at it, and every x after
    // it at least as far, so that fields above one another stay so.
    std::map<const QWidget*, QRect> now;
    int shift = 0;
    for (std::size_t i = 0; i < all.size();) {
        const int x = all[i].design.x();
        int moved = x + shift;
        std::size_t j = i;
        for (; j < all.size() && all[j].design.x() == x; ++j) {
            const placed& p = all[j];
            // The field before it on its line, and its right edge.
            QWidget* before = nullptr;
            int left = 0;
            for (const auto& [w, r] : now)
                if (r.y() == p.design.y() && r.x() < moved && r.right() + 1 > left) {
                    left = r.right() + 1;
                    before = const_cast<QWidget*>(w);
                }
            const QString text = p.label->text();
            const int label = text.isEmpty() ? 0 : p.label->fontMetrics().horizontalAdvance(text) + 2;
            const int short_by = left + (left > 0 ? 6 : 4) + label + 4 - moved;
            // The room comes first from the field before, where it is wider than its value.
            if (short_by > 0 && before) {
                QRect r = now[before];
                const int spare = r.width() - std::max(value_width(*before), 40);
                const int take = std::clamp(short_by, 0, std::max(spare, 0));
                r.setWidth(r.width() - take);
                before->setGeometry(r);
                now[before] = r;
                left -= take;
            }
            moved = std::max(moved, left + (left > 0 ? 6 : 4) + label + 4);
        }
        for (std::size_t k = i; k < j; ++k) {
            placed& p = all[k];
            QRect r = p.design;
            r.moveLeft(moved);
            p.field->setGeometry(r);
            now[p.field] = r;
            const QString text = p.label->text();
            const int label = text.isEmpty() ? 0 : p.label->fontMetrics().horizontalAdvance(text) + 2;
            p.label->setGeometry(r.x() - 4 - label, r.y(), label, r.height());
        }
        shift = moved - x;
        i = j;
    }
    // A field shows its whole value where the room beside it is free: it
    // widens up to the next control on its line or the form's edge and never
    // pushes them along; a longer text (typed, or a long name) scrolls inside.
    for (const placed& p : all) {
        QRect r = p.field->geometry();
        const int need = value_width(*p.field);
        if (need <= r.width()) continue;
        int right = p.field->parentWidget() ? p.field->parentWidget()->width() - 2 : r.x() + need;
        for (const placed& o : all) {
            if (o.field == p.field) continue;
            for (const QWidget* other :
                 {static_cast<const QWidget*>(o.field), static_cast<const QWidget*>(o.label)}) {
                const QRect g = other->geometry();
                if (g.width() > 0 && g.x() > r.x() && g.top() <= r.bottom() && g.bottom() >= r.top())
                    right = std::min(right, g.x() - 2);
            }
        }
        r.setWidth(std::max(r.width(), std::min(need, right - r.x())));
        p.field->setGeometry(r);
    }
}

void fit_static_text(QLabel& l) {
    const QFontMetrics fm(l.font());
    const bool wrap = 2 * l.height() >= 3 * fm.height();
    l.setWordWrap(wrap);
    if (l.text().isEmpty()) return;
    const QRect room = l.contentsRect();
    if (wrap) {
        const auto lines_fit = [&](const QFont& f) {
            return QFontMetrics(f).boundingRect(room, Qt::TextWordWrap | l.alignment(), l.text()).height() <=
                   room.height();
        };
        if (lines_fit(l.font())) return;
        QFont song = qt_font({.face = "宋体", .size = std::max(1, l.font().pointSize())});
        song.setBold(l.font().bold());
        // The front end's faces set their lines farther apart than the designs'
        // 宋体 of the system they were drawn for: where even 宋体 is too tall,
        // the lines take the largest smaller size that fits, a point or two.
        for (const int smaller : {0, 1, 2}) {
            QFont f = song;
            if (f.pointSize() - smaller < 7) break;
            f.setPointSize(f.pointSize() - smaller);
            if (!lines_fit(f)) continue;
            l.setFont(f);
            return;
        }
        return;
    }
    const int short_by = fm.horizontalAdvance(l.text()) - room.width();
    if (short_by <= 0) return;
    // Towards where the text is aligned, else the other way where that side is free.
    const QRect g = l.geometry();
    const QRect right = g.adjusted(0, 0, short_by, 0), left = g.adjusted(-short_by, 0, 0, 0);
    const QRect centred = g.adjusted(-(short_by + 1) / 2, 0, short_by / 2, 0);
    const QRect first = l.alignment() & Qt::AlignRight     ? left
                        : l.alignment() & Qt::AlignHCenter ? centred
                                                           : right;
    const QRect second = l.alignment() & Qt::AlignRight ? right : left;
    auto free = [&](const QRect& r) {
        if (!l.parentWidget()) return true;
        for (QObject* o : l.parentWidget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // A rule (a line a few pixels thick) beside the text does not count.
            if (w && w != &l && !w->isHidden() && !w->isWindow() && w->width() > 4 && w->height() > 4 &&
                w->geometry().intersects(r) && !w->geometry().contains(g))
                return false;
        }
        return true;
    };
    l.setGeometry(free(first) || !free(second) ? first : second);
}

}  // namespace rt::qt
