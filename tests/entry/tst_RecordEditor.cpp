// The record editor as the user drives it, on a real database and a real data folder. Its
// lookups go to a session of fixture pages; the one path through the real browser, to a
// saved record's first values and a full run after it, goes to the portal simulator.
#include "ApiSimulator.h"
#include "FixtureSession.h"
#include "PortalSimulator.h"
#include "QuestionAnswer.h"
#include "RecordingRunWindow.h"
#include "TestSupport.h"

#include "analysis/HistoryLog.h"
#include "check/FullCheckRun.h"
#include "entry/RecordGrid.h"
#include "entry/TInsert_Form.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiSettings.h"
#include "portal/BrowserSession.h"
#include "portal/PortalCredentials.h"
#include "portal/TBrowser_Form.h"
#include "store/RecordKind.h"
#include "store/SectionTable.h"
#include "store/TDM1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// Builds the one world that both the portal simulator and the API simulator serve: one territory,
// one municipality with one part, and four objects. The tests' expected values trace back here:
// parcel 345 in territory 602582 has area "1254", and unit 14 in building 1200 has share
// "6543/120000". These are the values the baseline tests read back from hash_vymera and
// hash_podil.
QJsonObject world() {
    // A raw string literal keeps the Czech names and the JSON quotes exactly as written, so no
    // escaping stands between this text and what the simulators serve.
    return QJsonDocument::fromJson(R"({
      "loginStep": true,
      "territories": [{"code": 602582, "name": "Benice"}],
      "municipalities": [{"code": 554782, "name": "Praha", "parts": [{"code": 1520, "name": "Běchovice"}]}],
      "objects": [
        {"kind": "parcel", "territory": 602582, "numbering": 2, "number": "345", "area": "1254",
         "owners": [["Novák Jan", "1/1"]]},
        {"kind": "parcel", "territory": 602582, "numbering": 2, "number": "346", "area": "80",
         "owners": [["Dvořák Petr", "1/1"]]},
        {"kind": "building", "municipality": 554782, "part": 1520, "buildingType": 1, "building": "45",
         "owners": [["Obec", ""]]},
        {"kind": "unit", "municipality": 554782, "part": 1520, "buildingType": 1, "building": "1200",
         "unit": "14", "share": "6543/120000", "owners": [["Dvořák Tomáš", ""]]}
      ]})")
        .object();
}

/// The checked button's text of a radio group, empty when none is checked.
QString chosen(QGroupBox* group) {
    // findChildren searches every descendant, so buttons nested inside layouts of the group are
    // found too; the first checked one wins.
    for (QAbstractButton* b : group->findChildren<QAbstractButton*>())
        if (b->isChecked())
            return b->text();
    return {};
}

// Compares the whole text after decoding the UTF-8 literal, so labels with Czech marks match; with
// no match the result is nullptr.
QAbstractButton* item(QGroupBox* group, const char* text) {
    for (QAbstractButton* b : group->findChildren<QAbstractButton*>())
        if (b->text() == QString::fromUtf8(text))
            return b;
    return nullptr;
}

} // namespace

// QTest runs the private slots as test functions, calling init before each and cleanup after each,
// so every test starts on a fresh data folder and a fresh editor.
class TestRecordEditor : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests; whatever it builds lives across every test function.
    void initTestCase();
    // Runs before each test function and, for data-driven tests, before each data row.
    void init();
    void cleanup();
    void insertShowsDefaultsAndRefusesIncompleteSaves();
    void narrowingFollowsEveryKeystroke();
    // QTest runs each _data function first and then runs the matching test function once per row
    // added there.
    void searchChoosesOnlyTheRowItNames_data();
    void searchChoosesOnlyTheRowItNames();
    void listsShowTheCurrentRecordsPlaces();
    void unsavedWorkIsGuarded();
    void keyboardAlone();
    void savedRecordsGetTheirBaseline();
    void objectTheportalDoesNotShowKeepsAnEmptyBaseline();
    void throughTheApiAloneTheFirstValuesNeedNoLogin();
    void refusedLoginIsSaidAndTheRecordKept();
    void editedRecordGetsItsOwnBaseline();
    void deletionAsksFirst();
    void listImportedFromTheMenu();
    void captureRefusesANumberThatIsNone();
    void captureTakesOnlyAPageOfItsKind_data();
    void captureTakesOnlyAPageOfItsKind();
    void numbersAsTheUserTypesThem_data();
    void numbersAsTheUserTypesThem();

private:
    TInsert_Form& editor() { return *m_editor; }
    // Converts whatever the second connection's scalar query returns to int. It serves for counts
    // and also for a single stored value, e.g. SELECT cislo_1 FROM parcely yields 346 in
    // keyboardAlone.
    int count(const char* sql) { return m_store->scalar(QString::fromUtf8(sql)).toInt(); }
    // Focus comes first so the keys reach the field as a user's would. Select-all makes the typed
    // text replace the field's content instead of being appended to it.
    void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Built once in initTestCase and never reset, so it outlives every per-test object below.
    std::unique_ptr<PortalSimulator> m_sim;
    // A fresh temporary folder per test; the assignment in init destroys the previous one.
    std::unique_ptr<TempDataFolder> m_folder;
    // The data module and the editor report through this recorder; tests read its messages and
    // errors lists.
    std::unique_ptr<RecordingMessages> m_messages;
    std::unique_ptr<TInsert_Form> m_editor;
    std::unique_ptr<TDM1> m_dm;
    // Only set in the tests that don't use the real browser; in savedRecordsGetTheirBaseline it
    // stays null.
    std::unique_ptr<FixtureSession> m_fixture;
    std::unique_ptr<TBrowser_Form> m_browser;
    std::unique_ptr<BrowserSession> m_browserSession;
    // Non-owning; it points into whichever of the fixture or browser session init created.
    PortalSession* m_session = nullptr;   ///< one of the two
    std::unique_ptr<OpenedStore> m_store; ///< a second connection, for the test's own reads
};

// The simulator stays up through every test function and is never rebuilt, so its world is the
// same for all of them.
void TestRecordEditor::initTestCase() {
    m_sim = std::make_unique<PortalSimulator>(world());
}

// The order matters. The data module takes references to the message recorder and the editor, so
// both must exist before it. The session must be chosen before attach wires the editor to it.
void TestRecordEditor::init() {
    m_folder = std::make_unique<TempDataFolder>();
    m_folder->createDatabaseWithCodeLists();
    // Stores an account in the folder before the data module starts.
    saveAccount(m_folder->path());
    m_messages = std::make_unique<RecordingMessages>();
    m_editor = std::make_unique<TInsert_Form>();
    m_dm = std::make_unique<TDM1>(*m_messages, *m_editor);
    // Creating the data module on the folder opens the database made just above, with its code
    // lists.
    m_dm->DataModuleCreate(m_folder->path());
    // Only the first values through the real browser need it.
    if (qstrcmp(QTest::currentTestFunction(), "savedRecordsGetTheirBaseline") == 0) {
        m_browser = std::make_unique<TBrowser_Form>(*m_messages, m_folder->path());
        m_browserSession = std::make_unique<BrowserSession>(*m_browser, m_folder->path());
        m_session = m_browserSession.get();
    } else {
        m_fixture = std::make_unique<FixtureSession>();
        // Pages are keyed by the number as the record names it. A unit is keyed by building and
        // unit joined with a slash ("1200/14"), matching the unit saved in
        // savedRecordsGetTheirBaseline.
        for (const char* number : {"345", "346", "45", "1200/14"})
            m_fixture->pages[QString::fromLatin1(number)] = {informationPage(QStringLiteral("A"))};
        m_session = m_fixture.get();
    }
    // The editor gets the data module, the session chosen above and the message recorder.
    m_editor->attach({*m_dm, *m_session, *m_messages, {}});
    // Opened on the same folder after the data module, so assertions see what actually reached the
    // database rather than what the editor's datasets hold.
    m_store = std::make_unique<OpenedStore>(m_folder->path());
    m_editor->show();
    // The keyboard and focus tests need a real, exposed window; failing here fails the test before
    // it runs.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

// The editor goes before the session, browser and data module it was attached to, and the raw
// session pointer is cleared before the object it points into is destroyed. The folder and the
// message recorder are replaced by the next init instead.
void TestRecordEditor::cleanup() {
    m_store.reset();
    m_editor.reset();
    m_session = nullptr;
    m_fixture.reset();
    m_browserSession.reset();
    m_browser.reset();
    m_dm.reset();
}

// Walks a new parcel from Insert through two refused saves to Cancel. It checks the defaults
// Insert fills in, that the origin group is enabled only for the ZE type, and that each refusal
// keeps the record in edit.
void TestRecordEditor::insertShowsDefaultsAndRefusesIncompleteSaves() {
    TInsert_Form& e = editor();
    // Before Insert, both the territory search and the parcel number field are read-only.
    QVERIFY(e.KU_Hledat_1_Edit->isReadOnly());
    QVERIFY(e.DBEdit2->isReadOnly());
    e.Parcely_DBNavigator->button(DBNavigator::Insert)->click();
    QCOMPARE(chosen(e.DBRadioGroup4), QStringLiteral("Parcela katastru nemovitostí (KN)"));
    QCOMPARE(chosen(e.DBRadioGroup5), QStringLiteral("Pozemkový katastr"));
    QVERIFY(!e.DBRadioGroup5->isEnabled());
    QCOMPARE(chosen(e.DBRadioGroup1), QStringLiteral("pozemková parcela"));
    QVERIFY(e.DBCheckBox1->isChecked());
    QVERIFY(!e.KU_Hledat_1_Edit->isReadOnly());
    QVERIFY(e.KU_Hledat_1_Edit->hasFocus());

    // The ZE type opens the origin; the KN type closes it again.
    item(e.DBRadioGroup4, "Parcela zjednodušené evidence (ZE)")->click();
    QVERIFY(e.DBRadioGroup5->isEnabled());
    item(e.DBRadioGroup4, "Parcela katastru nemovitostí (KN)")->click();
    QVERIFY(!e.DBRadioGroup5->isEnabled());

    // Neither number nor territory is set yet, and the message is about the number, so the number
    // is checked before the territory.
    e.Parcely_DBNavigator->button(DBNavigator::Post)->click();
    QCOMPARE(m_messages->messages.last(), QStringLiteral("Chybí vyplnit číslo parcely."));
    QVERIFY(m_dm->Parcely_Query.isEditing());
    QVERIFY(!e.DBEdit2->isReadOnly());

    typeInto(e.DBEdit2, QStringLiteral("345"));
    // With nothing matching, no territory row is current, so the save is refused for the territory
    // even though the number is now filled.
    typeInto(e.KU_Hledat_1_Edit, QStringLiteral("qqq")); // matches no territory
    e.Parcely_DBNavigator->button(DBNavigator::Post)->click();
    QCOMPARE(m_messages->messages.last(), QStringLiteral("Vyberte katastrální území."));
    QVERIFY(m_dm->Parcely_Query.isEditing());

    // Cancel leaves edit mode, locks the number field again and empties the search box. Nothing
    // reaches the parcely table.
    e.Parcely_DBNavigator->button(DBNavigator::Cancel)->click();
    QVERIFY(!m_dm->Parcely_Query.isEditing());
    QVERIFY(e.DBEdit2->isReadOnly());
    QCOMPARE(e.KU_Hledat_1_Edit->text(), QString());
    QCOMPARE(count("SELECT COUNT(*) FROM parcely"), 0);
    // The lookup only follows a successful save, so no refused save and no cancel asks the session
    // for anything.
    QVERIFY(m_fixture->looked.isEmpty()); // nothing was looked up
}

// The territory list is narrowed on each key, not on Enter or Tab, and the search ignores case and
// diacritics. "bo" matches names starting "Bo", and "usti" matches "Ústí".
void TestRecordEditor::narrowingFollowsEveryKeystroke() {
    TInsert_Form& e = editor();
    // The unnarrowed count, taken before Insert, is what clearing the search must restore.
    const int all = m_dm->KatastralniUzemi_Query.recordCount();
    e.Parcely_DBNavigator->button(DBNavigator::Insert)->click();
    QTest::keyClicks(e.KU_Hledat_1_Edit, QStringLiteral("bo"));
    // Bohnice, Bohunice, Bosonohy, Božtěšice
    QCOMPARE(m_dm->KatastralniUzemi_Query.recordCount(), 4);
    // An upper-case Ž still narrows "bo" to Božtěšice alone, so case is ignored for the marked
    // letter too.
    e.KU_Hledat_1_Edit->insert(QStringLiteral("Ž")); // keyClicks types ASCII only
    QCOMPARE(m_dm->KatastralniUzemi_Query.recordCount(), 1);
    // The grid follows the dataset row for row.
    QCOMPARE(e.KU1_DBGrid->model()->rowCount(), 1);
    QCOMPARE(m_dm->KatastralniUzemi_Query.text(QStringLiteral("ku_nazev")),
             QStringLiteral("Božtěšice"));
    e.KU_Hledat_1_Edit->clear();
    QCOMPARE(m_dm->KatastralniUzemi_Query.recordCount(), all);

    // Typed without the marks, as on any keyboard; nothing matching is said.
    const auto* nothing = e.findChild<QLabel*>(QStringLiteral("KU_Hledat_1_Edit_Nic"));
    QVERIFY(nothing);
    // "usti" also matches "Hostovice u Ústí nad Labem", so a match may sit anywhere in the name,
    // not just at its start.
    QTest::keyClicks(e.KU_Hledat_1_Edit, QStringLiteral("usti"));
    // Ústí nad Labem, Hostovice u Ústí nad Labem
    QCOMPARE(m_dm->KatastralniUzemi_Query.recordCount(), 2);
    QVERIFY(nothing->isHidden());
    // Adding "x" leaves no row, which is the only case in which the label shows.
    QTest::keyClicks(e.KU_Hledat_1_Edit, QStringLiteral("x"));
    QCOMPARE(m_dm->KatastralniUzemi_Query.recordCount(), 0);
    QVERIFY(!nothing->isHidden());
    QCOMPARE(nothing->text(), QStringLiteral("Nic nenalezeno – zkuste kratší část názvu."));
    e.KU_Hledat_1_Edit->clear();
    QVERIFY(nothing->isHidden());

    // Both pages narrow the one municipality list, and its parts follow it.
    e.Parcely_DBNavigator->button(DBNavigator::Cancel)->click();
    e.showPage(RecordKind::Building);
    e.Stavby_DBNavigator->button(DBNavigator::Insert)->click();
    QTest::keyClicks(e.Obec_Hledat_1_Edit, QStringLiteral("usti nad"));
    QCOMPARE(m_dm->Obce_Query.text(QStringLiteral("obec_nazev")), QStringLiteral("Ústí nad Labem"));
    e.Obec_Hledat_1_Edit->clear();
    QTest::keyClicks(e.Obec_Hledat_1_Edit, QStringLiteral("Praha"));
    QCOMPARE(m_dm->Obce_Query.text(QStringLiteral("obec_nazev")), QStringLiteral("Praha"));
    // The building page's and the unit page's grids show the same narrowed list, so both counts
    // agree.
    QCOMPARE(e.DBGrid5->model()->rowCount(), e.DBGrid2->model()->rowCount());
    QCOMPARE(m_dm->CastiObce_Query.recordCount(), 4); // the fixture's parts of Praha
}

// Each row inserts a record of one kind and types a search into that kind's first place list. It
// gives the name the list must then have as its current row, and the message a save with a number
// then gives, if any.
void TestRecordEditor::searchChoosesOnlyTheRowItNames_data() {
    // The kind travels as int and is cast back to RecordKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("chosen"); // the current row's name; empty: none
    QTest::addColumn<QString>("said");   // when the record is saved with its number
    const int parcel = static_cast<int>(RecordKind::Parcel);
    const int building = static_cast<int>(RecordKind::Building);
    // "Hostovice u Ústí nad Labem" comes first in the list.
    QTest::newRow("the name typed whole, not the first row") << parcel << "Ústí nad Labem"
                                                             << "Ústí nad Labem"
                                                             << "";
    QTest::newRow("the name in small letters") << parcel << "ústí nad labem"
                                               << "Ústí nad Labem"
                                               << "";
    QTest::newRow("the only row left") << parcel << "Božt"
                                       << "Božtěšice"
                                       << "";
    // "bo" leaves four territories, so none becomes current and the save asks for one.
    QTest::newRow("several rows") << parcel << "bo"
                                  << ""
                                  << "Vyberte katastrální území.";
    QTest::newRow("nothing typed") << parcel << ""
                                   << ""
                                   << "Vyberte katastrální území.";
    // The municipality is chosen, but its part never is, so the save asks for the part.
    QTest::newRow("a municipality, its part not picked") << building << "Praha"
                                                         << "Praha"
                                                         << "Vyberte část obce.";
    QTest::newRow("no municipality") << building << "r" // Brno, Praha
                                     << ""
                                     << "Vyberte obec.";
}

// It types the row's search into the right search box and checks which row is current. It then
// enters number 345 and saves, expecting either a clean save or the row's message with nothing
// stored.
void TestRecordEditor::searchChoosesOnlyTheRowItNames() {
    QFETCH(int, kind);
    QFETCH(QString, search);
    QFETCH(QString, chosen);
    QFETCH(QString, said);
    TInsert_Form& e = editor();
    const RecordKind k = static_cast<RecordKind>(kind);
    // The first place column of the kind gives the list dataset (as a pointer to a member of the
    // data module) and the field holding the row's name.
    const PlaceColumn& place = kindTable(k).places.front();
    // The pointer to member picks the list dataset out of the data module, so one test body serves
    // every kind.
    Dataset& list = (*m_dm).*place.list;
    e.showPage(k);
    e.navigator(k)->BtnClick(DBNavigator::Insert);
    QLineEdit* box = k == RecordKind::Parcel ? e.KU_Hledat_1_Edit : e.Obec_Hledat_1_Edit;
    // insert, not keyClicks, because the searches contain Czech letters.
    box->insert(search); // keyClicks types ASCII only
    QCOMPARE(list.currentRow() >= 0 ? list.text(place.nameField) : QString(), chosen);
    // The part-of-municipality list never gains a current row from a search, even when a
    // municipality is chosen.
    QCOMPARE(m_dm->CastiObce_Query.currentRow(), -1);
    // The number field differs by kind: DBEdit2 on the parcel page, DBEdit1 on the building page.
    typeInto(k == RecordKind::Parcel ? e.DBEdit2 : e.DBEdit1, QStringLiteral("345"));
    e.navigator(k)->BtnClick(DBNavigator::Post);
    // An empty message means the save goes through and the record leaves edit mode.
    if (said.isEmpty()) {
        QVERIFY(!m_dm->recordQuery(k).isEditing());
        return;
    }
    // value() on the last index yields an empty string when nothing was said, instead of asserting
    // as last() would.
    QCOMPARE(m_messages->messages.value(m_messages->messages.size() - 1), said);
    QVERIFY(m_dm->recordQuery(k).isEditing());
    QCOMPARE(count("SELECT COUNT(*) FROM parcely") + count("SELECT COUNT(*) FROM stavby"), 0);
}

// The territory list is made to follow the current parcel. It moves when the user moves between
// records, goes back on Cancel, has nothing current on Insert, and shows the saved record's
// territory after Post.
void TestRecordEditor::listsShowTheCurrentRecordsPlaces() {
    m_store->exec(
        QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, druh_cislovani, "
                       "cislo_1, kontrolovat) VALUES (1, 602582, 'PKN', 2, 345, 1), "
                       "(1, 730556, 'PKN', 2, 346, 1)"));
    // The rows were written on the test's own connection, so the editor's dataset is refreshed to
    // see them.
    m_dm->Obnovit_Query(m_dm->Parcely_Query);
    TInsert_Form& e = editor();
    Dataset& territories = m_dm->KatastralniUzemi_Query;
    // Gives 0 when the territory list has no current row.
    const auto shown = [&] {
        return territories.currentRow() >= 0 ? territories.integer(QStringLiteral("ku_kod")) : 0;
    };
    const auto select = [&](int number) {
        QVERIFY(m_dm->Parcely_Query.locate(QStringLiteral("cislo_1"), number));
    };
    // Parcel 346 lies in 730556 and 345 in 602582, so each move must swing the list.
    select(346);
    QCOMPARE(shown(), 730556);
    select(345);
    QCOMPARE(shown(), 602582);

    // A change of territory thrown away: the list is back on the record's.
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Edit);
    // Typing "Bohnice" during Edit narrows the list to code 730556. The dataset follows the
    // search, not the record.
    e.KU_Hledat_1_Edit->insert(QStringLiteral("Bohnice"));
    QCOMPARE(shown(), 730556);
    // Cancel puts the list back on the record's own territory and empties the search.
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Cancel);
    QCOMPARE(shown(), 602582);
    QCOMPARE(e.KU_Hledat_1_Edit->text(), QString());

    // A new record has no territory until the user picks one.
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Insert);
    QCOMPARE(shown(), 0);
    QCOMPARE(e.KU1_DBGrid->selectionModel()->selectedRows().size(), 0);
    e.KU_Hledat_1_Edit->insert(QStringLiteral("Braník"));
    typeInto(e.DBEdit2, QStringLiteral("7"));
    // After the save, the record with number 7 stays current and the list shows 727873, the code
    // the test expects for Braník. The grid's current row matches the dataset's.
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Post);
    // The saved record stays current, its territory shown.
    QCOMPARE(m_dm->Parcely_Query.integer(QStringLiteral("cislo_1")), 7);
    QCOMPARE(shown(), 727873);
    QCOMPARE(e.KU1_DBGrid->currentIndex().row(), territories.currentRow());
}

// While a record is in edit, both a page change and closing the window are refused with the same
// message. Once the record is cancelled, both go through.
void TestRecordEditor::unsavedWorkIsGuarded() {
    TInsert_Form& e = editor();
    const QString guard =
        QStringLiteral("Data nejsou uložená. Buď práci uložte, nebo data zahoďte. ");
    e.Parcely_DBNavigator->button(DBNavigator::Insert)->click();
    // Asking for the second page while inserting is undone: the control stays on page 0.
    e.PageControl1->setCurrentIndex(1);
    QCOMPARE(e.PageControl1->currentIndex(), 0);
    QCOMPARE(m_messages->messages.last(), guard);
    e.close();
    QVERIFY(e.isVisible());
    // Two messages: one for the refused page change and one for the refused close.
    QCOMPARE(m_messages->messages.size(), 2);
    e.Parcely_DBNavigator->button(DBNavigator::Cancel)->click();
    e.PageControl1->setCurrentIndex(1);
    QCOMPARE(e.PageControl1->currentIndex(), 1);
    e.close();
    QVERIFY(!e.isVisible());
}

// Drives the editor by keyboard alone: focus order, picking a territory with an arrow key, Return
// to leave the search, Tab order through the panel, Esc asking before it drops a record, and
// Ctrl+S saving.
void TestRecordEditor::keyboardAlone() {
    TInsert_Form& e = editor();
    // Key events go to the active window, so the editor is activated first.
    e.activateWindow();
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Insert);
    QVERIFY(e.KU_Hledat_1_Edit->hasFocus());
    // Tabbing through the territory list picks nothing; an arrow key does.
    QTest::keyClick(e.KU_Hledat_1_Edit, Qt::Key_Tab);
    QVERIFY(e.KU1_DBGrid->hasFocus());
    QCOMPARE(m_dm->KatastralniUzemi_Query.currentRow(), -1);
    // Only an arrow key in the grid makes a row current; here the first one.
    QTest::keyClick(e.KU1_DBGrid, Qt::Key_Down);
    QCOMPARE(m_dm->KatastralniUzemi_Query.currentRow(), 0);
    QTest::keyClick(e.KU1_DBGrid, Qt::Key_Backtab);
    QVERIFY(e.KU_Hledat_1_Edit->hasFocus());
    QTest::keyClicks(e.KU_Hledat_1_Edit, QStringLiteral("Benice"));
    // Return in the search box moves focus on to the grid.
    QTest::keyClick(e.KU_Hledat_1_Edit, Qt::Key_Return);
    QVERIFY(e.KU1_DBGrid->hasFocus());
    // Tab walks the panel top to bottom.
    QList<QWidget*> order;
    // Six Tabs from the grid, recording where focus lands each time.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget());
    }
    // Focus lands on a button inside the radio group, so its parent is compared.
    QCOMPARE(order.value(0)->parentWidget(), e.DBRadioGroup4);
    QCOMPARE(order.value(1)->parentWidget(), e.DBRadioGroup1); // the origin is off for KN
    QCOMPARE(order.value(2), e.DBEdit2);
    QCOMPARE(order.value(3), e.DBEdit3);
    QCOMPARE(order.value(4), e.DBEdit4);
    QCOMPARE(order.value(5), e.DBCheckBox1);

    // Esc drops the new record once the user agrees; Ctrl+S saves.
    answerNextQuestion(QMessageBox::No);
    QTest::keyClick(&e, Qt::Key_Escape);
    QVERIFY(m_dm->Parcely_Query.isEditing());
    answerNextQuestion(QMessageBox::Yes);
    // With Yes the insert is dropped, but the window stays open.
    QTest::keyClick(&e, Qt::Key_Escape);
    QVERIFY(!m_dm->Parcely_Query.isEditing());
    QVERIFY(e.isVisible());
    e.activateWindow(); // the question's window had it
    QVERIFY(QTest::qWaitForWindowActive(&e));
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Insert);
    QTest::keyClicks(e.KU_Hledat_1_Edit, QStringLiteral("Benice"));
    typeInto(e.DBEdit2, QStringLiteral("346"));
    // Ctrl+S with focus still in the number field saves.
    QTest::keyClick(e.DBEdit2, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(count("SELECT COUNT(*) FROM zmeny_parcel"), 1); // saved and looked up at once
    // The count helper returns the single stored number here, 346.
    QCOMPARE(count("SELECT cislo_1 FROM parcely"), 346);
    // With nothing in edit, Esc closes the editor.
    QTest::keyClick(&e, Qt::Key_Escape);
    QVERIFY(!e.isVisible());
}

// Each row types a building number and a unit number as a user might. It gives the unit number
// stored, or 0 when the save is refused, and what the user is told.
void TestRecordEditor::numbersAsTheUserTypesThem_data() {
    QTest::addColumn<QString>("building");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("stored"); // the unit saved with this number; 0: refused
    QTest::addColumn<QString>("said");
    QTest::newRow("plain") << "1520"
                           << "7" << 7 << "";
    // "1520/7" with building 1520 is split: unit 7, and the status explains the split.
    QTest::newRow("with the building's number")
        << "1520"
        << "1520/7" << 7 << "Číslo jednotky „1520/7“: jednotka 7 ve stavbě 1520.";
    // With the building field empty, the prefix of "1520/7" fills it in as 1520.
    QTest::newRow("the building filled in")
        << ""
        << "1520/7" << 7 << "Číslo jednotky „1520/7“: jednotka 7 ve stavbě 1520.";
    // A prefix that disagrees with the building typed (1521) refuses the save rather than picking
    // either.
    QTest::newRow("another building's number")
        << "1521"
        << "1520/7" << 0
        << "Číslo jednotky „1520/7“ patří ke stavbě 1520, záznam má stavbu 1521. Opravte číslo "
           "stavby, nebo zadejte jen číslo jednotky.";
    QTest::newRow("a letter") << "1520"
                              << "12a" << 0
                              << "Číslo jednotky: „12a“ není celé číslo od 1 do 999999999. "
                                 "Zadejte jen číslice.";
    QTest::newRow("negative") << "1520"
                              << "-3" << 0
                              << "Číslo jednotky: „-3“ není celé číslo od 1 do 999999999. "
                                 "Zadejte jen číslice.";
    // 2147483648 is one past the largest 32-bit signed integer, and it falls outside the stated
    // range of 1 to 999999999.
    QTest::newRow("too large") << "1520"
                               << "2147483648" << 0
                               << "Číslo jednotky: „2147483648“ není celé číslo od 1 do "
                                  "999999999. Zadejte jen číslice.";
}

// Inserts a unit in Praha, part 1520, and types the row's numbers. It checks the field keeps
// exactly what was typed, then saves and checks what was stored, or the refusal with nothing
// stored.
void TestRecordEditor::numbersAsTheUserTypesThem() {
    QFETCH(QString, building);
    QFETCH(QString, unit);
    QFETCH(int, stored);
    QFETCH(QString, said);
    TInsert_Form& e = editor();
    e.showPage(RecordKind::Unit);
    e.Jednotky_DBNavigator->BtnClick(DBNavigator::Insert);
    QTest::keyClicks(e.Obec_Hledat_2_Edit, QStringLiteral("Praha"));
    // The part is chosen by code, since a search never picks it.
    QVERIFY(m_dm->CastiObce_Query.locate(QStringLiteral("kod"), 1520));
    if (!building.isEmpty())
        typeInto(e.DBEdit5, building);
    typeInto(e.DBEdit8, unit);
    QCOMPARE(e.DBEdit8->text(), unit); // as typed: never converted, never dropped
    // Only accepted numbers are checked before the save. For "plain" the status is empty, and the
    // building field shows 1520 whether typed or filled from the unit's prefix.
    if (stored) {
        QCOMPARE(e.statusText(), said); // and nothing is "uloženo" before the save
        QCOMPARE(e.DBEdit5->text(), QStringLiteral("1520"));
    }
    e.Jednotky_DBNavigator->BtnClick(DBNavigator::Post);
    if (stored) {
        QCOMPARE(count("SELECT cislo_jednotky FROM jednotky"), stored); // saved, then looked up
        QCOMPARE(count("SELECT cislo_stavby FROM jednotky"), 1520);
        // Saved, the field and the list show the same number.
        QCOMPARE(e.DBEdit8->text(), QString::number(stored));
        QCOMPARE(m_dm->Jednotky_Query.text(QStringLiteral("cislo_jednotky")),
                 QString::number(stored));
        return;
    }
    // A refused number leaves the record in edit with the field as typed, so the user can correct
    // it.
    QCOMPARE(m_messages->messages.value(m_messages->messages.size() - 1), said);
    QVERIFY(m_dm->Jednotky_Query.isEditing()); // the user mends it
    QCOMPARE(e.DBEdit8->text(), unit);
    QCOMPARE(count("SELECT COUNT(*) FROM jednotky"), 0);
}

// Runs on the real browser session against the portal simulator. It saves a parcel, a building and
// a unit, then checks that each got its first values from the simulator's world, and that a full
// check run right after finds nothing changed.
void TestRecordEditor::savedRecordsGetTheirBaseline() {
    TInsert_Form& e = editor();
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Insert);
    QTest::keyClicks(e.KU_Hledat_1_Edit, QStringLiteral("Benice"));
    typeInto(e.DBEdit2, QStringLiteral("345"));
    typeInto(e.DBEdit4, QStringLiteral("Zahrada"));
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Post);

    e.showPage(RecordKind::Building);
    e.Stavby_DBNavigator->BtnClick(DBNavigator::Insert);
    // Checks the municipality search on this setup too before choosing Praha.
    QTest::keyClicks(e.Obec_Hledat_1_Edit, QStringLiteral("usti nad"));
    QCOMPARE(m_dm->Obce_Query.text(QStringLiteral("obec_nazev")), QStringLiteral("Ústí nad Labem"));
    e.Obec_Hledat_1_Edit->clear();
    QTest::keyClicks(e.Obec_Hledat_1_Edit, QStringLiteral("Praha"));
    QVERIFY(m_dm->CastiObce_Query.locate(QStringLiteral("kod"), 1520));
    typeInto(e.DBEdit1, QStringLiteral("45"));
    e.Stavby_DBNavigator->BtnClick(DBNavigator::Post);

    e.showPage(RecordKind::Unit);
    e.Jednotky_DBNavigator->BtnClick(DBNavigator::Insert);
    QTest::keyClicks(e.Obec_Hledat_2_Edit, QStringLiteral("Praha"));
    QVERIFY(m_dm->CastiObce_Query.locate(QStringLiteral("kod"), 1520));
    typeInto(e.DBEdit5, QStringLiteral("1200"));
    typeInto(e.DBEdit8, QStringLiteral("14"));
    e.Jednotky_DBNavigator->BtnClick(DBNavigator::Post);
    // Errors would mean a save or a lookup failed; they are joined into the failure text.
    QVERIFY2(m_messages->errors.isEmpty(), qPrintable(m_messages->errors.join(u'\n')));

    // One change row per kind: the first values of each saved record.
    for (const char* table : {"zmeny_parcel", "zmeny_staveb", "zmeny_jednotek"})
        QCOMPARE(
            m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                .toInt(),
            1);
    // "1254" and "6543/120000" are the area and share world() gives parcel 345 and unit 1200/14.
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT hash_vymera FROM parcely")).toString(),
             QStringLiteral("1254"));
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT hash_podil FROM jednotky")).toString(),
             QStringLiteral("6543/120000"));
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT nazev FROM parcely")).toString(),
             QStringLiteral("Zahrada"));
    QFile log(HistoryLog::path(m_folder->path()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Three CRLF-ended lines, as many as records saved here.
    QCOMPARE(log.readAll().count("\r\n"), 3);
    // The parcel's history folder is named after its ID, 1 in a fresh database, and holds one
    // file.
    QCOMPARE(QDir(m_folder->path() + QStringLiteral("historie/parcely/parcela-id-1"))
                 .entryList(QDir::Files)
                 .size(),
             1);

    // The next full run compares with what the editor stored and finds nothing new.
    RecordingRunWindow window;
    // Both flags are passed as false to the run.
    bool autoStart = false;
    bool autoRun = false;
    FullCheckRun run(*m_dm, *m_session, window, autoStart, autoRun);
    run.checkAll();
    QVERIFY2(run.failedRecords() == 0, qPrintable(window.log.join(u'\n')));
    // Zero changes means the stored first values match what the run now reads.
    QCOMPARE(run.changesRecorded(), 0);
}

// A lookup the portal answers with "not found" still keeps the record. It has no owners hash, no
// time of a last check, no change row and no history log, and the reason is stored in
// chyba_kontroly.
void TestRecordEditor::objectTheportalDoesNotShowKeepsAnEmptyBaseline() {
    // Number 999 gets the not-found page; the other numbers keep their information pages.
    m_fixture->pages[QStringLiteral("999")] = {notFoundPage()};
    TInsert_Form& e = editor();
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Insert);
    QTest::keyClicks(e.KU_Hledat_1_Edit, QStringLiteral("Benice"));
    typeInto(e.DBEdit2, QStringLiteral("999"));
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Post);
    // The portal's own message comes first.
    QCOMPARE(m_messages->errors,
             QStringList{QStringLiteral("Portál odpověděl: „Nenalezeno.“ Nemovitá věc je zřejmě "
                                        "špatně zadána. Zkontrolujte údaje o nemovitosti.")});
    QCOMPARE(count("SELECT COUNT(*) FROM parcely"), 1);
    QVERIFY(m_store->scalar(QStringLiteral("SELECT hash_vlastnici FROM parcely")).isNull());
    // No check came to its end: no time of one; the list shows why instead.
    QVERIFY(m_store->scalar(QStringLiteral("SELECT posledni_kontrola FROM parcely")).isNull());
    QVERIFY2(m_store->scalar(QStringLiteral("SELECT chyba_kontroly FROM parcely"))
                 .toString()
                 .startsWith(QStringLiteral("Portál objekt nenašel")),
             qPrintable(
                 m_store->scalar(QStringLiteral("SELECT chyba_kontroly FROM parcely")).toString()));
    QCOMPARE(count("SELECT COUNT(*) FROM zmeny_parcel"), 0);
    QVERIFY(!QFileInfo::exists(HistoryLog::path(m_folder->path())));
}

// With an API key saved and the check source set to "api" in the settings, the first values come
// from the API simulator. The fixture session sees no login and no lookup.
void TestRecordEditor::throughTheApiAloneTheFirstValuesNeedNoLogin() {
    // Built from the same world() and kept alive for the whole function, so it is up when the save
    // triggers the lookup.
    const ApiSimulator api(world());
    ApiSettings::saveKey(m_folder->path(), QStringLiteral("klic-api"));
    // The kontrola/zdroj setting is what switches the source of values to the API.
    IniFile::write(DataFolder::settingsFile(m_folder->path()), QStringLiteral("kontrola"),
                   QStringLiteral("zdroj"), QStringLiteral("api"));
    TInsert_Form& e = editor();
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Insert);
    QTest::keyClicks(e.KU_Hledat_1_Edit, QStringLiteral("Benice"));
    typeInto(e.DBEdit2, QStringLiteral("345"));
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Post);
    QVERIFY2(m_messages->errors.isEmpty(), qPrintable(m_messages->errors.join(u'\n')));
    QCOMPARE(m_fixture->logins, 0);
    QVERIFY(m_fixture->looked.isEmpty());
    QCOMPARE(count("SELECT COUNT(*) FROM zmeny_parcel"), 1);
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT hash_vymera FROM parcely")).toString(),
             QStringLiteral("1254"));
    // A saved API identifier shows the values came through the API.
    QVERIFY(!m_store->scalar(QStringLiteral("SELECT iskn_id FROM parcely")).isNull());
}

// A refused login is reported in one error that also says the record was saved. The record has no
// change row, and a later double click can still show it on the portal.
void TestRecordEditor::refusedLoginIsSaidAndTheRecordKept() {
    // Only the first login attempt is refused.
    m_fixture->loginOutcomes = {LoginOutcome::Refused};
    TInsert_Form& e = editor();
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Insert);
    QTest::keyClicks(e.KU_Hledat_1_Edit, QStringLiteral("Benice"));
    typeInto(e.DBEdit2, QStringLiteral("345"));
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Post);
    QCOMPARE(m_messages->errors.size(), 1);
    QVERIFY2(
        m_messages->errors[0].startsWith(QStringLiteral("Portál katastru odmítl přihlášení")) &&
            m_messages->errors[0].contains(QStringLiteral("Záznam je uložen.")),
        qPrintable(m_messages->errors[0]));
    QCOMPARE(count("SELECT COUNT(*) FROM parcely"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM zmeny_parcel"), 0);

    // A double click on the record shows it on the portal, once the account is right.
    m_dm->Obnovit_Query(m_dm->Parcely_Query);
    // This login is asserted to succeed, so the double click below needs no new login.
    QCOMPARE(m_session->login(), LoginOutcome::LoggedIn);
    const QRect cell = e.DBGrid1->visualRect(e.DBGrid1->model()->index(0, 0));
    // A single click first makes the row current, then the double click acts on it.
    QTest::mouseClick(e.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(e.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    // The session was asked to show number 345, but no values were stored from it.
    QCOMPARE(m_fixture->shown, texts({"345"}));
    QCOMPARE(count("SELECT COUNT(*) FROM zmeny_parcel"), 0); // nothing is stored
}

// Editing an existing parcel and saving looks it up again. The change row belongs to the edited
// parcel and only that parcel gets an owners hash, while the other one is untouched.
void TestRecordEditor::editedRecordGetsItsOwnBaseline() {
    for (const char* number : {"345", "346"})
        m_store->exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, "
                                     "puvod_parcely, druh_cislovani, cislo_1, nazev, kontrolovat) "
                                     "VALUES (1, 602582, 'PKN', 4, 2, %1, 'p%1', 1)")
                          .arg(QLatin1String(number)));
    m_dm->Obnovit_Query(m_dm->Parcely_Query);
    TInsert_Form& e = editor();
    QVERIFY(m_dm->Parcely_Query.locate(QStringLiteral("cislo_1"), 346));
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Edit);
    // Editing puts the territory list on the record's territory.
    QCOMPARE(m_dm->KatastralniUzemi_Query.value(QStringLiteral("ku_kod")).toInt(), 602582);
    typeInto(e.DBEdit4, QStringLiteral("Louka"));
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Post);
    QVERIFY2(m_messages->errors.isEmpty(), qPrintable(m_messages->errors.join(u'\n')));
    const int id =
        m_store->scalar(QStringLiteral("SELECT ID FROM parcely WHERE cislo_1 = 346")).toInt();
    // The single change row refers to parcel 346's ID.
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT id_parcely FROM zmeny_parcel")).toInt(), id);
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT nazev FROM parcely WHERE ID = %1").arg(id))
                 .toString(),
             QStringLiteral("Louka"));
    // Only one of the two parcels has been looked up.
    QCOMPARE(count("SELECT COUNT(*) FROM parcely WHERE hash_vlastnici IS NOT NULL"), 1);
}

// Delete first asks, naming the record ("parcela 7") and its history. No leaves it in place; Yes
// removes it from the database and from the editor's list.
void TestRecordEditor::deletionAsksFirst() {
    m_store->exec(
        QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, druh_cislovani, "
                       "cislo_1, kontrolovat) VALUES (1, 602582, 'PKN', 2, 7, 1)"));
    m_dm->Obnovit_Query(m_dm->Parcely_Query);
    TInsert_Form& e = editor();
    QString asked;
    // The question's text is captured, so its wording can be checked.
    answerNextQuestion(QMessageBox::No, &asked);
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Delete);
    QCOMPARE(asked, QStringLiteral("Smazat záznam „parcela 7“ i s jeho historií změn?"));
    QCOMPARE(count("SELECT COUNT(*) FROM parcely"), 1);
    answerNextQuestion(QMessageBox::Yes);
    e.Parcely_DBNavigator->BtnClick(DBNavigator::Delete);
    QCOMPARE(count("SELECT COUNT(*) FROM parcely"), 0);
    QCOMPARE(m_dm->Parcely_Query.recordCount(), 0);
}

// Imports a semicolon-separated list of three rows: a parcel, a building with its part, and a
// building without a part. The building without a part is refused.
void TestRecordEditor::listImportedFromTheMenu() {
    const QString path = m_folder->path() + QStringLiteral("seznam.csv");
    // The third row lacks cast_obce, which is why it is refused with "Vyberte část obce".
    writeFile(path, "druh;uzemi;cislo_1;obec;cast_obce;cislo_stavby\n"
                    "parcela;602582;345;;;\n"
                    "stavba;;;554782;1520;45\n"
                    "stavba;;;554782;;46\n");
    editor().importRecords(path);
    // The summary comes as an error because one row was refused. Its counts add up: 2 saved with
    // first values, 0 without, and 1 refused, out of 3.
    QCOMPARE(m_messages->errors.size(), 1); // one row needs the user
    QVERIFY2(m_messages->errors[0].startsWith(QStringLiteral(
                 "Celkem řádků: 3; uloženo s výchozím stavem: 2, bez výchozího stavu: 0, "
                 "odmítnuto: 1.")) &&
                 m_messages->errors[0].contains(QStringLiteral("Vyberte část obce")),
             qPrintable(m_messages->errors[0]));
    // The editor's lists show what came in.
    QCOMPARE(m_dm->Parcely_Query.recordCount(), 1);
    QCOMPARE(m_dm->Stavby_Query.recordCount(), 1);
    // The imported building was looked up as well, so it has its change row.
    QCOMPARE(count("SELECT COUNT(*) FROM zmeny_staveb"), 1);
}

// Capturing a building page whose number is "bez č. p." is refused with one error. The fields
// taken before the number keep their values and the record stays in insert.
void TestRecordEditor::captureRefusesANumberThatIsNone() {
    editor().CaptureRecord(
        RecordKind::Building,
        QStringLiteral("<html><body><table><tr><td class=\"nazev\">Typ stavby:</td>"
                       "<td>Budova s číslem evidenčním</td></tr><tr><td class=\"nazev\">Stavba:"
                       "</td><td><strong>bez č. p.</strong></td></tr></table></body></html>"));
    QCOMPARE(m_messages->errors.size(), 1);
    QCOMPARE(m_messages->errors[0], QStringLiteral("Číslo stavby: „bez č. p.“ není celé číslo od "
                                                   "1 do 999999999. Zadejte jen číslice."));
    // The columns written before it keep their values; the record stays new.
    QCOMPARE(m_dm->Stavby_Query.state(), Dataset::State::Insert);
    // The building type was written before the number failed: 2 for this page's "Budova s číslem
    // evidenčním".
    QCOMPARE(m_dm->Stavby_Query.integer(QStringLiteral("typ_stavby")), 2);
    QVERIFY(m_dm->Stavby_Query.value(QStringLiteral("cislo_stavby")).isNull());
    QCOMPARE(editor().currentKind(), RecordKind::Building);
}

// Each row hands a page to capture as a building. It gives the message expected first, whether the
// page is taken, and which municipality must then be current.
void TestRecordEditor::captureTakesOnlyAPageOfItsKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("said"); // what the user is told
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("municipality"); // the current row's name; empty: none
    const int building = static_cast<int>(RecordKind::Building);
    const QString parcelPage = QStringLiteral(
        "<html><body><h1>Informace o pozemku</h1><table><tr><td class=\"nazev\">Parcelní číslo:"
        "</td><td>345</td></tr></table></body></html>");
    // Builds a building page whose municipality and part cells carry a name with the code in
    // brackets, and whose number is "č. p. 45".
    const auto buildingPage = [](const char* municipality, const char* part) {
        return QStringLiteral("<html><body><h1>Informace o stavbě</h1><table>"
                              "<tr><td class=\"nazev\">Obec:</td><td>%1</td></tr>"
                              "<tr><td class=\"nazev\">Část obce:</td><td>%2</td></tr>"
                              "<tr><td class=\"nazev\">Stavba:</td><td><b>č. p. 45</b></td></tr>"
                              "</table></body></html>")
            .arg(QString::fromUtf8(municipality), QString::fromUtf8(part));
    };
    // A parcel's page is refused and the user is pointed to saving a parcel instead.
    QTest::newRow("a parcel's page") << building << parcelPage
                                     << "Stránka ukazuje pozemek, ne stavbu. Zvolte Uložit → "
                                        "Uložit parcelu."
                                     << false << "";
    QTest::newRow("no object's page")
        << building << "<html><body><h1>Vyhledání stavby</h1></body></html>"
        << "Stránka neukazuje žádnou nemovitost. Otevřete na portálu stránku s informacemi o "
           "objektu a zvolte Uložit → Uložit stavbu znovu."
        << false << "";
    // Both codes are in the code lists, so the municipality Praha and its part 1520 become current
    // without any message.
    QTest::newRow("its place in the code lists")
        << building << buildingPage("Praha [554782]", "Běchovice [1520]") << "" << true << "Praha";
    // An unknown municipality code still takes the page, but nothing becomes current and the user
    // is asked to pick one.
    QTest::newRow("a municipality the code list lacks")
        << building << buildingPage("Kocourkov [999999]", "Střed [77]")
        << "Obec 999999 není v číselníku. Vyberte obec v seznamu." << true << "";
}

// Hides the editor, then captures the row's page. Taking it must show the editor with a new record
// of the kind, and refusing it must leave the editor hidden with nothing in edit.
void TestRecordEditor::captureTakesOnlyAPageOfItsKind() {
    QFETCH(int, kind);
    QFETCH(QString, page);
    QFETCH(QString, said);
    QFETCH(bool, taken);
    QFETCH(QString, municipality);
    TInsert_Form& e = editor();
    e.hide();
    // The return value tells whether the page was taken.
    QCOMPARE(e.CaptureRecord(static_cast<RecordKind>(kind), page), taken);
    // value(0) is the first message, or an empty string when nothing was said.
    QCOMPARE(m_messages->messages.value(0), said);
    QCOMPARE(e.isVisible(), taken);
    Dataset& q = m_dm->recordQuery(static_cast<RecordKind>(kind));
    QCOMPARE(q.state(), taken ? Dataset::State::Insert : Dataset::State::Browse);
    if (!taken)
        return;
    // 45 is read from the page's "č. p. 45".
    QCOMPARE(q.integer(QStringLiteral("cislo_stavby")), 45);
    Dataset& municipalities = m_dm->Obce_Query;
    QCOMPARE(municipalities.currentRow() >= 0 ? municipalities.text(QStringLiteral("obec_nazev"))
                                              : QString(),
             municipality);
    // The part is checked only when the municipality was found, since otherwise there is no list
    // of its parts to be on.
    if (!municipality.isEmpty())
        QCOMPARE(m_dm->CastiObce_Query.integer(QStringLiteral("kod")), 1520);
}

// Written out rather than generated by a QTest macro, so the browser environment is prepared
// before the application object exists.
int main(int argc, char* argv[]) {
    prepareBrowserEnvironment();
    QApplication app(argc, argv);
    TestRecordEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RecordEditor.moc"
