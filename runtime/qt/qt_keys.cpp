#include <QKeyEvent>

#include "runtime/qt/qt_impl.hpp"
#include "runtime/ui/keys.hpp"

namespace rt::qt {

namespace k = rt::ui::key;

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
