// The portal password in the desktop's keyring: a real Secret Service (gnome-keyring) on a
// D-Bus session bus of the test's own, the program started as a user would start it.
#include "PortalSimulator.h"
#include "TestSupport.h"

#include "platform/CodePage1250.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "portal/ApiSettings.h"
#include "portal/KeptSecret.h"
#include "portal/PortalCredentials.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// Accented letters and spaces. initTestCase gives the simulator's account the same text, so a
// login sent with this password is accepted.
const QString kPassword = QStringLiteral("kůň a heslo");

/// A session bus and a Secret Service with an unlocked login keyring, in a home folder of
/// the test's, for this process and the programs it starts. Nothing of the user's is touched.
class PrivateKeyring {
public:
    // HOME and the XDG folders point into a temporary home, so the keyring daemon keeps its files
    // there and they are removed with the object.
    PrivateKeyring() {
        const QString home = m_home.path();
        for (const char* folder : {"/.cache", "/.local/share", "/run"})
            QDir().mkpath(home + QString::fromLatin1(folder));
        // The runtime folder is made owner-only, as the XDG Base Directory rules require of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // qputenv changes this process's environment, which programs started later copy, including
        // those started by runProgram.
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/run")));

        // --nofork keeps the daemon a child that the destructor can stop; --print-address=1 writes
        // the bus address as one line on standard output.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        // Waits up to 10 s for each chunk until a whole line is buffered, then reads the address
        // from that line.
        while (!m_bus.canReadLine())
            if (!m_bus.waitForReadyRead(10000))
                qFatal("dbus-daemon (Debian's dbus-daemon) did not start");
        const QByteArray address = m_bus.readLine().trimmed();
        // Set before this process opens any session bus connection, so SecretStore and the daemon
        // started next use the private bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        // Standard error is forwarded to the test's output; standard output stays with the
        // QProcess.
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With --unlock the daemon reads a password from standard input and uses it to unlock, or
        // create, the login keyring. Only the secrets component runs, in the foreground.
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                         QStringLiteral("--foreground")});
        if (!m_keyring.waitForStarted(10000))
            qFatal("gnome-keyring-daemon (Debian's gnome-keyring) did not start");
        m_keyring.write("testovaci-heslo-klicenky");
        // Closing standard input ends the password the daemon reads.
        m_keyring.closeWriteChannel();
        // A separately named connection to the same address, so polling leaves the default session
        // connection alone. It checks for the Secret Service name every 50 ms, for up to 20 s.
        const QDBusConnection probe =
            QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("probe"));
        QElapsedTimer waited;
        waited.start();
        while (!probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
            if (waited.elapsed() > 20000)
                qFatal("the keyring did not appear on the bus");
            // qWait keeps the event loop running while polling.
            QTest::qWait(50);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    }

    // The keyring daemon stops before the bus it is registered on. Each gets 5 s to end after
    // terminate before being killed, and the last wait reaps it.
    ~PrivateKeyring() {
        for (QProcess* p : {&m_keyring, &m_bus}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished();
        }
    }

    /// Locks the login keyring, as the desktop does when the user's session is locked.
    void lock() {
        // No connection is named, so QDBusInterface uses the session bus, which
        // DBUS_SESSION_BUS_ADDRESS points at the private one.
        QDBusInterface service(QStringLiteral("org.freedesktop.secrets"),
                               QStringLiteral("/org/freedesktop/secrets"),
                               QStringLiteral("org.freedesktop.Secret.Service"));
        // The Service's Lock method takes a list of object paths; only the login collection is
        // passed.
        const QDBusMessage answer =
            service.call(QStringLiteral("Lock"),
                         QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(
                             QStringLiteral("/org/freedesktop/secrets/collection/login"))}));
        if (answer.type() == QDBusMessage::ErrorMessage)
            qFatal("the keyring cannot be locked: %s", qPrintable(answer.errorMessage()));
    }

private:
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
};

// Reads a key of the cuzk section. A missing key reads as an empty string, which the tests compare
// against.
QString settingsKey(const QString& folder, const char* key) {
    return IniFile::read(DataFolder::settingsFile(folder), QStringLiteral("cuzk"),
                         QString::fromLatin1(key));
}

// True when any recorded request carried PAR_LoginPassword with exactly this value; the contains
// check keeps an absent parameter from matching.
bool loginSent(const QList<QJsonObject>& requests, const QString& password) {
    return std::any_of(requests.begin(), requests.end(), [&](const QJsonObject& r) {
        return r[QStringLiteral("params")].toObject().contains(
                   QStringLiteral("PAR_LoginPassword")) &&
               r[QStringLiteral("params")].toObject()[QStringLiteral("PAR_LoginPassword")] ==
                   password;
    });
}

} // namespace

class TestKeyring : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slots in this order. The locked-keyring test stays last because its lock is
    // never undone, and the others need the keyring open.
    void initTestCase();
    void savedAndForgottenInTheKeyring();
    void oldFilesPasswordMovesAndServesTheNextStart();
    void keptInTheFileForCronOnTheUsersWord();
    void lockedKeyringIsToldNeverAnEmptyPassword();
    void cleanupTestCase();

private:
    // cleanupTestCase resets the simulator before the keyring, so the bus and keyring daemons end
    // last.
    std::unique_ptr<PrivateKeyring> m_keyring;
    std::unique_ptr<PortalSimulator> m_sim;
    std::unique_ptr<TempDataFolder> m_folder;
};

void TestKeyring::initTestCase() {
    // Started first, so the private home and bus are in the environment before SecretStore is
    // asked and before the simulator or any program starts.
    m_keyring = std::make_unique<PrivateKeyring>();
    QVERIFY(SecretStore::runs());
    // The account matches kPassword and has no extra login step; its one parcel is the one the
    // database row below watches.
    m_sim = std::make_unique<PortalSimulator>(QJsonDocument::fromJson(R"({
      "loginStep": false, "account": {"name": "jan", "password": "kůň a heslo"},
      "territories": [{"code": 602582, "name": "Benice"}],
      "objects": [{"kind": "parcel", "territory": 602582, "number": "1", "owners": [["A"]]}]})")
                                                  .object());
    m_folder = std::make_unique<TempDataFolder>();
    m_folder->createDatabaseWithCodeLists();
    // A parcel of territory 602582, number 1, with kontrolovat 1, so a headless run has one record
    // to look up on the portal.
    OpenedStore(m_folder->path())
        .exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, druh_cislovani, "
                             "cislo_1, nazev, kontrolovat) VALUES (1, 602582, 'PKN', 2, 1, "
                             "'zahrada', 1)"));
}

void TestKeyring::cleanupTestCase() {
    m_sim.reset();
    m_keyring.reset();
}

void TestKeyring::savedAndForgottenInTheKeyring() {
    // Uses a folder of its own, leaving m_folder to the tests that start the program.
    TempDataFolder folder;
    PortalCredentials::save(folder.path(), QStringLiteral("jan"), kPassword);
    // The file says where the password is, and holds none of it.
    QCOMPARE(settingsKey(folder.path(), "heslo"), QString());
    QCOMPARE(settingsKey(folder.path(), "heslo_v_klicence"), QStringLiteral("1"));
    QVERIFY(PortalCredentials::hasPassword(folder.path()));
    QCOMPARE(PortalCredentials::read(folder.path()).password, kPassword);

    // The API's key likewise.
    ApiSettings::saveKey(folder.path(), QStringLiteral("klic-api"));
    QCOMPARE(IniFile::read(DataFolder::settingsFile(folder.path()), QStringLiteral("api"),
                           QStringLiteral("klic")),
             QString());
    QCOMPARE(ApiSettings::load(folder.path()).key, QStringLiteral("klic-api"));
    ApiSettings::forgetKey(folder.path());
    QVERIFY(!ApiSettings::hasKey(folder.path()));

    // Forgetting the password keeps the name, and reading afterwards reports no problem, unlike a
    // keyring that refuses.
    PortalCredentials::forgetPassword(folder.path());
    QVERIFY(!PortalCredentials::hasPassword(folder.path()));
    const PortalCredentials::Account account = PortalCredentials::read(folder.path());
    QCOMPARE(account.password, QString());
    QCOMPARE(account.problem, QString());
    QCOMPARE(account.name, QStringLiteral("jan"));
}

void TestKeyring::oldFilesPasswordMovesAndServesTheNextStart() {
    // A settings file of a start without a keyring: the password scrambled in it.
    const QString folder = m_folder->path();
    const QString file = DataFolder::settingsFile(folder);
    PortalCredentials::saveName(folder, QStringLiteral("jan"));
    // The password as a start without a keyring leaves it: its code page 1250 bytes, scrambled.
    IniFile::writeBytes(file, QStringLiteral("cuzk"), QStringLiteral("heslo"),
                        PortalCredentials::scramble(CodePage1250::encode(kPassword)));
    IniFile::write(file, QStringLiteral("portal"), QStringLiteral("prodleva_s"),
                   QStringLiteral("0"));
    IniFile::write(file, QStringLiteral("upozorneni"), QStringLiteral("zobrazeno"),
                   QStringLiteral("1"));
    // The API's key, which this run does not use.
    IniFile::writeBytes(file, QStringLiteral("api"), QStringLiteral("klic"),
                        PortalCredentials::scramble("klic-api").toHex());
    // The check goes through the portal, so the run logs in with the moved password.
    IniFile::write(file, QStringLiteral("kontrola"), QStringLiteral("zdroj"),
                   QStringLiteral("portal"));
    const QStringList run = {QStringLiteral("--headless"), QStringLiteral("--files"), folder};
    const ProgramRun first = runProgram(run);
    // The first start moves both secrets to the keyring. The file keeps only the flag, and the API
    // key, though unused, is gone from the file yet still loads.
    QVERIFY2(first.exitCode == 1, qPrintable(first.err));
    QCOMPARE(settingsKey(folder, "heslo"), QString());
    QCOMPARE(settingsKey(folder, "heslo_v_klicence"), QStringLiteral("1"));
    QVERIFY(loginSent(m_sim->requests(), kPassword));
    QCOMPARE(IniFile::read(file, QStringLiteral("api"), QStringLiteral("klic")), QString());
    QCOMPARE(ApiSettings::load(folder).key, QStringLiteral("klic-api"));

    // The next start reads it from the keyring.
    m_sim->clearLog();
    // Only the second start's requests are left in the log.
    const ProgramRun second = runProgram(run);
    QVERIFY2(second.exitCode == 0, qPrintable(second.err));
    QVERIFY(loginSent(m_sim->requests(), kPassword));
}

void TestKeyring::lockedKeyringIsToldNeverAnEmptyPassword() {
    const QString folder = m_folder->path();
    PortalCredentials::save(folder, QStringLiteral("jan"), kPassword);
    // The lock lasts until the process ends.
    m_keyring->lock();
    m_sim->clearLog();
    const ProgramRun locked =
        runProgram({QStringLiteral("--headless"), QStringLiteral("--files"), folder});
    // The program ends with code 3 and says the keyring gave no password. No request carries the
    // password parameter at all, not even empty.
    QCOMPARE(locked.exitCode, 3);
    QVERIFY2(
        locked.err.contains(QStringLiteral("Klíčenka systému nevydala heslo k portálu katastru")),
        qPrintable(locked.err));
    for (const QJsonObject& r : m_sim->requests())
        QVERIFY(
            !r[QStringLiteral("params")].toObject().contains(QStringLiteral("PAR_LoginPassword")));
    QVERIFY(PortalCredentials::hasPassword(folder)); // still there for the next start
}

void TestKeyring::keptInTheFileForCronOnTheUsersWord() {
    TempDataFolder folder;
    PortalCredentials::save(folder.path(), QStringLiteral("jan"), kPassword);
    ApiSettings::saveKey(folder.path(), QStringLiteral("klic-api"));
    // inSecretStore() is asked again after the moves below and then reflects where the key is at
    // that moment.
    const KeptSecret key = ApiSettings::keptKey(folder.path());
    QVERIFY(key.inSecretStore());
    QVERIFY(key.moveIntoFile());
    QVERIFY(PortalCredentials::keptPassword(folder.path()).moveIntoFile());
    QVERIFY(!key.inSecretStore());
    // After both moves the flag is gone and the API key is back in the file, not empty.
    QCOMPARE(settingsKey(folder.path(), "heslo_v_klicence"), QString());
    QVERIFY(IniFile::read(DataFolder::settingsFile(folder.path()), QStringLiteral("api"),
                          QStringLiteral("klic")) != QString());
    // Read from the file, and kept there: the next start does not move them back.
    ApiSettings::moveKeyIntoStore(folder.path());
    PortalCredentials::movePasswordIntoStore(folder.path());
    // Both values still read correctly, now from the file.
    QCOMPARE(ApiSettings::load(folder.path()).key, QStringLiteral("klic-api"));
    QCOMPARE(PortalCredentials::read(folder.path()).password, kPassword);
    QVERIFY(!key.inSecretStore());
}

int main(int argc, char* argv[]) {
    // QCoreApplication is enough: D-Bus and the child processes need an event loop but no widgets.
    QCoreApplication app(argc, argv);
    TestKeyring test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Keyring.moc"
