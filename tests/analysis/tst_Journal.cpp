// The check journal: every check chained by SHA-256, and the verification that names what
// was altered afterwards, through the program as a user runs it on a real data folder.
#include "PortalSimulator.h"
#include "TestSupport.h"

#include "analysis/ChangeRecorder.h"
#include "store/DatabaseError.h"
#include "store/Dataset.h"
#include "store/Journal.h"
#include "store/WatchedRecord.h"

#include <QDir>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// The same page text is stored at every check, so the snapshot files can differ only by their
// time, which check() advances.
const QString kPage = QStringLiteral("<head></head><body><h1>Informace o pozemku</h1></body>\r\n");

/// A folder whose parcel was checked four times (first values, unchanged, a change, a
/// failure) and whose unit twice (first values, a change).
struct CheckedFolder : TempDataFolder, OpenedStore {
    // The comma expression runs createDatabaseWithCodeLists() on the TempDataFolder base,
    // constructed first because it is listed first, and then passes path() to OpenedStore.
    CheckedFolder()
        : OpenedStore((createDatabaseWithCodeLists(), path())) {
        exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, druh_cislovani, cislo_1, nazev) "
                            "VALUES (1, 602582, 2, 7, 'Zahrada')"));
        exec(QStringLiteral(
            "INSERT INTO jednotky (user_id, obec, cast_obce, typ_stavby, cislo_stavby, "
            "cislo_jednotky, nazev) VALUES (1, 554782, 1520, 1, 12, 3, 'Byt')"));
        // The order gives the parcel first values, an unchanged reading (Novák again), a change
        // (Dvořák) and a failure, then the unit first values and a change: the six journal results
        // the tests expect.
        check(RecordKind::Parcel, "Novák", true);
        check(RecordKind::Parcel, "Novák");
        check(RecordKind::Parcel, "Dvořák");
        ChangeRecorder::RecordFailure(dm, record(RecordKind::Parcel),
                                      QStringLiteral("Nenalezeno."));
        check(RecordKind::Unit, "Svoboda", true);
        check(RecordKind::Unit, "Černý");
    }
    WatchedRecord record(RecordKind kind) {
        // The row with ID 1 is read afresh at each check, so each check sees the values the
        // previous one stored.
        const auto row = dm.OpenStatement(
            QStringLiteral("SELECT * FROM %1 WHERE ID = 1").arg(kindTable(kind).recordTable));
        return WatchedRecord::read(kind, *row);
    }
    void check(RecordKind kind, const char* owners, bool first = false) {
        Reading reading;
        reading.sections.vymera = QStringLiteral("120");
        reading.sections.vlastnici = QString::fromUtf8(owners);
        // Each check runs a day after the previous one on the injected clock.
        now = now.addSecs(86400); // a day later: each snapshot a name of its own
        if (first)
            ChangeRecorder::StoreFirstValues(dm, record(kind), reading, kPage);
        else
            ChangeRecorder::CompareAndRecord(dm, record(kind), reading, kPage);
    }
    // `now` is a member initialised after the bases, so dm exists when this lambda installs a
    // clock on it. The installed clock reads `now` on each call, so the assignments in check() are
    // what dm sees.
    QDateTime now = [this] {
        dm.setClock([this] { return now; });
        return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
    }();

    /// `veritam --verify` on the folder.
    ProgramRun verify() {
        return runProgram({QStringLiteral("--verify"), QStringLiteral("--files"), path()});
    }
    QString snapshot(int nth) {
        // The folder path is joined directly with the file name stored in the nth change row,
        // counting from 0 in ID order.
        return path() + scalar(QStringLiteral("SELECT filename FROM zmeny_parcel ORDER BY ID "
                                              "LIMIT 1 OFFSET %1")
                                   .arg(nth))
                            .toString();
    }
};

} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void everyCheckIsChained();
    void whatWasAlteredIsNamed_data();
    void whatWasAlteredIsNamed();
    void aDeletedRecordIsSaidNotRewritten();
    void anEarlierVersionsFolderOpensTheChain();
};

void TestJournal::everyCheckIsChained() {
    CheckedFolder f;
    // Six checks give six journal entries: four for the parcel and two for the unit.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM denik")).toInt(), 6);
    QCOMPARE(f.scalar(QStringLiteral("SELECT group_concat(vysledek, '|') FROM denik")).toString(),
             QStringLiteral("první stav|beze změny|změna|nezdařilo se|první stav|změna"));
    // Compact: hashes as bytes.
    QCOMPARE(f.scalar(QStringLiteral("SELECT MAX(length(otisk)) FROM denik")).toInt(), 32);
    // This is the total size of the largest entry. ifnull keeps the sum from turning NULL where
    // the snapshot or previous-entry column is empty.
    const int largest =
        f.scalar(QStringLiteral("SELECT MAX(length(cas) + length(popis) + length(zdroj) + "
                                "length(vysledek) + length(hodnoty) + ifnull(length(snimek), 0) + "
                                "ifnull(length(predchozi), 0) + length(otisk)) FROM denik"))
            .toInt();
    QVERIFY2(largest < 512, qPrintable(QString::number(largest))); // a few hundred bytes
    const auto verified = f.verify();
    QCOMPARE(verified.exitCode, 0);
    // The report starts with the entry count and ends with the line saying everything agrees with
    // the journal.
    QVERIFY2(
        verified.lines.join(u'\n').startsWith(QStringLiteral("Záznamů v deníku kontrol: 6, od ")) &&
            verified.lines.last() == QStringLiteral("Vše souhlasí s deníkem."),
        qPrintable(verified.lines.join(u'\n')));
}

void TestJournal::whatWasAlteredIsNamed_data() {
    // Each row pairs an alteration with a text that must appear in the verification report.
    QTest::addColumn<QString>("alteration"); // SQL, or a file's fate
    QTest::addColumn<QString>("named");
    // "byte" flips a bit in the second parcel snapshot, "remove" deletes the first one, and every
    // other row is SQL.
    QTest::newRow("one byte of a snapshot") << "byte"
                                            << "snímek historie/parcely/parcela-id-1/";
    QTest::newRow("a snapshot removed") << "remove"
                                        << "chybí";
    QTest::newRow("a change row's date")
        << "UPDATE zmeny_parcel SET datum = '2026-01-01 00:00:00' WHERE ID = 2"
        << "řádek změny č. 2 byl změněn";
    QTest::newRow("a change row's file")
        << "UPDATE zmeny_parcel SET filename = 'historie/jine.html' WHERE ID = 2"
        << "řádek změny č. 2 byl změněn";
    QTest::newRow("a stored fingerprint")
        << "UPDATE parcely SET hash_vlastnici = 'X' WHERE ID = 1"
        << "Záznam parcely č. 1: uložená hodnota hash_vlastnici neodpovídá deníku.";
    QTest::newRow("an entry edited") << "UPDATE denik SET vysledek = 'beze změny' WHERE ID = 3"
                                     << "Záznam deníku č. 3";
    // Removing entry 2 is named at entry 3, the first whose link to its predecessor no longer
    // holds.
    QTest::newRow("an entry removed") << "DELETE FROM denik WHERE ID = 2"
                                      << "Záznam deníku č. 3";
    // The ID -1 serves as a free slot, so no two rows share an ID while 2 and 3 trade places.
    QTest::newRow("two entries swapped")
        << "UPDATE denik SET ID = -1 WHERE ID = 2; UPDATE denik SET ID = 2 WHERE ID = 3; "
           "UPDATE denik SET ID = 3 WHERE ID = -1"
        << "nenavazuje na předchozí záznam";
}

void TestJournal::whatWasAlteredIsNamed() {
    QFETCH(QString, alteration);
    QFETCH(QString, named);
    CheckedFolder f;
    if (alteration == QLatin1String("byte")) {
        QFile file(f.snapshot(1));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // XOR with 1 changes the middle byte but not the size, so writing the bytes back from
        // offset 0 replaces the whole file.
        bytes[bytes.size() / 2] = bytes[bytes.size() / 2] ^ 1;
        file.seek(0);
        file.write(bytes);
    } else if (alteration == QLatin1String("remove")) {
        QVERIFY(QFile::remove(f.snapshot(0)));
    } else {
        // The swap row holds three statements separated by "; ", and they run one after another.
        for (const QString& statement : alteration.split(QStringLiteral("; ")))
            f.exec(statement);
    }
    const auto verified = f.verify();
    // Exit code 1 means the verification found something that does not match the journal.
    QCOMPARE(verified.exitCode, 1);
    QVERIFY2(verified.lines.join(u'\n').contains(named), qPrintable(verified.lines.join(u'\n')));
}

void TestJournal::aDeletedRecordIsSaidNotRewritten() {
    CheckedFolder f;
    Dataset& parcels = f.dm.Parcely_Query;
    f.refresh(parcels);
    QVERIFY(parcels.locate(QStringLiteral("ID"), 1));
    try {
        // A SilentAbort is caught and ignored, and the row counts below confirm the deletion took
        // place.
        parcels.deleteRecord(); // the record's rules delete its changes and snapshots too
    } catch (const SilentAbort&) {
    }
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely")).toInt(), 0);
    // The deletion adds a seventh entry instead of removing the record's earlier ones, which is
    // why the verification after it still succeeds.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM denik")).toInt(), 7);
    QCOMPARE(f.scalar(QStringLiteral("SELECT vysledek FROM denik WHERE ID = 7")).toString(),
             QStringLiteral("smazán záznam"));
    const auto verified = f.verify();
    QVERIFY2(verified.exitCode == 0, qPrintable(verified.lines.join(u'\n')));
}

void TestJournal::anEarlierVersionsFolderOpensTheChain() {
    CheckedFolder f;
    // The records and change rows stay, and only the journal is emptied.
    f.exec(QStringLiteral("DELETE FROM denik")); // as a version without the journal left it
    // openChain seeds the chain from what is stored, with one entry per earlier change row (four)
    // and one per record (two).
    QCOMPARE(Journal::openChain(f.dm),
             QStringLiteral("Deník kontrol založen: výchozí stav záznamů 2 a dřívějších změn 4."));
    // A second call finds a chain already present, returns an empty string and adds nothing, as
    // the six results checked next show.
    QCOMPARE(Journal::openChain(f.dm), QString()); // once
    QCOMPARE(f.scalar(QStringLiteral("SELECT group_concat(vysledek, '|') FROM denik")).toString(),
             QStringLiteral("dřívější změna|dřívější změna|dřívější změna|dřívější změna|výchozí "
                            "stav|výchozí stav"));
    QCOMPARE(f.verify().exitCode, 0);
    // The seeded entries still cover the snapshot files, so removing one afterwards fails the
    // verification.
    QVERIFY(QFile::remove(f.snapshot(0)));
    QCOMPARE(f.verify().exitCode, 1);
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_Journal.moc"
