#include "portal/ApiSettings.h"

#include "platform/CodePage1250.h"
#include "platform/IniFile.h"
#include "portal/PortalCredentials.h"
#include "portal/PortalSettings.h"

namespace veritam {

namespace {

const QString kSection = QStringLiteral("api");
const QString kKey = QStringLiteral("klic");

} // namespace

ApiSettings ApiSettings::load(const QString& dataFolder) {
    const QString file = PortalCredentials::settingsFile(dataFolder);
    const auto value = [&](const char* name) {
        return dataFolder.isEmpty() ? QString()
                                    : IniFile::read(file, kSection, QString::fromLatin1(name));
    };
    ApiSettings s;
    s.base = usableBase(qEnvironmentVariable("VERITAM_API_URL"));
    if (s.base.isEmpty())
        s.base = usableBase(value("adresa"));
    if (s.base.isEmpty())
        s.base = QStringLiteral("https://api-kn.cuzk.gov.cz");
    s.key = CodePage1250::decode(
        PortalCredentials::scramble(QByteArray::fromHex(value("klic").toLatin1())));
    bool number = false;
    const int perSecond = value("dotazu_za_sekundu").trimmed().toInt(&number);
    if (number && perSecond >= 0)
        s.perSecond = perSecond;
    return s;
}

void ApiSettings::saveKey(const QString& dataFolder, const QString& key) {
    IniFile::Document file(PortalCredentials::settingsFile(dataFolder));
    file.setBytes(kSection, kKey,
                  PortalCredentials::scramble(CodePage1250::encode(key.trimmed())).toHex());
    file.save(DurableFile::Access::OwnerOnly);
}

void ApiSettings::forgetKey(const QString& dataFolder) {
    IniFile::Document file(PortalCredentials::settingsFile(dataFolder));
    file.remove(kSection, kKey);
    file.save(DurableFile::Access::OwnerOnly);
}

QUrl ApiSettings::url(const QString& path, const QUrlQuery& query) const {
    QUrl url(base + QStringLiteral("/api/v1") + path);
    url.setQuery(query);
    return url;
}

QString ApiSettings::registrationPage() {
    return QStringLiteral("https://registrace.cuzk.gov.cz");
}

} // namespace veritam
