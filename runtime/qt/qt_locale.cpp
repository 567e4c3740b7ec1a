// The standard dialogs (file, folder, print, colour) and Qt's own texts in
// Chinese, as the rest of the program speaks: Qt's translations from Debian's
// qt6-translations-l10n, and the Chinese locale for dates and names of days.
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "runtime/qt/qt_impl.hpp"

namespace rt::qt {

void install_chinese() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    if (qApp->property("tavrel_translated").toBool()) return;
    qApp->setProperty("tavrel_translated", true);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase"}) {
        auto* t = new QTranslator(qApp);
        if (t->load(chinese, catalogue, "_", folder))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}

}  // namespace rt::qt
