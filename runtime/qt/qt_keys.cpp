#include <QtWidgets>

#include "runtime/qt/qt_impl.hpp"
#include "runtime/ui/keys.hpp"

namespace rt::qt {

namespace k = rt::ui::key;
namespace in = rt::ui::input;

namespace {

// Keys reach the runtime before the widget with the focus sees them; the
// runtime says whether the widget may still apply them (typing into an edit).
// A key press is acted on once: a widget that leaves it unhandled hands it
// to its parents, and by then the runtime's handling may have moved the
// focus to one of them (a box opened and closed, a window closed).
class key_filter : public QObject {
  public:
    explicit key_filter(qt_driver::impl& d) : d_(d) {}

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        // Every new key event comes with a shortcut check of its own first:
        // whatever is not the press acted on ends its journey.
        if (e != acted_ || type != QEvent::KeyPress) acted_ = nullptr;
        if (type == QEvent::ShortcutOverride) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        int vk = virtual_key(*ke);
        if (type == QEvent::KeyRelease) {
            if (!ke->isAutoRepeat()) d_.keys.release(vk);
            return false;
        }
        if (e == acted_) return false;
        // A key travels up the parents when a widget ignores it: act once,
        // where the focus is (or in a window without a focused control).
        QWidget* focus = QApplication::focusWidget();
        if (focus ? o != focus : !d_.objects.count(o)) return false;
        if (!for_our_window(o)) return false;
        if (!d_.model_of(o)) return false;
        // A drop-down list opens from the keyboard as Windows' do.
        if (open_list(*ke, focus)) return true;
        d_.keys.press(vk);
        int flags = key_flags(ke->modifiers());
        if (ke->key() == Qt::Key_Backtab) flags |= rt::ui::keyflag::shift;
        if (at_text_edge(*ke, focus)) flags |= rt::ui::keyflag::text_edge;
        bool taken = false;
        {
            key_state::acting now(d_.keys);
            taken = in::key_down(vk, flags);
        }
        acted_ = e;
        // Nothing else clears it when no key event follows.
        QTimer::singleShot(0, this, [this, e] {
            if (acted_ == e) acted_ = nullptr;
        });
        return taken;
    }

  private:
    // Right with the caret at the end of an edit's text, or Left with it at
    // the start, nothing selected: the runtime may move past the text.
    static bool at_text_edge(const QKeyEvent& ke, QWidget* focus) {
        const bool right = ke.key() == Qt::Key_Right;
        if ((!right && ke.key() != Qt::Key_Left) || (ke.modifiers() & ~Qt::KeypadModifier)) return false;
        auto* le = qobject_cast<QLineEdit*>(focus);
        if (!le)
            if (auto* cb = qobject_cast<QComboBox*>(focus)) le = cb->lineEdit();
        if (!le || le->hasSelectedText()) return false;
        return le->cursorPosition() == (right ? int(le->text().size()) : 0);
    }

    static bool open_list(const QKeyEvent& ke, QWidget* focus) {
        const bool alt_arrow =
            (ke.modifiers() & Qt::AltModifier) && (ke.key() == Qt::Key_Down || ke.key() == Qt::Key_Up);
        if (!alt_arrow && !(ke.key() == Qt::Key_F4 && !(ke.modifiers() & Qt::AltModifier))) return false;
        QComboBox* combo = nullptr;
        for (QWidget* w = focus; w && !combo; w = w->parentWidget()) {
            combo = qobject_cast<QComboBox*>(w);
            if (w->isWindow()) break;
        }
        if (!combo || !combo->isEnabled()) return false;
        combo->showPopup();
        // Nothing chosen yet: the first Down reaches the first entry.
        if (combo->currentIndex() < 0 && combo->view()) {
            combo->view()->selectionModel()->clear();
            combo->view()->setCurrentIndex(QModelIndex());
        }
        return true;
    }

    // A key belongs to the window it is typed in: one of ours, and the modal
    // one while a modal window shows. A message box, a file dialog or a menu
    // of Qt's own sits on one of our windows but handles its keys itself
    // (Enter, Esc): the window behind must not act on them as well.
    bool for_our_window(QObject* o) const {
        auto* wid = qobject_cast<QWidget*>(o);
        if (!wid) return false;
        QWidget* top = wid->window();
        if (!d_.objects.count(top)) return false;
        QWidget* modal = QApplication::activeModalWidget();
        return !modal || modal == top;
    }

    qt_driver::impl& d_;
    const QEvent* acted_ = nullptr;
};

}  // namespace

std::unique_ptr<QObject> make_key_filter(qt_driver::impl& d) {
    return std::make_unique<key_filter>(d);
}

int virtual_key(const QKeyEvent& e) {
    int q = e.key();
    if (q >= Qt::Key_A && q <= Qt::Key_Z) return 65 + (q - Qt::Key_A);
    if (q >= Qt::Key_0 && q <= Qt::Key_9) return 48 + (q - Qt::Key_0);
    if (q >= Qt::Key_F1 && q <= Qt::Key_F24) return k::f(1) + (q - Qt::Key_F1);
    switch (q) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return k::enter;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return k::tab;
        case Qt::Key_Escape:
            return k::escape;
        case Qt::Key_Backspace:
            return k::back;
        case Qt::Key_Delete:
            return k::del;
        case Qt::Key_Insert:
            return k::insert;
        case Qt::Key_Home:
            return k::home;
        case Qt::Key_End:
            return k::end;
        case Qt::Key_Left:
            return k::left;
        case Qt::Key_Up:
            return k::up;
        case Qt::Key_Right:
            return k::right;
        case Qt::Key_Down:
            return k::down;
        case Qt::Key_PageUp:
            return k::page_up;
        case Qt::Key_PageDown:
            return k::page_down;
        case Qt::Key_Space:
            return k::space;
        case Qt::Key_Shift:
            return k::shift;
        case Qt::Key_Control:
            return k::control;
        case Qt::Key_Alt:
            return k::alt;
        case Qt::Key_Minus:
            return 189;
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_Comma:
            return 188;
        case Qt::Key_Period:
            return 190;
        case Qt::Key_Slash:
            return 191;
        case Qt::Key_Semicolon:
            return 186;
        case Qt::Key_Apostrophe:
            return 222;
        case Qt::Key_BracketLeft:
            return 219;
        case Qt::Key_BracketRight:
            return 221;
        case Qt::Key_Backslash:
            return 220;
        case Qt::Key_QuoteLeft:
            return 192;
        default:
            break;
    }
    // Text from an input method, and keys the scripts never name.
    return 229;
}

int key_flags(Qt::KeyboardModifiers m) {
    int f = 0;
    if (m & Qt::ShiftModifier) f |= rt::ui::keyflag::shift;
    if (m & Qt::ControlModifier) f |= rt::ui::keyflag::control;
    if (m & Qt::AltModifier) f |= rt::ui::keyflag::alt;
    return f;
}

}  // namespace rt::qt
