// Trusted time for the check journal: a real RFC 3161 authority on loopback (OpenSSL's "ts"
// command, with a CA made for the test), the chain's head stamped after a run, and the stamp
// verified against the authority's CA, refused against another or over another hash.
#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include "analysis/ChangeRecorder.h"
#include "check/TrustedTime.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "store/Journal.h"
#include "store/SqliteConnection.h"
#include "store/WatchedRecord.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// Runs openssl in the given folder and waits up to 60 seconds. A timeout or a nonzero exit aborts
// the whole test with openssl's error output, so later steps never run on missing files.
void run(const QString& directory, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(directory);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        qFatal("openssl %s: %s", qPrintable(arguments.join(u' ')),
               openssl.readAllStandardError().constData());
}

/// A CA and a time-stamping authority it certified, in a folder of the test's.
struct Authority {
    // Builds two self-signed certificates, "ca" and "other", and a TSA certificate signed by "ca".
    // The ext section gives the TSA certificate the critical timeStamping key usage, which RFC
    // 3161 requires of a time-stamping signer.
    Authority() {
        const QString d = dir.path();
        writeFile(d + QStringLiteral("/tsa.cnf"),
                  "[tsa]\ndefault_tsa = tsa_config\n[tsa_config]\nserial = ./serial\n"
                  "signer_digest = sha256\ndefault_policy = 1.2.3.4.1\ndigests = sha256\n"
                  "ess_cert_id_alg = sha256\n[ext]\nextendedKeyUsage = critical,timeStamping\n"
                  "basicConstraints = CA:FALSE\n");
        // tsa.cnf points its serial at this file. openssl ts reads it for each reply's serial
        // number.
        writeFile(d + QStringLiteral("/serial"), "01\n");
        // "other" signs nothing. It exists only as a wrong CA that verification must reject.
        for (const char* ca : {"ca", "other"})
            run(d, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    QString::fromLatin1(ca) + QStringLiteral(".key"), QStringLiteral("-out"),
                    QString::fromLatin1(ca) + QStringLiteral(".crt"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=Test %1").arg(QString::fromLatin1(ca)),
                    QStringLiteral("-days"), QStringLiteral("30")});
        run(d, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("tsa.key"),
                QStringLiteral("-out"), QStringLiteral("tsa.csr"), QStringLiteral("-subj"),
                QStringLiteral("/CN=Test TSA")});
        run(d,
            {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
             QStringLiteral("tsa.csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
             QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
             QStringLiteral("-out"), QStringLiteral("tsa.crt"), QStringLiteral("-days"),
             QStringLiteral("30"), QStringLiteral("-extfile"), QStringLiteral("tsa.cnf"),
             QStringLiteral("-extensions"), QStringLiteral("ext")});
        // Each request is counted, even while the authority is down. When down, the handler
        // returns bytes that are not a time-stamp reply. Otherwise it writes the query, signs a
        // reply with openssl ts and returns it. The query and reply files are overwritten on every
        // request.
        server.handle(QStringLiteral("/tsa"), [this](const QByteArray& query) {
            ++asked;
            if (!up)
                return QByteArray("down");
            const QString work = dir.path();
            writeFile(work + QStringLiteral("/q.tsq"), query);
            run(work,
                {QStringLiteral("ts"), QStringLiteral("-reply"), QStringLiteral("-queryfile"),
                 QStringLiteral("q.tsq"), QStringLiteral("-signer"), QStringLiteral("tsa.crt"),
                 QStringLiteral("-inkey"), QStringLiteral("tsa.key"), QStringLiteral("-config"),
                 QStringLiteral("tsa.cnf"), QStringLiteral("-out"), QStringLiteral("r.tsr")});
            QFile reply(work + QStringLiteral("/r.tsr"));
            reply.open(QIODevice::ReadOnly);
            return reply.readAll();
        });
    }
    // Absolute path of a file in the authority's folder, such as "ca.crt".
    QString file(const char* name) const { return dir.path() + u'/' + QString::fromLatin1(name); }

    QTemporaryDir dir;
    LoopbackHttpServer server;
    bool up = true;
    int asked = 0;
};

} // namespace

class TestTrustedTime : public QObject {
    Q_OBJECT
private slots:
    void chainHeadIsStampedAndVerified();
};

// Settings are written to the data folder's settings file between steps. Stamping and verification
// each read them afresh.
void TestTrustedTime::chainHeadIsStampedAndVerified() {
    Authority tsa;
    TempDataFolder folder;
    folder.createDatabaseWithCodeLists();
    OpenedStore s(folder.path());
    s.exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, druh_cislovani, cislo_1, nazev) "
                          "VALUES (1, 602582, 2, 7, 'Zahrada')"));
    // Compares a reading with only the owners section filled against the parcel row. The row is
    // read anew on each call, so the comparison uses the values stored by the previous call.
    const auto check = [&](const char* owners) {
        Reading reading;
        reading.sections.vlastnici = QString::fromUtf8(owners);
        const auto row = s.dm.OpenStatement(QStringLiteral("SELECT * FROM parcely"));
        ChangeRecorder::CompareAndRecord(s.dm, WatchedRecord::read(RecordKind::Parcel, *row),
                                         reading, QStringLiteral("<body>strana</body>"));
    };
    const QString settings = DataFolder::settingsFile(folder.path());
    const auto set = [&](const char* key, const QString& value) {
        IniFile::write(settings, QStringLiteral("dukaz"), QString::fromLatin1(key), value);
    };
    // Opens its own connection to the database file. Journal::verify gets the folder too, and
    // switching tsa_ca later changes its verdict.
    const auto verified = [&] {
        SqliteConnection connection;
        connection.open(folder.path() + QStringLiteral("katastr_data.sqlite"));
        return Journal::verify(connection, folder.path());
    };
    check("Novák");
    // With no tsa_url set, the authority is never contacted and nothing is reported.
    QCOMPARE(TrustedTime::stampHead(s.dm), QString()); // no authority named: nothing asked
    QCOMPARE(tsa.asked, 0);

    set("tsa_url", tsa.server.url(QStringLiteral("/tsa")).toString());
    set("tsa_ca", tsa.file("ca.crt"));
    // The authority gone: said, the check unaffected, asked again after the next run.
    tsa.up = false;
    // With the authority down, stamping returns a message instead of failing the check.
    QVERIFY2(TrustedTime::stampHead(s.dm).startsWith(
                 QStringLiteral("Časové razítko deníku kontrol se nepodařilo získat")),
             qPrintable(TrustedTime::stampHead(s.dm)));
    tsa.up = true;
    // A further check with other owners, after which stamping reaches the authority.
    check("Dvořák");
    const QString said = TrustedTime::stampHead(s.dm);
    QVERIFY2(said.startsWith(QStringLiteral("Deník kontrol má časové razítko autority 127.0.0.1")),
             qPrintable(said));
    // A head that already has a stamp is not stamped again.
    QCOMPARE(TrustedTime::stampHead(s.dm), QString()); // the head has its stamp
    Journal::Verdict verdict = verified();
    QCOMPARE(verdict.problems, QStringList());
    // Exactly one journal entry carries a stamp, and it verifies against the authority's CA.
    QCOMPARE(verdict.stamped, 1);
    QVERIFY(verdict.lastStamp.isValid());

    // Checked against another CA; over another entry's hash.
    set("tsa_ca", tsa.file("other.crt"));
    // Against the other CA, that single stamp is the one problem.
    verdict = verified();
    QCOMPARE(verdict.problems.size(), 1);
    QVERIFY2(verdict.problems[0].contains(QStringLiteral("časové razítko neplatí")),
             qPrintable(verdict.problems[0]));
    set("tsa_ca", tsa.file("ca.crt"));
    // Copies the only stamp onto entry 1. The stamp covers another entry's hash, so entry 1 fails
    // while the original entry still verifies, giving exactly one problem.
    s.exec(QStringLiteral("UPDATE denik SET razitko = (SELECT razitko FROM denik WHERE razitko "
                          "IS NOT NULL) WHERE ID = 1"));
    verdict = verified();
    QCOMPARE(verdict.problems.size(), 1);
    QVERIFY2(verdict.problems[0].startsWith(QStringLiteral("Záznam deníku č. 1")) &&
                 verdict.problems[0].contains(QStringLiteral("časové razítko neplatí")),
             qPrintable(verdict.problems[0]));
}

QTEST_GUILESS_MAIN(TestTrustedTime)
#include "tst_TrustedTime.moc"
