// The rules on the record queries' events: their effects on records, queries, files and
// the editor's controls.
#include "TestSupport.h"

#include "store/DatabaseError.h"

#include <QDir>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;
using SearchBox = RecordEditorPort::SearchBox;

namespace {

const qlonglong kBenice = 602582;
const qlonglong kPraha = 554782;
const qlonglong kBechovice = 1520;

// Inserts count parcels straight through SQL, all owned by user 1 with type PKN, numbering kind 2
// and territory 602582 (the value of kBenice), each with cislo_1 = n and nazev "pn"; a count of
// zero or less inserts none. Tests that address rows by ID expect a fresh table to give them IDs 1
// to count. The refresh lets Parcely_Query show the new rows.
void addParcels(StoreFixture& s, int count) {
    for (int n = 1; n <= count; ++n)
        s.exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, druh_cislovani, "
                              "cislo_1, nazev) VALUES (1, 602582, 'PKN', 2, %1, 'p%1')")
                   .arg(n));
    s.refresh(s.dm.Parcely_Query);
}

// Creates the snapshot folder for parcel id under historie/parcely in the fixture folder and puts
// one HTML file in it. Deletion tests then check whether the folder was removed together with its
// contents or kept.
QString makeSnapshotFolder(const StoreFixture& s, int id) {
    const QString folder =
        s.folder.path() + QStringLiteral("historie/parcely/parcela-id-%1").arg(id);
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/2015.03.07,14.05.09.html"), "<html></html>");
    return folder;
}

} // namespace

// Each private slot is one test that QtTest runs in turn on its own StoreFixture. A slot ending in
// _data supplies the rows for the slot of the same name without that suffix.
class TestRecordRules : public QObject {
    Q_OBJECT
private slots:
    void insertFillsDefaults_data();
    void insertFillsDefaults();
    void savingParcelCopiesTerritoryAndRefusesMissingNumber();
    void saveWithoutAPlaceIsRefused_data();
    void saveWithoutAPlaceIsRefused();
    void unitWithBothNumbersMissingShowsOnlyTheFirstMessage();
    void savingBuildingCopiesMunicipalityAndPart();
    void partIsChosenWhereTheMunicipalityHasParts_data();
    void partIsChosenWhereTheMunicipalityHasParts();
    void editPutsLookupsOnTheRecord();
    void cancelClearsFlagAndSearchBox();
    void historyFollowsCurrentRow();
    void deleteRemovesChangeRowsAndSnapshotFolder();
    void deleteWithoutSnapshotFolderSucceedsSilently();
    void failedRecordDeletionKeepsChangeRows();
    void failedChangeRowDeletionRefusesSilently();
    void newUserRowIsNotForLogin();
};

// The kind values are cast to RecordKind. So 0, 1 and 2 must follow the parcel, building and unit
// order that recordQuery and the flag array below also assume.
void TestRecordRules::insertFillsDefaults_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("parcel") << 0;
    QTest::newRow("building") << 1;
    QTest::newRow("unit") << 2;
}

void TestRecordRules::insertFillsDefaults() {
    QFETCH(int, kind);
    StoreFixture s;
    Dataset& q = s.dm.recordQuery(static_cast<RecordKind>(kind));
    q.insert();
    QCOMPARE(q.value(QStringLiteral("user_id")).toInt(), 1);
    QCOMPARE(q.yesNo(QStringLiteral("kontrolovat")), true);
    // The flags are listed in kind order, so only the flag for the inserted kind may be set. For
    // example, kind 1 expects {false, true, false}.
    const bool flags[] = {s.dm.Rules.NewParcelInserted, s.dm.Rules.NewBuildingInserted,
                          s.dm.Rules.NewUnitInserted};
    for (int k = 0; k < 3; ++k)
        QCOMPARE(flags[k], k == kind);
    // Only parcels get the type, origin and numbering defaults and a disabled origin group.
    // Buildings and units both start with typ_stavby 1.
    if (kind == 0) {
        QCOMPARE(q.text(QStringLiteral("typ_parcely")), QStringLiteral("PKN"));
        QCOMPARE(q.integer(QStringLiteral("puvod_parcely")), 4);
        QCOMPARE(q.integer(QStringLiteral("druh_cislovani")), 2);
        QVERIFY(!s.editor.originGroupEnabled);
    } else {
        QCOMPARE(q.integer(QStringLiteral("typ_stavby")), 1);
    }
    // A row in insert state has no changes yet.
    Dataset& history = s.dm.historyQuery(static_cast<RecordKind>(kind));
    // The history query is opened for par_id 0, so it is open but holds no rows.
    QCOMPARE(history.param(QStringLiteral("par_id")).toInt(), 0);
    QVERIFY(history.isOpen());
    QCOMPARE(history.recordCount(), 0);
}

void TestRecordRules::savingParcelCopiesTerritoryAndRefusesMissingNumber() {
    StoreFixture s;
    // The territory chosen in the lookup before inserting is what the parcel receives in uzemi.
    QVERIFY(s.dm.KatastralniUzemi_Query.locate(QStringLiteral("ku_kod"), kBenice));
    Dataset& q = s.dm.Parcely_Query;
    q.insert();
    q.setValue(QStringLiteral("nazev"), QStringLiteral("zahrada"));
    // The post is refused because cislo_1 is empty. SilentAbort means the rules showed the message
    // themselves. The row stays in Insert state with the typed name kept, uzemi already holds the
    // territory code, and the status text stays in place.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, q.post());
    QCOMPARE(s.messages.messages, QStringList{QStringLiteral("Chybí vyplnit číslo parcely.")});
    QCOMPARE(s.editor.statusText, QStringLiteral("Ukládám záznam"));
    QCOMPARE(q.state(), Dataset::State::Insert);
    QCOMPARE(q.value(QStringLiteral("uzemi")).toLongLong(), kBenice);
    QCOMPARE(q.text(QStringLiteral("nazev")), QStringLiteral("zahrada"));

    // Once the number is filled, the same row saves. The status text is cleared, as is the
    // territory search box, and the stored row carries the territory.
    q.setValue(QStringLiteral("cislo_1"), 15);
    q.post();
    QCOMPARE(s.editor.statusText, QString());
    QVERIFY(s.editor.cleared.contains(static_cast<int>(SearchBox::KU_Hledat_1_Edit)));
    QCOMPARE(s.scalar(QStringLiteral("SELECT uzemi FROM parcely WHERE cislo_1 = 15")).toLongLong(),
             kBenice);
    // The editor, not the rules, handles the flag after its save.
    QVERIFY(s.dm.Rules.NewParcelInserted);
}

void TestRecordRules::saveWithoutAPlaceIsRefused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("message");
    // Each row names the lookup to empty and the single message the refusal must show.
    QTest::newRow("parcel, no territory matches")
        << int(RecordKind::Parcel) << "KatastralniUzemi_Query"
        << "Vyberte katastrální území.";
    QTest::newRow("building, no municipality matches") << int(RecordKind::Building) << "Obce_Query"
                                                       << "Vyberte obec.";
    QTest::newRow("unit, no municipality matches") << int(RecordKind::Unit) << "Obce_Query"
                                                   << "Vyberte obec.";
}

void TestRecordRules::saveWithoutAPlaceIsRefused() {
    QFETCH(int, kind);
    QFETCH(QString, lookup);
    QFETCH(QString, message);
    StoreFixture s;
    Dataset& list =
        lookup == QLatin1String("Obce_Query") ? s.dm.Obce_Query : s.dm.KatastralniUzemi_Query;
    // The filter is meant to match no name, so the lookup has no current row and no code to copy.
    list.setParam(QStringLiteral("par_nazev"), QStringLiteral("%qqq%"));
    s.refresh(list);
    Dataset& q = s.dm.recordQuery(static_cast<RecordKind>(kind));
    q.insert();
    // Whichever number fields the kind has are filled with 3, so the missing place is the only
    // reason left to refuse.
    for (const char* number : {"cislo_1", "cislo_stavby", "cislo_jednotky"})
        if (q.hasField(QString::fromLatin1(number)))
            q.setValue(QString::fromLatin1(number), 3);
    // Stored with an empty code, the record would show in no list and fail every check.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, q.post());
    QCOMPARE(s.messages.messages, QStringList{message});
    QVERIFY(q.isEditing());
    // The table counted is the kind's recordTable from kindTable. Zero means the refusal stored
    // nothing.
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                      kindTable(static_cast<RecordKind>(kind)).recordTable)
                 .toInt(),
             0);
}

// The unit checks stop at the first gap. With both numbers empty, only the building-number message
// appears. After cislo_stavby is set, a second post adds the unit-number message, and the table
// stays empty throughout.
void TestRecordRules::unitWithBothNumbersMissingShowsOnlyTheFirstMessage() {
    StoreFixture s;
    Dataset& q = s.dm.Jednotky_Query;
    q.insert();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, q.post());
    QCOMPARE(s.messages.messages, QStringList{QStringLiteral("Chybí vyplnit číslo stavby.")});
    q.setValue(QStringLiteral("cislo_stavby"), 12);
    QVERIFY_THROWS_EXCEPTION(SilentAbort, q.post());
    QCOMPARE(s.messages.messages.last(), QStringLiteral("Chybí vyplnit číslo jednotky."));
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM jednotky")).toInt(), 0);
}

void TestRecordRules::savingBuildingCopiesMunicipalityAndPart() {
    StoreFixture s;
    // Positions both lookups before the insert. The post copies the municipality into obec and the
    // part into cast_obce and clears the municipality search box.
    QVERIFY(s.dm.Obce_Query.locate(QStringLiteral("obec_kod"), kPraha));
    QVERIFY(s.dm.CastiObce_Query.locate(QStringLiteral("kod"), kBechovice));
    Dataset& q = s.dm.Stavby_Query;
    q.insert();
    q.setValue(QStringLiteral("cislo_stavby"), 44);
    q.post();
    QVERIFY(s.editor.cleared.contains(static_cast<int>(SearchBox::Obec_Hledat_1_Edit)));
    // Reads the stored row back through the connection. After a refresh, the query also shows it.
    auto row = s.dm.OpenStatement(QStringLiteral("SELECT * FROM stavby"));
    QCOMPARE(row->value(QStringLiteral("obec")).toLongLong(), kPraha);
    QCOMPARE(row->value(QStringLiteral("cast_obce")).toLongLong(), kBechovice);
    s.refresh(q);
    QCOMPARE(q.recordCount(), 1);
}

void TestRecordRules::partIsChosenWhereTheMunicipalityHasParts_data() {
    QTest::addColumn<qlonglong>("municipality");
    QTest::addColumn<QString>("message"); // empty: saved without a part
    QTest::newRow("parts listed, none picked") << kPraha << "Vyberte část obce.";
    // The second row uses a municipality code that the test inserts itself, and for which no part
    // is expected.
    QTest::newRow("a municipality without parts") << 999001LL << "";
}

void TestRecordRules::partIsChosenWhereTheMunicipalityHasParts() {
    QFETCH(qlonglong, municipality);
    QFETCH(QString, message);
    StoreFixture s;
    // Adds the row that, after the refresh, makes 999001 findable in Obce_Query.
    s.exec(QStringLiteral("INSERT INTO kat_uzemi_obce VALUES (999002, 'Samota', 999001, "
                          "'Samota', 'Okres')"));
    s.refresh(s.dm.Obce_Query);
    QVERIFY(s.dm.Obce_Query.locate(QStringLiteral("obec_kod"), municipality));
    // The part list follows the municipality; its first part is nobody's choice.
    QCOMPARE(s.dm.CastiObce_Query.currentRow(), -1);
    Dataset& q = s.dm.Stavby_Query;
    q.insert();
    q.setValue(QStringLiteral("cislo_stavby"), 44);
    // With parts listed but none chosen, the save is refused and the row stays in editing. Without
    // parts, the building is saved with the municipality and a null cast_obce.
    if (!message.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(SilentAbort, q.post());
        QCOMPARE(s.messages.messages, QStringList{message});
        QVERIFY(q.isEditing());
        return;
    }
    q.post();
    QCOMPARE(s.scalar(QStringLiteral("SELECT obec FROM stavby")).toLongLong(), municipality);
    QVERIFY(s.scalar(QStringLiteral("SELECT cast_obce FROM stavby")).isNull());
}

void TestRecordRules::editPutsLookupsOnTheRecord() {
    StoreFixture s;
    s.exec(QStringLiteral("INSERT INTO stavby (user_id, obec, cast_obce, typ_stavby, cislo_stavby) "
                          "VALUES (1, 554782, 1520, 1, 1)"));
    s.refresh(s.dm.Stavby_Query);
    // Editing a stored building moves the municipality and part lookups to its stored codes.
    s.dm.Stavby_Query.edit();
    QCOMPARE(s.dm.Obce_Query.value(QStringLiteral("obec_kod")).toLongLong(), kPraha);
    QCOMPARE(s.dm.CastiObce_Query.value(QStringLiteral("kod")).toLongLong(), kBechovice);
    // Cancels so that Stavby_Query is not left editing while the parcel part runs.
    s.dm.Stavby_Query.cancel();

    // The territory lookup moves to the parcel's territory, wherever it stood.
    addParcels(s, 1);
    s.exec(QStringLiteral("UPDATE parcely SET uzemi = 602582"));
    // Moves the territory lookup to some other code first, so the following check shows that edit
    // really moves it back to kBenice.
    QVERIFY(s.dm.KatastralniUzemi_Query.locate(QStringLiteral("ku_kod"), 730556));
    s.dm.Parcely_Query.edit();
    QCOMPARE(s.dm.KatastralniUzemi_Query.value(QStringLiteral("ku_kod")).toLongLong(), kBenice);
}

void TestRecordRules::cancelClearsFlagAndSearchBox() {
    StoreFixture s;
    s.dm.Jednotky_Query.insert();
    QVERIFY(s.dm.Rules.NewUnitInserted);
    // Cancelling an inserted unit clears its flag and the second municipality search box, and
    // leaves no row behind.
    s.dm.Jednotky_Query.cancel();
    QVERIFY(!s.dm.Rules.NewUnitInserted);
    QCOMPARE(s.editor.cleared.last(), static_cast<int>(SearchBox::Obec_Hledat_2_Edit));
    QCOMPARE(s.dm.Jednotky_Query.recordCount(), 0);
}

void TestRecordRules::historyFollowsCurrentRow() {
    StoreFixture s;
    addParcels(s, 2);
    // Parcel 1 gets changes a (2015) and b (2016), and parcel 2 gets c. The history query shows
    // only the current parcel's changes, newest first.
    for (const char* values : {"1, '2015-01-01 10:00:00', 'a'", "1, '2016-01-01 10:00:00', 'b'",
                               "2, '2015-06-01 10:00:00', 'c'"})
        s.exec(QStringLiteral("INSERT INTO zmeny_parcel (id_parcely, datum, filename) VALUES (") +
               QString::fromLatin1(values) + u')');
    Dataset& q = s.dm.Parcely_Query;
    Dataset& history = s.dm.ZmenyParcel_Query;
    s.refresh(q);
    QCOMPARE(history.recordCount(), 2);
    QCOMPARE(history.text(QStringLiteral("filename")), QStringLiteral("b")); // newest first
    // Row 1 is parcel 2, so the history narrows to its single change c.
    q.setCurrentRow(1);
    QCOMPARE(history.recordCount(), 1);
    QCOMPARE(history.text(QStringLiteral("filename")), QStringLiteral("c"));

    // After parcel 2's type becomes PZE and it is made current again, the origin group is enabled.
    // A new parcel keeps the default PKN and has the group disabled.
    s.exec(QStringLiteral("UPDATE parcely SET typ_parcely = 'PZE' WHERE ID = 2"));
    s.refresh(q);
    q.setCurrentRow(1);
    QVERIFY(s.editor.originGroupEnabled);
}

void TestRecordRules::deleteRemovesChangeRowsAndSnapshotFolder() {
    StoreFixture s;
    addParcels(s, 7);
    // Parcel 7 gets two change rows and parcel 3 gets one, and both get snapshot folders. Deleting
    // 7 must remove only what belongs to 7.
    for (int id : {7, 7, 3})
        s.dm.InsertChange(QStringLiteral("zmeny_parcel"), QStringLiteral("id_parcely"),
                          QString::number(id), QDateTime::currentDateTime(), QStringLiteral("f"));
    const QString folder7 = makeSnapshotFolder(s, 7);
    const QString folder3 = makeSnapshotFolder(s, 3);
    Dataset& q = s.dm.Parcely_Query;
    QVERIFY(q.locate(QStringLiteral("ID"), 7));
    // Even a successful deletion ends in SilentAbort and shows no message. Afterwards the record,
    // its change rows and its folder are gone, parcel 3's change row and folder remain, and the
    // query is left with six rows positioned on the first.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, q.deleteRecord());
    QVERIFY(s.messages.messages.isEmpty());
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely WHERE ID = 7")).toInt(), 0);
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel WHERE id_parcely = 7")).toInt(),
        0);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 1);
    QVERIFY(!QFileInfo::exists(folder7));
    QVERIFY(QFileInfo::exists(folder3));
    QCOMPARE(q.recordCount(), 6);
    QCOMPARE(q.currentRow(), 0);
}

void TestRecordRules::deleteWithoutSnapshotFolderSucceedsSilently() {
    StoreFixture s;
    s.exec(
        QStringLiteral("INSERT INTO jednotky (user_id, obec, cast_obce, typ_stavby, cislo_stavby, "
                       "cislo_jednotky) VALUES (1, 554782, 1520, 1, 1, 1)"));
    s.refresh(s.dm.Jednotky_Query);
    // A unit with no snapshot folder still deletes, ending in SilentAbort with no message.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, s.dm.Jednotky_Query.deleteRecord());
    QVERIFY(s.messages.messages.isEmpty());
    QCOMPARE(s.dm.Jednotky_Query.recordCount(), 0);
}

void TestRecordRules::failedRecordDeletionKeepsChangeRows() {
    StoreFixture s;
    addParcels(s, 1);
    s.dm.InsertChange(QStringLiteral("zmeny_parcel"), QStringLiteral("id_parcely"),
                      QStringLiteral("1"), QDateTime::currentDateTime(), QStringLiteral("f"));
    const QString folder = makeSnapshotFolder(s, 1);
    // The trigger makes deleting any parcel fail with "locked". The DatabaseError then reaches the
    // caller carrying the trigger's message.
    s.dm.ADOConnection.exec(QStringLiteral(
        "CREATE TRIGGER keep BEFORE DELETE ON parcely BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    try {
        s.dm.Parcely_Query.deleteRecord();
        QFAIL("the deletion went through");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.message(), QStringLiteral("locked"));
    }
    // After the failed deletion, the change row, the record and the snapshot folder all remain.
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 1);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely")).toInt(), 1);
    QVERIFY(QFileInfo::exists(folder));
}

void TestRecordRules::failedChangeRowDeletionRefusesSilently() {
    StoreFixture s;
    addParcels(s, 1);
    // This trigger blocks only deletions from zmeny_parcel, so the change row inserted next still
    // goes in.
    s.dm.ADOConnection.exec(QStringLiteral(
        "CREATE TRIGGER keep BEFORE DELETE ON zmeny_parcel BEGIN SELECT RAISE(ABORT, 'no'); END"));
    s.dm.InsertChange(QStringLiteral("zmeny_parcel"), QStringLiteral("id_parcely"),
                      QStringLiteral("1"), QDateTime::currentDateTime(), QStringLiteral("f"));
    // When the change rows cannot be removed, the deletion is refused with SilentAbort. No message
    // or error is shown, and the parcel stays both in the table and in the query.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, s.dm.Parcely_Query.deleteRecord());
    QVERIFY(s.messages.messages.isEmpty());
    QVERIFY(s.messages.errors.isEmpty());
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely")).toInt(), 1);
    QCOMPARE(s.dm.Parcely_Query.recordCount(), 1);
}

void TestRecordRules::newUserRowIsNotForLogin() {
    StoreFixture s;
    s.dm.User_Query.insert();
    // A newly inserted user row starts with prihlasovat set to false.
    QCOMPARE(s.dm.User_Query.value(QStringLiteral("prihlasovat")), QVariant(false));
}

QTEST_MAIN(TestRecordRules)
#include "tst_RecordRules.moc"
