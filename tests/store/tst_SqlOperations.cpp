// The shared SQL operations of the data module against a real database.
#include "TestSupport.h"

#include "store/DatabaseError.h"
#include "store/Schema.h"
#include "store/SqliteConnection.h"

#include <QtTest>

using namespace veritam;
using namespace veritam::test;

// QtTest runs each private slot as one test, and a slot with a _data twin runs once for each row
// that twin adds.
class TestSqlOperations : public QObject {
    Q_OBJECT
private slots:
    void dateToSql_data();
    void dateToSql();
    void maxIdOfEmptyAndFilledTable();
    void updateFieldWithUnquotedTextFailsAndWritesNothing();
    void insertChangeStoresQuotedNameUnchanged();
    void refreshGoesToFirstRow();
    void refreshReportsFailureInThreeLinesAndRetries();
    void secondInstanceWritesWhileFirstIsOpen();
    void missingDatabaseFileIsNotCreatedByOpening();
    void olderDatabaseGetsTheNewColumnsAndKeepsEveryRow();
    void hostileTextRoundTrips();
    void lockedDatabaseFailsTheSaveAndKeepsTheEdit();
};

// Each row pairs a time with the literal DateToSql must give: the value between hashes, date parts
// joined by dashes, time parts by dots, every field zero-padded, and milliseconds cut off rather
// than rounded, so 23:59:59.999 stays on the same day.
void TestSqlOperations::dateToSql_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << QDateTime(QDate(2015, 3, 7), QTime(14, 5, 9))
                           << "#2015-03-07 14.05.09#";
    QTest::newRow("milliseconds dropped, day kept")
        << QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59, 999)) << "#2015-12-31 23.59.59#";
    // A three-digit year must still come out as four digits, padded with a leading zero.
    QTest::newRow("year below 1000")
        << QDateTime(QDate(999, 1, 2), QTime(3, 4, 5)) << "#0999-01-02 03.04.05#";
    QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0))
                              << "#2026-01-01 00.00.00#";
}

void TestSqlOperations::dateToSql() {
    QFETCH(QDateTime, time);
    QFETCH(QString, literal);
    QCOMPARE(TDM1::DateToSql(time), literal);
}

void TestSqlOperations::maxIdOfEmptyAndFilledTable() {
    StoreFixture s(false);
    // A table with no rows gives an empty string, not "0".
    QCOMPARE(s.dm.GetMaxId(QStringLiteral("parcely"), QStringLiteral("ID")), QString());
    // Three inserts take IDs 1, 2 and 3; deleting 3 leaves 1 and 2, and the next insert gets 4,
    // which GetMaxId must report as the highest existing ID.
    for (int i = 0; i < 3; ++i)
        s.exec(QStringLiteral("INSERT INTO parcely (user_id, cislo_1) VALUES (1, 1)"));
    s.exec(QStringLiteral("DELETE FROM parcely WHERE ID = 3"));
    s.exec(QStringLiteral("INSERT INTO parcely (user_id, cislo_1) VALUES (1, 1)"));
    // Auto-numbers only grow: a deleted number is never given again.
    QCOMPARE(s.dm.GetMaxId(QStringLiteral("parcely"), QStringLiteral("ID")), QStringLiteral("4"));
}

// UpdateField takes the value as an SQL literal already made: unquoted text with an apostrophe, or
// a column that does not exist, throws SqlError.
void TestSqlOperations::updateFieldWithUnquotedTextFailsAndWritesNothing() {
    StoreFixture s(false);
    s.exec(
        QStringLiteral("INSERT INTO parcely (user_id, cislo_1, hash_vymera) VALUES (1, 1, 'old')"));
    QVERIFY_THROWS_EXCEPTION(SqlError, s.dm.UpdateField(1, QStringLiteral("parcely"),
                                                        QStringLiteral("hash_vymera"),
                                                        QStringLiteral("12 m2 O'Brien")));
    QVERIFY_THROWS_EXCEPTION(SqlError, s.dm.UpdateField(1, QStringLiteral("parcely"),
                                                        QStringLiteral("no_such_column"),
                                                        QStringLiteral("1")));
    // Neither failed call may have changed the stored value.
    QCOMPARE(s.scalar(QStringLiteral("SELECT hash_vymera FROM parcely")).toString(),
             QStringLiteral("old"));
    // Made into a literal by QuotedLiteral, the same text with its apostrophe is stored exactly.
    s.dm.UpdateField(1, QStringLiteral("parcely"), QStringLiteral("hash_vymera"),
                     TDM1::QuotedLiteral(QStringLiteral("12 m2 O'Brien")));
    QCOMPARE(s.scalar(QStringLiteral("SELECT hash_vymera FROM parcely")).toString(),
             QStringLiteral("12 m2 O'Brien"));
}

// InsertChange must store a file name with apostrophes as given, the id as a number, and the time
// without its 500 milliseconds.
void TestSqlOperations::insertChangeStoresQuotedNameUnchanged() {
    StoreFixture s(false);
    const QString name = QStringLiteral("historie/parcely/parcela-id-7/O'Neil's.html");
    const QDateTime when(QDate(2015, 3, 7), QTime(14, 5, 9, 500));
    s.dm.InsertChange(QStringLiteral("zmeny_parcel"), QStringLiteral("id_parcely"),
                      QStringLiteral("7"), when, name);
    auto q = s.dm.OpenStatement(QStringLiteral("SELECT * FROM zmeny_parcel"));
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->text(QStringLiteral("filename")), name);
    QCOMPARE(q->integer(QStringLiteral("id_parcely")), 7);
    QCOMPARE(q->value(QStringLiteral("datum")).toDateTime(),
             QDateTime(QDate(2015, 3, 7), QTime(14, 5, 9)));
}

// A refresh must leave the dataset on its first row, even when another row was current before it.
void TestSqlOperations::refreshGoesToFirstRow() {
    StoreFixture s;
    for (int n = 1; n <= 3; ++n)
        s.exec(
            QStringLiteral("INSERT INTO parcely (user_id, uzemi, druh_cislovani, cislo_1, nazev) "
                           "VALUES (1, 602582, 2, %1, 'p%1')")
                .arg(n));
    s.refresh(s.dm.Parcely_Query);
    // Row 2 is the last of the three rows, so the second refresh has to move back.
    s.dm.Parcely_Query.setCurrentRow(2);
    s.refresh(s.dm.Parcely_Query);
    QCOMPARE(s.dm.Parcely_Query.currentRow(), 0);
    // The first row is the one inserted first.
    QCOMPARE(s.dm.Parcely_Query.text(QStringLiteral("nazev")), QStringLiteral("p1"));
}

// With the table renamed away the query fails: Obnovit_Query must report one message of three
// lines split by CRLF (a notice, the exception's class, its message) and leave the dataset closed.
// Once the table is back, a second call must open it and add no message.
void TestSqlOperations::refreshReportsFailureInThreeLinesAndRetries() {
    StoreFixture s(false);
    s.exec(QStringLiteral("ALTER TABLE zmeny_parcel RENAME TO stranou"));
    Dataset& q = s.dm.ZmenyParcel_Query;
    s.dm.Obnovit_Query(q);
    QCOMPARE(s.messages.messages.size(), 1);
    QCOMPARE(s.messages.messages[0],
             QStringLiteral("Došlo k chybě. \r\nException class name = SqlError\r\n"
                            "Exception message = no such table: zmeny_parcel"));
    QVERIFY(!q.isOpen());

    // The table gets its own name back, so the retry can succeed; the count staying at one shows
    // no second message was added.
    s.exec(QStringLiteral("ALTER TABLE stranou RENAME TO zmeny_parcel"));
    s.dm.Obnovit_Query(q);
    QCOMPARE(s.messages.messages.size(), 1);
    QVERIFY(q.isOpen());
}

// A second connection to the same file writes while the data module's connection is open, and each
// side must see the other's rows.
void TestSqlOperations::secondInstanceWritesWhileFirstIsOpen() {
    StoreFixture s(false);
    SqliteConnection second;
    second.open(s.folder.path() + Schema::databaseFileName());
    second.exec(QStringLiteral("INSERT INTO zmeny_staveb (id_stavby, filename) VALUES (3, 'b')"));
    // With par_id 3 the refreshed dataset must find the row the second connection wrote.
    s.dm.ZmenyStaveb_Query.setParam(QStringLiteral("par_id"), 3);
    s.refresh(s.dm.ZmenyStaveb_Query);
    QCOMPARE(s.dm.ZmenyStaveb_Query.recordCount(), 1);
    // A row written through the data module's side is then counted by the second connection: 'b'
    // and 'c' make two.
    s.exec(QStringLiteral("INSERT INTO zmeny_staveb (id_stavby, filename) VALUES (3, 'c')"));
    SqliteStatement count(second, QStringLiteral("SELECT COUNT(*) FROM zmeny_staveb"));
    QVERIFY(count.step());
    QCOMPARE(count.value(0).toInt(), 2);
}

// DataModuleCreate must throw DatabaseError when the database file is missing, and it must not
// leave a new empty file behind; an empty folder path throws too.
void TestSqlOperations::missingDatabaseFileIsNotCreatedByOpening() {
    TempDataFolder folder;
    RecordingMessages messages;
    RecordingEditor editor;
    TDM1 dm(messages, editor);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, dm.DataModuleCreate(folder.path()));
    QVERIFY(!QFileInfo::exists(folder.path() + Schema::databaseFileName()));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, dm.DataModuleCreate(QString()));
}

// A database at user_version 1, lacking three columns in three tables, is opened twice. The first
// opening must add the columns and raise the version to Schema::kVersion while keeping the row and
// its values; the second must change nothing.
void TestSqlOperations::olderDatabaseGetsTheNewColumnsAndKeepsEveryRow() {
    TempDataFolder folder;
    const QString path = folder.path() + Schema::databaseFileName();
    folder.createDatabase();
    {
        // As the first version left it: no proceedings, no authority's id.
        SqliteConnection old;
        old.open(path);
        // Three columns dropped from each of three tables: nine drops in all.
        for (const char* table : {"parcely", "stavby", "jednotky"})
            for (const char* column : {"iskn_id", "hash_prevod", "zmena_prevod"})
                old.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                             .arg(QLatin1String(table), QLatin1String(column)));
        old.exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, cislo_1, nazev, "
                                "hash_vlastnici, hash_ochrana, zmena_jine) VALUES (1, 602582, 7, "
                                "'Louka', 'ABC', 'STARA', 1)"));
        // Version 1 is what the upgrade on opening must find to know the file is of the old form.
        old.exec(QStringLiteral("PRAGMA user_version = 1"));
    }
    for (int opening = 0; opening < 2; ++opening) { // the second finds nothing to do
        OpenedStore s(folder.path());
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely")).toInt(), 1);
        QCOMPARE(s.scalar(QStringLiteral("SELECT hash_vlastnici FROM parcely")).toString(),
                 QStringLiteral("ABC"));
        QCOMPARE(s.scalar(QStringLiteral("SELECT zmena_jine FROM parcely")).toInt(), 1);
        QVERIFY(s.scalar(QStringLiteral("SELECT hash_prevod FROM parcely")).isNull());
        QCOMPARE(s.scalar(QStringLiteral("SELECT zmena_prevod FROM parcely")).toInt(), 0);
        QVERIFY(s.scalar(QStringLiteral("SELECT iskn_id FROM jednotky")).isNull());
        QCOMPARE(s.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersion);
        QVERIFY(s.messages.errors.isEmpty());
        // The protection's old form is cleared once, to be read anew by the next check.
        QCOMPARE(s.scalar(QStringLiteral("SELECT hash_ochrana FROM parcely")).toString(),
                 opening == 0 ? QString() : QStringLiteral("NOVA"));
        // Writing 'NOVA' now lets the second opening show whether hash_ochrana is cleared again;
        // the check above expects it to survive.
        s.exec(QStringLiteral("UPDATE parcely SET hash_ochrana = 'NOVA'"));
    }
}

// Text holding quotes, a statement separator, a comment mark, a date literal's hashes and other
// SQL signs must come back unchanged through post() and through UpdateField with QuotedLiteral. As
// a filter parameter it must match nothing.
void TestSqlOperations::hostileTextRoundTrips() {
    StoreFixture s;
    const QString hostile =
        QStringLiteral("O'Brien\"; DROP TABLE parcely; -- #2015-01-01# + 'x' &");
    Dataset& q = s.dm.Parcely_Query;
    QVERIFY(s.dm.KatastralniUzemi_Query.locate(QStringLiteral("ku_kod"), 602582));
    q.insert();
    q.setValue(QStringLiteral("cislo_1"), 1);
    q.setValue(QStringLiteral("nazev"), hostile);
    q.post();
    // The new parcel is the table's only row, so the highest ID is its ID.
    const int id = s.dm.GetMaxId(QStringLiteral("parcely"), QStringLiteral("ID")).toInt();
    s.dm.UpdateField(id, QStringLiteral("parcely"), QStringLiteral("hash_vymera"),
                     TDM1::QuotedLiteral(hostile));
    s.refresh(q);
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text(QStringLiteral("nazev")), hostile);
    QCOMPARE(q.text(QStringLiteral("hash_vymera")), hostile);
    // Given as par_nazev, the same text must find no area.
    s.dm.KatastralniUzemi_Query.setParam(QStringLiteral("par_nazev"), hostile);
    s.refresh(s.dm.KatastralniUzemi_Query);
    QCOMPARE(s.dm.KatastralniUzemi_Query.recordCount(), 0);
}

void TestSqlOperations::lockedDatabaseFailsTheSaveAndKeepsTheEdit() {
    // Another instance holds the write lock longer than the busy timeout.
    StoreFixture s;
    // With only 100 ms of waiting, the save gives up soon while the other connection holds BEGIN
    // EXCLUSIVE.
    s.dm.ADOConnection.setBusyTimeout(std::chrono::milliseconds(100));
    SqliteConnection other;
    other.open(s.folder.path() + Schema::databaseFileName());
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    QVERIFY(s.dm.Obce_Query.locate(QStringLiteral("obec_kod"), 554782));
    QVERIFY(s.dm.CastiObce_Query.locate(QStringLiteral("kod"), 1520));
    Dataset& q = s.dm.Stavby_Query;
    q.insert();
    q.setValue(QStringLiteral("cislo_stavby"), 8);
    q.setValue(QStringLiteral("nazev"), QStringLiteral("chata"));
    // post() must throw SqlError with SQLite's "database is locked"; if it returns instead, QFAIL
    // ends the test.
    try {
        q.post();
        QFAIL("saved into a locked database");
    } catch (const SqlError& e) {
        QCOMPARE(e.message(), QStringLiteral("database is locked"));
    }
    // After the failure the dataset is still in Insert with the typed name, so the same post() can
    // be tried again.
    QCOMPARE(q.state(), Dataset::State::Insert);
    QCOMPARE(q.text(QStringLiteral("nazev")), QStringLiteral("chata"));
    // ROLLBACK frees the lock, and the same pending insert is then stored.
    other.exec(QStringLiteral("ROLLBACK"));
    q.post();
    QCOMPARE(s.scalar(QStringLiteral("SELECT nazev FROM stavby")).toString(),
             QStringLiteral("chata"));
}

QTEST_MAIN(TestSqlOperations)
#include "tst_SqlOperations.moc"
