// The program's pointer: the hourglass as an override cursor over every
// window while a script works, restored when the runtime shows the arrow
// again; the arrow while a dialog or message box waits for the user.
#include <QApplication>
#include <QCursor>

#include "runtime/qt/qt_impl.hpp"

namespace rt::qt {

namespace {

// The override this driver has pushed (at most one).
bool overriding = false;

}  // namespace

void qt_driver::show_pointer(rt::ui::pointer_shape p) {
    if (!QApplication::instance()) return;
    if (p == rt::ui::pointer_shape::arrow) {
        if (overriding) QApplication::restoreOverrideCursor();
        overriding = false;
        return;
    }
    QCursor c(p == rt::ui::pointer_shape::hourglass ? Qt::WaitCursor
              : p == rt::ui::pointer_shape::size_ns ? Qt::SizeVerCursor
                                                    : Qt::PointingHandCursor);
    if (overriding)
        QApplication::changeOverrideCursor(c);
    else
        QApplication::setOverrideCursor(c);
    overriding = true;
}

user_wait::user_wait() {
    if (!overriding) return;
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    pushed_ = true;
}

user_wait::~user_wait() {
    if (pushed_) QApplication::restoreOverrideCursor();
}

}  // namespace rt::qt
