// The report of a record's checks: the program writes it as a user asks for it, and its
// text, as a PDF reader extracts it, says what was checked, what changed and the hashes.
#include "PortalSimulator.h"
#include "TestSupport.h"

#include "analysis/ChangeRecorder.h"
#include "store/WatchedRecord.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

/// The text of a PDF, as poppler's pdftotext reads it.
QString textOf(const QString& pdf) {
    // Runs pdftotext with -layout and "-", so the text comes on standard output and pages are
    // separated by form feeds. If it does not finish within 30 seconds, qFatal ends the whole test
    // run.
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!extract.waitForFinished(30000))
        qFatal("pdftotext (Debian's poppler-utils) did not finish");
    return QString::fromUtf8(extract.readAllStandardOutput());
}

} // namespace

class TestCheckReport : public QObject {
    Q_OBJECT
private slots:
    void reportHoldsTheChecksChangesAndHashes();
};

// Builds a parcel's history directly in the database, runs --report on it, and looks for the
// headings, the change times and the hashes in the PDF's text.
void TestCheckReport::reportHoldsTheChecksChangesAndHashes() {
    TempDataFolder folder;
    // The code lists let the report name the territory (Benice).
    folder.createDatabaseWithCodeLists();
    {
        OpenedStore s(folder.path());
        s.exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, druh_cislovani, "
                              "cislo_1, cislo_2, nazev) VALUES (1, 602582, 'PKN', 2, 345, 6, "
                              "'Louka')"));
        QDateTime now(QDate(2026, 11, 1), QTime(8, 0));
        // The clock reads now by reference, so each assignment in the loop moves it to that day.
        s.dm.setClock([&now] { return now; });
        // Twenty daily checks: the first values, the owners changed twice, the area once.
        for (int day = 1; day <= 20; ++day) {
            now = QDateTime(QDate(2026, 11, day), QTime(8, 0));
            Reading reading;
            reading.sections.vymera = day < 18 ? QStringLiteral("1254") : QStringLiteral("1260");
            reading.sections.vlastnici = day < 7    ? QStringLiteral("Novák Jan\t1/1")
                                         : day < 14 ? QStringLiteral("Dvořák Petr\t1/1")
                                                    : QStringLiteral("Černá Eva\t1/1");
            const auto row = s.dm.OpenStatement(QStringLiteral("SELECT * FROM parcely"));
            const WatchedRecord record = WatchedRecord::read(RecordKind::Parcel, *row);
            // The page carries only the area and the owner's name, the part of vlastnici before
            // the tab.
            const QString page =
                QStringLiteral("<html><body><h1>Informace o pozemku</h1>"
                               "<table><tr><td class=\"nazev\">Výměra [m2]:</td>"
                               "<td>%1</td></tr></table><h2>Vlastníci, jiní "
                               "oprávnění</h2><table><tr><td>%2</td></tr></table>"
                               "</body></html>")
                    .arg(reading.sections.vymera, reading.sections.vlastnici.section(u'\t', 0, 0));
            // Day 1 stores the first values. Every later day is compared with what is stored.
            if (day == 1)
                ChangeRecorder::StoreFirstValues(s.dm, record, reading, page);
            else
                ChangeRecorder::CompareAndRecord(s.dm, record, reading, page);
        }
    }
    const QString pdf = folder.path() + QStringLiteral("protokol.pdf");
    const ProgramRun written =
        runProgram({QStringLiteral("--report"), QStringLiteral("parcela"), QStringLiteral("1"),
                    QStringLiteral("--out"), pdf, QStringLiteral("--files"), folder.path()});
    QVERIFY2(written.exitCode == 0, qPrintable(written.lines.join(u'\n') + written.err));
    const QString text = textOf(pdf);
    // The three times looked for are 8:00 on days 7, 14 and 18, the days of the changes. "Kontrol
    // v období: 20." counts all twenty checks.
    for (const QString& expected :
         {QStringLiteral("Protokol kontrol katastru"), QStringLiteral("345/6 Louka"),
          QStringLiteral("Benice"), QStringLiteral("Kontrol v období: 20."),
          QStringLiteral("7. 11. 2026 8:00:00"), QStringLiteral("14. 11. 2026 8:00:00"),
          QStringLiteral("18. 11. 2026 8:00:00"), QStringLiteral("Vlastníci, jiní oprávnění"),
          QStringLiteral("Výměra"), QStringLiteral("zatím bez časového razítka"),
          QStringLiteral("Jak protokol ověřit")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n\n") + text));
    OpenedStore s(folder.path());
    const auto files = s.dm.OpenStatement(QStringLiteral("SELECT filename FROM zmeny_parcel"));
    QCOMPARE(files->recordCount(), 4);
    // Each snapshot file's SHA-256, in lowercase hex, must appear in the report's text.
    for (files->first(); !files->eof(); files->next()) {
        QFile snapshot(folder.path() + files->text(QStringLiteral("filename")));
        QVERIFY(snapshot.open(QIODevice::ReadOnly));
        const QByteArray hash =
            QCryptographicHash::hash(snapshot.readAll(), QCryptographicHash::Sha256).toHex();
        QVERIFY2(text.contains(QString::fromLatin1(hash)), hash.constData());
    }
    // hex() gives uppercase, so the last journal row's otisk is lowercased to match the report.
    const QByteArray last =
        s.scalar(QStringLiteral("SELECT hex(otisk) FROM denik ORDER BY ID DESC LIMIT 1"))
            .toByteArray()
            .toLower();
    QVERIFY2(text.contains(QString::fromLatin1(last)), last.constData());
    QVERIFY(text.contains(QStringLiteral("\f"))); // more than one page, numbered

    // No such record; a file that cannot be written.
    QCOMPARE(runProgram({QStringLiteral("--report"), QStringLiteral("stavba"), QStringLiteral("9"),
                         QStringLiteral("--out"), pdf, QStringLiteral("--files"), folder.path()})
                 .exitCode,
             1);
    QCOMPARE(runProgram({QStringLiteral("--report"), QStringLiteral("parcela"), QStringLiteral("1"),
                         QStringLiteral("--out"), QStringLiteral("/nonexistent/p.pdf"),
                         QStringLiteral("--files"), folder.path()})
                 .exitCode,
             2);
}

QTEST_GUILESS_MAIN(TestCheckReport)
#include "tst_CheckReport.moc"
