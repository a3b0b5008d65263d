/*
 * Sets the default locale to Czech and installs two translators. One is a small built-in table
 * that gives Czech names for the file icon provider's item types. The other is Qt's own qtbase
 * Czech catalogue, loaded from the Qt installation's translations folder.
 */
#include "app/CzechTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

namespace veritam {

namespace {

/// Words of Qt's dialogs that its Czech catalogue lacks (the file dialog's types).
class MissingCzech : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Reports itself as non-empty although nothing is ever loaded into it, because its words come
    // from translate() alone.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        // Any other context gets an empty string, which in Qt means no translation here, so the
        // other translators answer it.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 &&
            qstrcmp(context, "QFileIconProvider") != 0)
            return {};
        static const std::pair<const char*, const char*> kWords[] = {
            {"Folder", "Složka"},  {"File", "Soubor"},       {"%1 File", "Soubor %1"},
            {"Drive", "Jednotka"}, {"Shortcut", "Zástupce"}, {"Alias", "Alias"},
        };
        // Exact match on the English source text; an unknown word, such as a type name not listed,
        // falls through to an empty result.
        for (const auto& [english, czech] : kWords)
            if (qstrcmp(source, english) == 0)
                return QString::fromUtf8(czech);
        return {};
    }
};

} // namespace

bool installCzechTranslation() {
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // Installed first on purpose: Qt searches translators in reverse order of installation, so the
    // qtbase_cs catalogue installed below is asked before this table.
    QCoreApplication::installTranslator(new MissingCzech(QCoreApplication::instance()));
    auto* translator = new QTranslator(QCoreApplication::instance());
    // When the catalogue cannot be loaded it is deleted and the result is false, but the Czech
    // locale and the word table stay in place.
    if (!translator->load(QStringLiteral("qtbase_cs"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // True only when the catalogue was both loaded and accepted by the application.
    return QCoreApplication::installTranslator(translator);
}

} // namespace veritam
