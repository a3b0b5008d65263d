/*
 * Reads section "api" of the settings file into ApiSettings. The base address comes from the
 * environment first, then the file, then a built-in default. Every key operation builds the same
 * KeptSecret from the data folder, so reading, saving, forgetting and moving the key agree on
 * where it is kept. url joins the base, the version prefix and a path.
 */
#include "portal/ApiSettings.h"

#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/KeptSecret.h"
#include "portal/PortalCredentials.h"
#include "portal/PortalSettings.h"

namespace veritam {

namespace {

const QString kSection = QStringLiteral("api");
const QString kKey = QStringLiteral("klic");

} // namespace

KeptSecret ApiSettings::keptKey(const QString& dataFolder) {
    return KeptSecret(dataFolder, kSection, kKey, QStringLiteral("klíč k API katastru"),
                      KeptSecret::scrambledHex(kSection, kKey),
                      QStringLiteral("Odemkněte klíčenku, nebo zadejte klíč znovu v Nastavení → "
                                     "Klíč k API katastru…"));
}

ApiSettings ApiSettings::load(const QString& dataFolder) {
    const QString file = DataFolder::settingsFile(dataFolder);
    // Yields an empty string when no data folder is given, so the file is never read without one.
    const auto value = [&](const char* name) {
        return dataFolder.isEmpty() ? QString()
                                    : IniFile::read(file, kSection, QString::fromLatin1(name));
    };
    ApiSettings s;
    // An empty result from usableBase falls through to the next source.
    s.base = usableBase(qEnvironmentVariable("VERITAM_API_URL"));
    if (s.base.isEmpty())
        s.base = usableBase(value("adresa"));
    if (s.base.isEmpty())
        s.base = QStringLiteral("https://api-kn.cuzk.gov.cz");
    // Without a data folder, key and keyProblem stay empty.
    if (!dataFolder.isEmpty()) {
        const KeptSecret::Read key = keptKey(dataFolder).read();
        s.key = key.secret;
        s.keyProblem = key.problem;
    }
    bool number = false;
    // A non-number or negative value keeps kDefaultPerSecond. For example, "abc" or "-1" leaves 2,
    // while "0" sets 0.
    const int perSecond = value("dotazu_za_sekundu").trimmed().toInt(&number);
    if (number && perSecond >= 0)
        s.perSecond = perSecond;
    return s;
}

bool ApiSettings::hasKey(const QString& dataFolder) {
    return !dataFolder.isEmpty() && keptKey(dataFolder).stored();
}

void ApiSettings::saveKey(const QString& dataFolder, const QString& key) {
    keptKey(dataFolder).save(key.trimmed());
}

void ApiSettings::forgetKey(const QString& dataFolder) {
    keptKey(dataFolder).forget();
}

void ApiSettings::moveKeyIntoStore(const QString& dataFolder) {
    keptKey(dataFolder).moveIntoStore();
}

QString ApiSettings::noKeyText() const {
    // A problem the secret store reported takes precedence over the generic missing-key text.
    if (!keyProblem.isEmpty())
        return keyProblem;
    return QStringLiteral("Chybí klíč k API katastru. Zadejte ho v Nastavení → Klíč k API "
                          "katastru…, nebo v nastaveni.ini zvolte [kontrola] zdroj=portal.");
}

QUrl ApiSettings::url(const QString& path, const QUrlQuery& query) const {
    // Base has no trailing "/", so path must start with one: "/Parcely/Vyhledani" gives base +
    // "/api/v1/Parcely/Vyhledani".
    QUrl url(base + QStringLiteral("/api/v1") + path);
    url.setQuery(query);
    return url;
}

QString ApiSettings::registrationPage() {
    return QStringLiteral("https://registrace.cuzk.gov.cz");
}

} // namespace veritam
