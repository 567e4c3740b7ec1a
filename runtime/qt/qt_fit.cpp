// What is shown fits the room it is shown in: a grid's column is as wide as
// its heading and the values of its first rows need (never narrower than
// designed), and a form's label gets the room its text needs left of its
// field, the fields to its right on the line moving along, so that no label
// is cut or lies under the field before it.
#include <algorithm>
#include <map>

#include "runtime/qt/qt_impl.hpp"

namespace rt::qt {

namespace {

constexpr int rows_measured = 200;  // a long list is measured by its first rows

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
    return std::max(designed, needed);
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
    for (std::size_t i = 0; i < fields.size() && i < labels.size(); ++i)
        all.push_back({labels[i], fields[i], fields[i]->geometry()});
    std::stable_sort(all.begin(), all.end(), [](const placed& a, const placed& b) { return a.design.x() < b.design.x(); });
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
            int left = 0;  // the right edge of the field before it on its line
            for (const auto& [w, r] : now)
                if (r.y() == p.design.y() && r.x() < moved) left = std::max(left, r.right() + 1);
            const QString text = p.label->text();
            const int label = text.isEmpty() ? 0 : p.label->fontMetrics().horizontalAdvance(text) + 2;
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
}

}  // namespace rt::qt
