// The standard dialogs (file, folder, print, colour) and Qt's own texts in
// Chinese, as the rest of the program speaks: Qt's translations from Debian's
// qt6-translations-l10n, and the Chinese locale for dates, sizes and names of
// days, whatever the user's locale is.
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/qt/qt_impl.hpp"

namespace rt::qt {

namespace {

// Qt 6 asks the file icon provider's texts ("Folder", "%1 File", ...) under a
// context that Debian's catalogue does not hold yet; the file dialog's own
// entries carry the same words.
class file_type_names : public QTranslator {
  public:
    file_type_names(const QTranslator& catalogue, QObject* parent)
        : QTranslator(parent), catalogue_(catalogue) {}

    QString translate(const char* context, const char* source, const char*, int n) const override {
        if (!context || std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        return catalogue_.translate("QFileDialog", source, nullptr, n);
    }
    bool isEmpty() const override { return false; }

  private:
    const QTranslator& catalogue_;
};

}  // namespace

void use_chinese_locale_environment() {
    // Qt takes the system locale from these variables. LC_ALL would outrank
    // them: the character set it names stays as LC_CTYPE.
    if (const char* all = std::getenv("LC_ALL"); all && *all) {
        if (const char* ctype = std::getenv("LC_CTYPE"); !ctype || !*ctype) setenv("LC_CTYPE", all, 1);
        unsetenv("LC_ALL");
    }
    for (const char* category : {"LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LC_MEASUREMENT"})
        setenv(category, "zh_CN.UTF-8", 1);
    setenv("LANGUAGE", "zh_CN", 1);
}

void install_chinese() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    if (qApp->property("tavrel_translated").toBool()) return;
    qApp->setProperty("tavrel_translated", true);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* t = new QTranslator(qApp);
    if (!t->load(chinese, "qtbase", "_", folder)) {
        delete t;
        return;
    }
    QCoreApplication::installTranslator(t);
    QCoreApplication::installTranslator(new file_type_names(*t, qApp));
}

}  // namespace rt::qt
