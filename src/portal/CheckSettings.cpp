/*
 * Reads and writes the "kontrola" section of the data folder's settings file. The source word is
 * matched against `kWords`, a table used in both directions. A missing or unknown word falls back
 * on whether an API key exists, and each day count keeps its default unless the file gives a
 * non-negative integer.
 */
#include "portal/CheckSettings.h"

#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiSettings.h"
#include "portal/PortalCredentials.h"

#include <array>
#include <utility>

namespace veritam {

namespace {

const QString kSection = QStringLiteral("kontrola");

constexpr std::array<std::pair<CheckSettings::Source, const char*>, 3> kWords = {
    {{CheckSettings::Source::Portal, "portal"},
     {CheckSettings::Source::Api, "api"},
     {CheckSettings::Source::Both, "oba"}}};

} // namespace

QString CheckSettings::word(Source source) {
    for (const auto& [s, word] : kWords)
        if (s == source)
            return QString::fromLatin1(word);
    // Reached only for a `Source` value missing from `kWords`.
    return {};
}

CheckSettings CheckSettings::load(const QString& dataFolder) {
    const QString file = DataFolder::settingsFile(dataFolder);
    CheckSettings s;
    // Trimmed and lowercased, so " Oba " matches "oba".
    const QString given =
        IniFile::read(file, kSection, QStringLiteral("zdroj")).trimmed().toLower();
    bool known = false;
    for (const auto& [source, word] : kWords)
        if (given == QLatin1String(word)) {
            s.source = source;
            known = true;
        }
    if (!known)
        s.source = ApiSettings::hasKey(dataFolder) ? Source::Both : Source::Portal;
    const auto days = [&](const char* key, int& value) {
        bool number = false;
        const int read =
            IniFile::read(file, kSection, QString::fromLatin1(key)).trimmed().toInt(&number);
        // Worked case: "abc" or "-3" keeps the default 7 or 14, while "0" is accepted.
        if (number && read >= 0)
            value = read;
    };
    days("portal_dni", s.portalDays);
    days("rizeni_dni", s.proceedingDays);
    return s;
}

void CheckSettings::saveSource(const QString& dataFolder, Source source) {
    IniFile::write(DataFolder::settingsFile(dataFolder), kSection, QStringLiteral("zdroj"),
                   word(source));
}

} // namespace veritam
