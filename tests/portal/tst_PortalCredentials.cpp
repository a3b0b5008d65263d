// The portal account in the settings file, and its scrambling.
#include "TestSupport.h"

#include "platform/CodePage1250.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/PortalCredentials.h"

#include <QFile>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

// Qt Test cases for PortalCredentials, run by QTEST_APPLESS_MAIN, which creates no QApplication
// object.
class TestPortalCredentials : public QObject {
    Q_OBJECT
private slots:
    void scrambleIsItsOwnInverse();
    void readsTheFormatOthersWrite();
    void savesExactlyTheSpecifiedBytes();
    void lineEndPasswordsReadBackExactly_data();
    void lineEndPasswordsReadBackExactly();
    void keyringOutOfReachIsToldNeverAnEmptyPassword();
};

void TestPortalCredentials::scrambleIsItsOwnInverse() {
    // Every byte value from 0 to 255 goes through scramble twice and must come back unchanged, so
    // scramble undoes itself over the whole byte range and not just over printable text.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    QCOMPARE(PortalCredentials::scramble(PortalCredentials::scramble(all)), all);
    // For a printable ASCII sample, each scrambled byte must fall in 128..223, so the stored form
    // holds no plain ASCII and no control bytes.
    for (const char c : PortalCredentials::scramble("Heslo 1234 ~!")) {
        const int b = static_cast<unsigned char>(c);
        QVERIFY(b >= 128 && b <= 223);
    }
}

void TestPortalCredentials::readsTheFormatOthersWrite() {
    TempDataFolder dir;
    // The settings file is written by hand with CRLF lines, an unrelated section before [cuzk],
    // and a password encoded to code page 1250 and then scrambled; read must skip the other
    // section and reverse both steps to get the Czech text back.
    writeFile(DataFolder::settingsFile(dir.path()),
              "[jine]\r\na=1\r\n[cuzk]\r\njmeno=novak\r\nheslo=" +
                  PortalCredentials::scramble(CodePage1250::encode(QStringLiteral("žluťoučký"))) +
                  "\r\n");
    const auto account = PortalCredentials::read(dir.path());
    QCOMPARE(account.name, QStringLiteral("novak"));
    QCOMPARE(account.password, QStringLiteral("žluťoučký"));
}

void TestPortalCredentials::savesExactlyTheSpecifiedBytes() {
    TempDataFolder dir;
    // The folder has no settings file yet; save must write only the [cuzk] section with CRLF
    // endings, keep the spaces around the name, and put the scrambled form of "ab" after heslo=.
    PortalCredentials::save(dir.path(), QStringLiteral(" jan "), QStringLiteral("ab"));
    QFile file(DataFolder::settingsFile(dir.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[cuzk]\r\njmeno= jan \r\nheslo=\x9E\x9D\r\n"));
    // An empty password is stored empty and reads as missing.
    PortalCredentials::save(dir.path(), QStringLiteral(" jan "), QString());
    QCOMPARE(PortalCredentials::read(dir.path()).password, QString());
}

void TestPortalCredentials::lineEndPasswordsReadBackExactly_data() {
    QTest::addColumn<QString>("password");
    // In each row, one character's code-page-1250 byte scrambles to CR, LF or NUL, as the row
    // names say, and a single INI line cannot carry that byte.
    QTest::newRow("ň gives CR") << QStringLiteral("kůň");
    QTest::newRow("ő gives LF") << QStringLiteral("ő123");
    QTest::newRow("˙ gives NUL") << QStringLiteral("a˙b");
}

void TestPortalCredentials::lineEndPasswordsReadBackExactly() {
    QFETCH(QString, password);
    TempDataFolder dir;
    PortalCredentials::save(dir.path(), QStringLiteral("jan"), password);
    // The round trip must return the password unchanged even though its plain line alone cannot
    // hold it.
    QCOMPARE(PortalCredentials::read(dir.path()).password, password);
    QFile file(DataFolder::settingsFile(dir.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 4); // section, name, password, its hexadecimal form
    file.close();
    // An ordinary password saved later is again stored in the plain form alone.
    PortalCredentials::save(dir.path(), QStringLiteral("jan"), QStringLiteral("ab"));
    QCOMPARE(PortalCredentials::read(dir.path()).password, QStringLiteral("ab"));
    QCOMPARE(IniFile::read(DataFolder::settingsFile(dir.path()), QStringLiteral("cuzk"),
                           QStringLiteral("heslo_hex")),
             QString());
}

void TestPortalCredentials::keyringOutOfReachIsToldNeverAnEmptyPassword() {
    // The password went into a keyring at an earlier start; this process reaches none.
    TempDataFolder dir;
    // Only the flag heslo_v_klicence=1 marks where the password is kept; the file has no heslo
    // line at all.
    writeFile(DataFolder::settingsFile(dir.path()),
              "[cuzk]\r\njmeno=novak\r\nheslo_v_klicence=1\r\n");
    // hasPassword trusts the flag, while read returns an empty password together with a problem
    // message, so a caller can tell an unreachable keyring from a password that was never set.
    QVERIFY(PortalCredentials::hasPassword(dir.path()));
    const auto account = PortalCredentials::read(dir.path());
    QCOMPARE(account.password, QString());
    QVERIFY2(account.problem.startsWith(QStringLiteral("Klíčenka systému, ve které je heslo k "
                                                       "portálu katastru, teď není dostupná")),
             qPrintable(account.problem));
}

QTEST_APPLESS_MAIN(TestPortalCredentials)
#include "tst_PortalCredentials.moc"
