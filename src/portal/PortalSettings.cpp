/*
 * Loads the portal's addresses, domains and timings from the "portal" section. For the addresses
 * and domains an environment variable overrides the file, and built-in values apply when neither
 * gives a usable one. From these bases it builds the pages the browser visits. It also decides
 * which addresses belong to the portal and which to the login host, the checks the login relies on
 * before it types credentials.
 */
#include "portal/PortalSettings.h"

#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/PortalCredentials.h"
#include "store/RecordKind.h"

#include <optional>

namespace veritam {

namespace {

const QString kSection = QStringLiteral("portal");

// "Example.org, .x.org,,a/b" yields example.org and x.org: each part is trimmed and lower-cased
// and loses its leading dots, and a part containing a slash is dropped.
QStringList domainList(const QString& text) {
    QStringList result;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        QString domain = part.trimmed().toLower();
        while (domain.startsWith(u'.'))
            domain.remove(0, 1);
        if (!domain.isEmpty() && !domain.contains(u'/'))
            result.append(domain);
    }
    return result;
}

/// The environment's value, else the file's, else the built-in one.
template <typename Parse>
auto chosen(const char* variable, const QString& fromFile, Parse parse,
            decltype(parse(QString())) builtIn) {
    // An environment value that parses to empty, such as an unusable address, falls through to the
    // file instead of overriding it.
    if (auto value = parse(qEnvironmentVariable(variable)); !value.isEmpty())
        return value;
    if (auto value = parse(fromFile); !value.isEmpty())
        return value;
    return builtIn;
}

} // namespace

QString usableBase(const QString& text) {
    QString trimmed = text.trimmed();
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return {};
    return trimmed;
}

PortalSettings PortalSettings::load(const QString& dataFolder) {
    const QString file = DataFolder::settingsFile(dataFolder);
    const auto key = [&](const char* name) {
        // With an empty data folder no file is read, leaving only the environment and the built-in
        // values.
        return dataFolder.isEmpty() ? QString()
                                    : IniFile::read(file, kSection, QString::fromLatin1(name));
    };
    PortalSettings s;
    s.viewerBase = chosen("VERITAM_PORTAL_VIEWER", key("nahlizeni"), usableBase,
                          QStringLiteral("https://nahlizenidokn.cuzk.gov.cz"));
    s.loginBase = chosen("VERITAM_PORTAL_LOGIN", key("prihlaseni"), usableBase,
                         QStringLiteral("https://login.cuzk.gov.cz"));
    // The authority moved its sites to cuzk.gov.cz in 2025; the old hosts redirect.
    s.domains = chosen("VERITAM_PORTAL_DOMAIN", key("domena"), domainList,
                       QStringList{QStringLiteral("cuzk.gov.cz"), QStringLiteral("cuzk.cz")});
    const auto seconds = [&](const char* name, int least) -> std::optional<std::chrono::seconds> {
        bool ok = false;
        // Text that is not a whole number, or is below the least value, keeps the default: "-1"
        // leaves pause at 5, and "0" leaves loginWait at 600.
        const int value = key(name).trimmed().toInt(&ok);
        if (ok && value >= least)
            return std::chrono::seconds(value);
        return std::nullopt;
    };
    s.pause = seconds("prodleva_s", 0).value_or(s.pause);
    s.loginWait = seconds("cekani_na_prihlaseni_s", 1).value_or(s.loginWait);
    return s;
}

QUrl PortalSettings::homePage() const {
    return QUrl(viewerBase + u'/');
}

QUrl PortalSettings::loginPage() const {
    return QUrl(loginBase + QStringLiteral("/login.do?typPrihlaseni=NAHLIZENI"));
}

QUrl PortalSettings::searchPage(RecordKind kind) const {
    return QUrl(viewerBase + kindTable(kind).searchPath);
}

QUrl PortalSettings::objectPage(RecordKind kind, qint64 id) const {
    return QUrl(
        viewerBase +
        QStringLiteral("/ZobrazObjekt.aspx?typ=%1&id=%2").arg(kindTable(kind).directType).arg(id));
}

bool PortalSettings::isPortal(const QUrl& address) const {
    const QString scheme = address.scheme().toLower();
    // Only the schemes of the two configured bases pass, so with https bases an http address is
    // not the portal.
    if (scheme != QUrl(viewerBase).scheme() && scheme != QUrl(loginBase).scheme())
        return false;
    const QString host = address.host().toLower();
    if (host.isEmpty())
        return false;
    for (const QString& domain : domains)
        if (host == domain || host.endsWith(u'.' + domain))
            return true;
    return false;
}

bool PortalSettings::isLoginHost(const QUrl& address) const {
    const QUrl login(loginBase);
    // An address with no port takes the login base's port and so matches. An address with a port
    // must equal the base's port, which counts as -1 when the base states none.
    return isPortal(address) && address.host().compare(login.host(), Qt::CaseInsensitive) == 0 &&
           address.port(login.port(-1)) == login.port(-1);
}

} // namespace veritam
