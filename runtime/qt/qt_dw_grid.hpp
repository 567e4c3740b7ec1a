// The grid of a data window on screen: its sections (the visible columns and
// per-row computed fields), the table model over the rows the data window
// holds, and the editor of the current cell.
#pragma once

#include <QtWidgets>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "runtime/dw/display_format.hpp"
#include "runtime/dw/spin.hpp"
#include "runtime/qt/qt_impl.hpp"
#include "runtime/ui/datawindow_control.hpp"

namespace rt::qt {

namespace ui = rt::ui;
namespace in = rt::ui::input;

inline bool is_grid(const ui::datawindow_control& dw) {
    auto s = dw.definition().style;
    return s == rt::dw::presentation::grid || s == rt::dw::presentation::tabular;
}

inline bool numeric(value_type t) {
    return t == value_type::long_ || t == value_type::decimal || t == value_type::double_;
}

// The grid's sections: the visible columns and the visible per-row computed
// fields of the detail band (a row total such as a size grid's), in x order.
// A computed field is held as -(its index) - 1, so that every column index
// stays what the runtime calls it.
inline std::vector<int> grid_sections(const ui::datawindow_control& dw) {
    const auto& def = dw.definition();
    std::vector<int> v = dw.visible_columns();
    for (std::size_t i = 0; i < def.computed.size(); ++i) {
        const auto& c = def.computed[i];
        if (!c.summary && c.visible && c.row_expr && c.box.band == rt::dw::band::detail)
            v.push_back(-int(i) - 1);
    }
    auto x = [&](int s) {
        return s >= 0 ? def.columns[std::size_t(s)].box.x : def.computed[std::size_t(-s - 1)].box.x;
    };
    std::stable_sort(v.begin(), v.end(), [&](int a, int b) { return x(a) < x(b); });
    return v;
}

class dw_model : public QAbstractTableModel {
  public:
    explicit dw_model(ui::datawindow_control& dw) : dw_(dw), life_(dw.life()) { cols_ = grid_sections(dw); }

    // A closed window's widgets can outlive its controls for a while (a loop
    // still runs over them, or a view's layout timer fires late): the model
    // then shows nothing and never reaches the control.
    bool gone() const { return life_.expired(); }

    int rowCount(const QModelIndex& p) const override {
        return p.isValid() || gone() ? 0 : int(dw_.row_count());
    }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : int(cols_.size()); }
    // The column of a section; -1 for a computed field or no section.
    int column_at(int section) const {
        int s = section_at(section);
        return s >= 0 ? s : -1;
    }
    // The column index, or -(computed index) - 1; INT_MIN for no section.
    int section_at(int section) const {
        return section >= 0 && section < int(cols_.size()) ? cols_[std::size_t(section)] : INT_MIN;
    }
    int x_at(int section) const {
        int s = section_at(section);
        if (s == INT_MIN || gone()) return 0;
        const auto& def = dw_.definition();
        return s >= 0 ? def.columns[std::size_t(s)].box.x : def.computed[std::size_t(-s - 1)].box.x;
    }
    int width_at(int section) const {
        int s = section_at(section);
        if (s == INT_MIN || gone()) return 0;
        const auto& def = dw_.definition();
        return s >= 0 ? def.columns[std::size_t(s)].box.width : def.computed[std::size_t(-s - 1)].box.width;
    }
    int section_of(int column) const {
        for (std::size_t i = 0; i < cols_.size(); ++i)
            if (cols_[i] == column) return int(i);
        return -1;
    }

    QVariant computed_data(const rt::dw::computed_def& c, long row, int role) const {
        if (role == Qt::DisplayRole) return qs(rt::dw::format_value(dw_.get_item(row, c.name), c.format));
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole && dw_.is_selected(row))
            return QApplication::palette().highlightedText().color();
        if (role == Qt::BackgroundRole && dw_.is_selected(row))
            return QApplication::palette().highlight().color();
        return {};
    }

    QVariant data(const QModelIndex& i, int role) const override {
        int s = section_at(i.column());
        long row = i.row() + 1;
        if (s == INT_MIN || gone()) return {};
        if (s < 0) return computed_data(dw_.definition().computed[std::size_t(-s - 1)], row, role);
        int c = s;
        // A check box column shows its box, ticked for the "on" code, and its
        // text; the box changes only through the data, never by a click.
        const auto& col = dw_.definition().columns[std::size_t(c)];
        if (col.edit.kind == rt::dw::edit_kind::checkbox && !col.edit.codes.empty()) {
            if (role == Qt::CheckStateRole)
                return dw_.get_item(row, c) == col.edit.codes[0].second ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole || role == Qt::EditRole) return qs(col.edit.checkbox_text);
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole) return qs(dw_.display_text(row, c));
        if (role == Qt::TextAlignmentRole)
            return int(
                (numeric(dw_.definition().columns[std::size_t(c)].type) ? Qt::AlignRight : Qt::AlignLeft) |
                Qt::AlignVCenter);
        // Rows the scripts select show highlighted (SelectRow).
        if (role == Qt::ForegroundRole && dw_.is_selected(row))
            return QApplication::palette().highlightedText().color();
        if (role == Qt::BackgroundRole) {
            if (dw_.is_selected(row)) return QApplication::palette().highlight().color();
            std::int32_t bg = dw_.background(row, c);
            if (bg >= 0) return QColor(int(bg & 0xff), int((bg >> 8) & 0xff), int((bg >> 16) & 0xff));
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return section + 1;
        int s = section_at(section);
        if (s == INT_MIN || gone()) return {};
        const auto& def = dw_.definition();
        const std::string& name =
            s >= 0 ? def.columns[std::size_t(s)].name : def.computed[std::size_t(-s - 1)].name;
        return qs(dw_.header_text(name + "_t"));
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        int c = column_at(i.column());
        if (c >= 0 && !gone() && !dw_.read_only() && dw_.definition().columns[std::size_t(c)].tab_order > 0 &&
            !dw_.protected_item(i.row() + 1, c))
            f |= Qt::ItemIsEditable;
        return f;
    }

    void refresh() {
        if (gone()) return;
        beginResetModel();
        cols_ = grid_sections(dw_);
        endResetModel();
    }
    // Shows the changed item; false when only a refresh of every row can.
    bool item_changed(long row, int column) {
        int s = section_of(column);
        if (s < 0 || row < 1) return false;
        // The whole row: its computed fields follow the item.
        Q_EMIT dataChanged(index(int(row - 1), 0), index(int(row - 1), columnCount({}) - 1));
        return true;
    }

  private:
    ui::datawindow_control& dw_;
    std::weak_ptr<const ui::object*> life_;
    std::vector<int> cols_;
};

// The editor of the current cell: the runtime's edit text, typed into through
// input::text_edited, or a drop-down list of the cell's choices.
class dw_delegate : public QStyledItemDelegate {
  public:
    dw_delegate(qt_driver::impl& d, ui::datawindow_control& dw, dw_model& m, QObject* parent)
        : QStyledItemDelegate(parent), d_(d), dw_(dw), m_(m), life_(dw.life()) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& i) const override {
        int c = m_.column_at(i.column());
        if (c >= 0 && is_drop_down(dw_, c)) return drop_down_box(d_, dw_, c, parent, {});
        auto* le = new QLineEdit(parent);
        pass_double_clicks(dw_, *le);
        le->setFrame(false);
        // A paste longer than the column takes is cut to what fits.
        if (c >= 0) limit_length(*le, dw_.definition().columns[std::size_t(c)]);
        QObject::connect(le, &QLineEdit::textEdited, [this, le](const QString& t) {
            if (d_.syncing || life_.expired()) return;
            if (!in::text_edited(dw_, ss(t))) {
                sync_guard g(d_.syncing);
                le->setText(qs(dw_.get_text()));
            }
        });
        return le;
    }
    void setEditorData(QWidget* editor, const QModelIndex&) const override {
        sync_guard g(d_.syncing);
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            // The entry of the cell's text current, so that an editable list
            // leaving the focus untouched takes nothing in again (Qt reports a
            // text that names another entry as the user's choice).
            const QString text = qs(dw_.get_text());
            const int i = cb->findText(text);
            if (i >= 0) cb->setCurrentIndex(i);
            cb->setCurrentText(text);
        } else if (auto* le = qobject_cast<QLineEdit*>(editor))
            le->setText(qs(dw_.get_text()));
    }
    // The runtime stores the item when it takes the text in.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

  protected:
    // An editor whose keyboard goes to another window (a box raised by the
    // cell's check, a dialog, another program) stays open and stays the
    // focus of its window. Qt's delegate would close it there and give its
    // window's focus to the grid: when the box closed, the keys typed went to
    // the grid instead of the cell until a click. The frame alone opens and
    // closes the editors.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) {
            auto* editor = qobject_cast<QWidget*>(o);
            QWidget* now = QApplication::focusWidget();
            if (editor && (!now || now->window() != editor->window())) return false;
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

  private:
    qt_driver::impl& d_;
    ui::datawindow_control& dw_;
    dw_model& m_;
    std::weak_ptr<const ui::object*> life_;
};

}  // namespace rt::qt
