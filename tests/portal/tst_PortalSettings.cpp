// Where the portal lives: the built-in addresses, the user's corrections in nastaveni.ini,
// and the rule that tells the portal's pages from every other page.
#include "TestSupport.h"

#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiSettings.h"
#include "portal/PortalCredentials.h"
#include "portal/PortalSettings.h"
#include "store/RecordKind.h"

#include <QFile>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

// Tests for PortalSettings and ApiSettings; init runs before each slot, so every case starts with
// the overriding environment variables cleared and a fresh, empty temporary data folder.
class TestPortalSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void builtInAddressesAreWrittenNowhere();
    void userCorrectionsAreRead();
    void environmentWinsForTests();
    void onlyTheHostCounts_data();
    void onlyTheHostCounts();
    void apiKeyIsKeptPrivateAndNeverPlain();

private:
    // Held through unique_ptr so that init can replace it for each case; reassigning it destroys
    // the previous folder object.
    std::unique_ptr<TempDataFolder> m_folder;
    QString iniFile() const { return DataFolder::settingsFile(m_folder->path()); }
};

void TestPortalSettings::init() {
    // These four variables take precedence over the settings file, as environmentWinsForTests
    // shows, so a value left over from an earlier case or from the shell would change later
    // results.
    for (const char* variable : {"VERITAM_PORTAL_VIEWER", "VERITAM_PORTAL_LOGIN",
                                 "VERITAM_PORTAL_DOMAIN", "VERITAM_API_URL"})
        qunsetenv(variable);
    m_folder = std::make_unique<TempDataFolder>();
}

void TestPortalSettings::builtInAddressesAreWrittenNowhere() {
    // With no settings file, load must fall back to the built-in viewer and login addresses, both
    // domains and the default pause, and must not create nastaveni.ini.
    const PortalSettings s = PortalSettings::load(m_folder->path());
    QCOMPARE(
        s.searchPage(RecordKind::Unit),
        QUrl(QStringLiteral("https://nahlizenidokn.cuzk.gov.cz/VyberBudovu/Jednotka/InformaceO")));
    QCOMPARE(s.loginPage(),
             QUrl(QStringLiteral("https://login.cuzk.gov.cz/login.do?typPrihlaseni=NAHLIZENI")));
    QCOMPARE(s.domains, texts({"cuzk.gov.cz", "cuzk.cz"}));
    QCOMPARE(s.pause.count(), PortalSettings::kDefaultPauseSeconds);
    QVERIFY(!QFile::exists(iniFile()));
}

void TestPortalSettings::userCorrectionsAreRead() {
    // The viewer address has surrounding spaces and a trailing slash, the login address is not a
    // URL, and the domains mix capitals with a leading dot; the [cuzk] entry is there to confirm
    // that other sections stay readable.
    writeFile(iniFile(),
              "[cuzk]\r\njmeno=jan\r\n[portal]\r\nnahlizeni= https://nahlizeni.example.cz/ \r\n"
              "prihlaseni=nesmysl\r\ndomena=Example.cz, .cuzk.cz\r\nprodleva_s=0\r\n");
    const PortalSettings s = PortalSettings::load(m_folder->path());
    // Load trims the spaces and drops the trailing slash.
    QCOMPARE(s.viewerBase, QStringLiteral("https://nahlizeni.example.cz"));
    QCOMPARE(s.loginBase, QStringLiteral("https://login.cuzk.gov.cz")); // unusable: the default
    // Domains are lowercased and lose a leading dot, so "Example.cz, .cuzk.cz" yields example.cz
    // and cuzk.cz.
    QCOMPARE(s.domains, texts({"example.cz", "cuzk.cz"}));
    // A pause of zero is accepted as given rather than replaced by the default.
    QCOMPARE(s.pause.count(), 0);
    QCOMPARE(IniFile::read(iniFile(), QStringLiteral("cuzk"), QStringLiteral("jmeno")),
             QStringLiteral("jan"));
}

void TestPortalSettings::environmentWinsForTests() {
    // The file names example.cz, but the variable set next must replace the list entirely, leaving
    // portal.test alone rather than both domains.
    IniFile::write(iniFile(), QStringLiteral("portal"), QStringLiteral("domena"),
                   QStringLiteral("example.cz"));
    qputenv("VERITAM_PORTAL_DOMAIN", "portal.test");
    qputenv("VERITAM_PORTAL_VIEWER", "http://nahlizeni.portal.test:8123");
    const PortalSettings s = PortalSettings::load(m_folder->path());
    QCOMPARE(s.domains, texts({"portal.test"}));
    // Plain http with a nonstandard port still counts when the host falls under the overriding
    // domain.
    QVERIFY(s.isPortal(QUrl(QStringLiteral("http://nahlizeni.portal.test:8123/"))));
}

void TestPortalSettings::onlyTheHostCounts_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("portal");
    QTest::addColumn<bool>("loginHost");
    // Only the URL's host is compared, either equal to a domain or as a subdomain of one; the
    // domain text inside a longer host, the path, the query or the user name does not count, and
    // neither do ftp or file addresses.
    QTest::newRow("the domain as the host") << "https://cuzk.gov.cz/" << true << false;
    QTest::newRow("the viewer host")
        << "https://nahlizenidokn.cuzk.gov.cz/VyberParcelu" << true << false;
    // Letter case in the host is ignored; login.cuzk.cz is a portal page under cuzk.cz but not the
    // login host, which is login.cuzk.gov.cz.
    QTest::newRow("the login host, letters in capitals")
        << "https://LOGIN.cuzk.gov.cz/login.do" << true << true;
    QTest::newRow("an old host that redirects")
        << "https://login.cuzk.cz/login.do" << true << false;
    QTest::newRow("the domain inside a foreign host")
        << "https://portal.cuzk.gov.cz.evil.example/login.do" << false << false;
    QTest::newRow("a host that only ends with the text")
        << "https://evilcuzk.gov.cz/" << false << false;
    QTest::newRow("the domain in the path")
        << "https://evil.example/cuzk.gov.cz/" << false << false;
    QTest::newRow("the domain in the query")
        << "https://evil.example/?dalsi=https://nahlizenidokn.cuzk.gov.cz" << false << false;
    QTest::newRow("the domain as a user name")
        << "https://cuzk.gov.cz@evil.example/" << false << false;
    QTest::newRow("another scheme") << "ftp://nahlizenidokn.cuzk.gov.cz/" << false << false;
    QTest::newRow("a local file") << "file:///tmp/cuzk.gov.cz.html" << false << false;
}

void TestPortalSettings::onlyTheHostCounts() {
    QFETCH(QString, address);
    QFETCH(bool, portal);
    QFETCH(bool, loginHost);
    // The built-in defaults apply here because init cleared the environment and the folder has no
    // settings file.
    const PortalSettings s = PortalSettings::load(m_folder->path());
    QCOMPARE(s.isPortal(QUrl(address)), portal);
    QCOMPARE(s.isLoginHost(QUrl(address)), loginHost);
}

void TestPortalSettings::apiKeyIsKeptPrivateAndNeverPlain() {
    const QString key = QStringLiteral("3f2a-KLIC-0042");
    // With no settings file, there is no key and the base is the built-in API address.
    QCOMPARE(ApiSettings::load(m_folder->path()).key, QString());
    QCOMPARE(ApiSettings::load(m_folder->path()).base,
             QStringLiteral("https://api-kn.cuzk.gov.cz"));
    // The user's own file, as the README invites: readable by all until the key is written.
    writeFile(iniFile(), "[portal]\r\nprodleva_s=5\r\n[api]\r\nadresa=https://api.example.cz/\r\n");
    // Owner read-write plus read for others imitates a file the user created by hand.
    QFile::setPermissions(iniFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // The key is passed with surrounding spaces, and load must return it trimmed.
    ApiSettings::saveKey(m_folder->path(), u' ' + key + u' ');
    QFile file(iniFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The key text must not appear anywhere in the file's bytes, while the unrelated prodleva_s
    // line must survive the rewrite.
    QVERIFY(!content.contains(key.toLatin1()));
    QVERIFY(content.contains("prodleva_s=5"));
    // Saving the key must also remove group and other read permission from the file.
    QCOMPARE(file.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    ApiSettings s = ApiSettings::load(m_folder->path());
    QCOMPARE(s.key, key);
    QCOMPARE(s.base, QStringLiteral("https://api.example.cz"));
    // url joins the base, with its trailing slash already removed, then "/api/v1", then the given
    // path.
    QCOMPARE(s.url(QStringLiteral("/Parcely/7")).toString(),
             QStringLiteral("https://api.example.cz/api/v1/Parcely/7"));
    // The environment variable replaces the adresa from the file as the base.
    qputenv("VERITAM_API_URL", "http://127.0.0.1:9");
    QCOMPARE(ApiSettings::load(m_folder->path()).base, QStringLiteral("http://127.0.0.1:9"));
    // After forgetKey, the key reads as empty again.
    ApiSettings::forgetKey(m_folder->path());
    QCOMPARE(ApiSettings::load(m_folder->path()).key, QString());
}

QTEST_GUILESS_MAIN(TestPortalSettings)
#include "tst_PortalSettings.moc"
