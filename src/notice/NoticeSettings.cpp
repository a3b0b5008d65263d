/*
 * Reads and writes the notice settings in the data folder's settings file, in the "oznameni"
 * section. load fills a NoticeSettings with validated values and defaults, and it reads the SMTP
 * password from its KeptSecret store only when asked. save writes the fields back and stores the
 * file readable by its owner only. The password helpers each build the same KeptSecret through
 * keptPassword and call one operation on it.
 */
#include "notice/NoticeSettings.h"

#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/KeptSecret.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace veritam {

namespace {

const QString kSection = QStringLiteral("oznameni");
const QString kPassword = QStringLiteral("smtp_heslo");

// One table serves both load and save, so a word written by save is always read back as the same
// mode.
constexpr std::array<std::pair<NoticeSettings::Tls, const char*>, 3> kTlsWords{{
    {NoticeSettings::Tls::StartTls, "starttls"},
    {NoticeSettings::Tls::Implicit, "tls"},
    {NoticeSettings::Tls::None, "ne"},
}};

} // namespace

KeptSecret NoticeSettings::keptPassword(const QString& dataFolder) {
    return KeptSecret(dataFolder, kSection, kPassword, QStringLiteral("heslo k poštovnímu serveru"),
                      KeptSecret::scrambledHex(kSection, kPassword),
                      QStringLiteral("Odemkněte klíčenku, nebo zadejte heslo k poštovnímu "
                                     "serveru znovu v Nastavení → Oznámení e-mailem…"));
}

// STARTTLS and any other value fall through to 587.
int NoticeSettings::defaultPort(Tls tls) {
    switch (tls) {
    case Tls::Implicit:
        return 465;
    case Tls::None:
        return 25;
    case Tls::StartTls:
        break;
    }
    return 587;
}

QStringList NoticeSettings::recipientList(const QString& text) {
    // A name's words before "<address>", or anything else up to a blank.
    static const QRegularExpression item(
        QStringLiteral("(?:[^\\s<>@,;]+\\s+)*<[^<>]*>|[^\\s<>,;]+"));
    QStringList recipients;
    for (const QRegularExpressionMatch& m : item.globalMatch(text))
        recipients.append(m.captured(0));
    return recipients;
}

QString NoticeSettings::invalidAddress(const QStringList& addresses) {
    // The domain needs at least one dot and no empty labels, so "eva@localhost" and "eva@b..cz"
    // are rejected.
    static const QRegularExpression mailbox(
        QStringLiteral("^[^@\\s<>,;]+@[^@\\s<>,;.]+(\\.[^@\\s<>,;.]+)+$"));
    for (const QString& address : addresses) {
        const QString bare = address.contains(u'<')
                                 ? address.section(u'<', 1).section(u'>', 0, 0).trimmed()
                                 : address.trimmed();
        // The address is returned as the user wrote it, name included; an empty result means every
        // address passed.
        if (!mailbox.match(bare).hasMatch())
            return address;
    }
    return {};
}

NoticeSettings NoticeSettings::load(const QString& dataFolder, Password password) {
    NoticeSettings s;
    // Without a data folder, every setting keeps its default.
    if (dataFolder.isEmpty())
        return s;
    const QString file = DataFolder::settingsFile(dataFolder);
    const auto value = [&](const char* name) {
        return IniFile::read(file, kSection, QString::fromLatin1(name)).trimmed();
    };
    s.server = value("smtp_server");
    const QString tls = value("smtp_tls").toLower();
    // An unknown word leaves tls as the struct was built.
    for (const auto& [mode, word] : kTlsWords)
        if (tls == QLatin1String(word))
            s.tls = mode;
    bool number = false;
    const int port = value("smtp_port").toInt(&number);
    // The port must be an integer from 1 to 65535; otherwise the default for the chosen TLS mode
    // is used, so "tls" with no port gives 465.
    s.port = number && port > 0 && port < 65536 ? port : defaultPort(s.tls);
    s.user = value("smtp_uzivatel");
    s.caFile = value("smtp_ca");
    s.sender = value("odesilatel");
    s.recipients = recipientList(value("prijemci"));
    s.pushUrl = value("push_url");
    s.always = value("vzdy") == QLatin1String("1");
    // Only a positive whole number of seconds replaces the default time limit.
    const int seconds = value("cekani_s").toInt(&number);
    if (number && seconds > 0)
        s.timeLimit = std::chrono::seconds(seconds);
    // Reading the password is optional, so callers that only show or edit the other fields never
    // touch the secret store.
    if (password == Password::Read) {
        const KeptSecret::Read secret = keptPassword(dataFolder).read();
        s.password = secret.secret;
        s.passwordProblem = secret.problem;
    }
    return s;
}

void NoticeSettings::save(const QString& dataFolder) const {
    IniFile::Document file(DataFolder::settingsFile(dataFolder));
    const auto set = [&](const char* name, const QString& value) {
        file.set(kSection, QString::fromLatin1(name), value);
    };
    set("smtp_server", server);
    set("smtp_port", QString::number(port));
    for (const auto& [mode, word] : kTlsWords)
        if (tls == mode)
            set("smtp_tls", QString::fromLatin1(word));
    set("smtp_uzivatel", user);
    set("odesilatel", sender);
    set("prijemci", recipients.join(QStringLiteral(", ")));
    set("push_url", pushUrl);
    set("vzdy", always ? QStringLiteral("1") : QStringLiteral("0"));
    // Written for its owner only, as the file holds the user name and addresses.
    file.save(DurableFile::Access::OwnerOnly);
}

bool NoticeSettings::hasPassword(const QString& dataFolder) {
    return keptPassword(dataFolder).stored();
}

void NoticeSettings::savePassword(const QString& dataFolder, const QString& secret) {
    keptPassword(dataFolder).save(secret);
}

void NoticeSettings::forgetPassword(const QString& dataFolder) {
    keptPassword(dataFolder).forget();
}

void NoticeSettings::movePasswordIntoStore(const QString& dataFolder) {
    keptPassword(dataFolder).moveIntoStore();
}

} // namespace veritam
