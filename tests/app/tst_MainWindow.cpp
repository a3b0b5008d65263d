// The main window's lists as the user works with them, offscreen.
#include "QuestionAnswer.h"
#include "TestSupport.h"

#include "analysis/ChangeRecorder.h"
#include "analysis/TitleDeedRecorder.h"
#include "app/Application.h"
#include "app/CzechTranslation.h"
#include "app/RecordListPanel.h"
#include "app/TLog_Form.h"
#include "app/TMain_Form.h"
#include "entry/FlagCellDelegate.h"
#include "entry/RecordGrid.h"
#include "entry/TInsert_Form.h"
#include "history/TLvHistorie_Form.h"
#include "history/TRizeni_Form.h"
#include "history/TZmeny_Form.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiSettings.h"
#include "portal/CheckSettings.h"
#include "settings/TAbout_Form.h"
#include "settings/TApi_Form.h"
#include "settings/TAuto_Form.h"
#include "settings/TUpozorneni_Form.h"
#include "store/DatasetModel.h"
#include "store/ProceedingBook.h"
#include "store/TDM1.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

/// The application on a data folder with three parcels (the second unwatched and with a
/// changed owners section) and one change row with its snapshot for the first.
struct Window {
    // Builds the fixture in a fixed order: the database and code lists first, then the rows
    // through a separate store, then the history folder, and only then the Application and its
    // shown main window. The braces end the OpenedStore's lifetime before the Application is
    // created on the same folder.
    Window() {
        folder.createDatabaseWithCodeLists();
        {
            OpenedStore s(folder.path());
            // Each string fills uzemi, druh_cislovani, cislo_1, nazev, kontrolovat and
            // zmena_vlastnici in that order. Inserted as C, A, B, the parcels get IDs 1, 2 and 3,
            // which later code relies on: ID 1 is "parcela 30 C" when deleted, and the proceedings
            // go to IDs 2 (A) and 3 (B). C and B start watched (kontrolovat 1), and only A has
            // zmena_vlastnici set.
            for (const char* values : {"602582, 2, 30, 'C', 1, 0", "602582, 2, 10, 'A', 0, 1",
                                       "602582, 1, 20, 'B', 1, 0"})
                s.exec(QStringLiteral(
                           "INSERT INTO parcely (user_id, uzemi, druh_cislovani, cislo_1, nazev, "
                           "kontrolovat, zmena_vlastnici) VALUES (1, ") +
                       QString::fromLatin1(values) + u')');
            // Together with the next line, this leaves user_table with the login 'x' in place of
            // any row with the login 'prihlasovaci_jmeno'.
            s.exec(QStringLiteral("INSERT INTO user_table (login) VALUES ('x')"));
            s.exec(QStringLiteral("DELETE FROM user_table WHERE login = 'prihlasovaci_jmeno'"));
            // The one change row, for parcel ID 1 (C), names a snapshot below
            // historie/parcely/parcela-id-1. Deleting C with Ctrl+Delete has to remove this row,
            // and the journal check counts it as change row no. 1.
            s.dm.InsertChange(QStringLiteral("zmeny_parcel"), QStringLiteral("id_parcely"),
                              QStringLiteral("1"), QDateTime::currentDateTime(),
                              QStringLiteral("historie/parcely/parcela-id-1/a.html"));
            // A proceeding on A, and one on B with news not yet seen.
            for (const auto& [id, number] :
                 {std::pair{2, "V-1234/2026-101"}, std::pair{3, "Z-55/2026-101"}}) {
                // The proceeding number is kept in the parcel's hash_prevod field, where the list
                // shows it as the cell's text.
                s.exec(QStringLiteral("UPDATE parcely SET hash_prevod = '%1' WHERE ID = %2")
                           .arg(QLatin1String(number))
                           .arg(id));
                // Records the proceeding as sighted for that parcel now, which creates the rizeni
                // row that the next statement marks.
                ProceedingBook::sighted(s.dm.ADOConnection, RecordKind::Parcel, id,
                                        {QString::fromLatin1(number)}, {},
                                        QDateTime::currentDateTime());
            }
            // Only B's proceeding gets unseen news. Its cell is painted differently from A's until
            // the proceedings window has shown it.
            s.exec(QStringLiteral("UPDATE rizeni SET novinky = 1 WHERE cislo = 'Z-55/2026-101'"));
        }
        // Only the folder is made, not the a.html file. Deleting C must still remove this folder.
        QDir().mkpath(folder.path() + QStringLiteral("historie/parcely/parcela-id-1"));
        // The RecordingMessages object is handed to the Application, so tests read what it said
        // from w.messages.
        app = std::make_unique<Application>(CommandLine({QStringLiteral("--files"), folder.path()}),
                                            messages);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        // The focus starts away from the parcel grid. Tests that need the grid focused call
        // setFocus on it themselves.
        form().Log_Memo->setFocus();
    }
    TMain_Form& form() { return *app->Main_Form; }
    Dataset& parcels() { return app->DM1->Parcely_Query; }
    RecordGrid& grid() { return *form().Parcely_DBGrid; }
    // Maps a field name to its logical model column through the dataset model, so a cell is found
    // by name whatever order the columns have. The row is the model row, which follows the
    // dataset's current sort (by name, A, B, C, at the start).
    QModelIndex cell(int row, const char* field) {
        return grid().model()->index(row,
                                     grid().datasetModel().columnOf(QString::fromLatin1(field)));
    }
    // Clicks the centre of the cell's visual rectangle in viewport coordinates. The cell must be
    // scrolled into view first, or the rectangle is not on screen.
    void click(const QModelIndex& index) {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(index).center());
    }
    // sectionViewportPosition takes the logical index and gives where the section is drawn now, so
    // moved sections are still hit. Clicking 5 px in from the left edge lands inside the section
    // rather than on the boundary with the one before it.
    void clickTitle(const char* field) {
        const int logical = grid().datasetModel().columnOf(QString::fromLatin1(field));
        QHeaderView* header = grid().horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
    }
    /// A menu bar item or an item of one of its menus.
    QAction* menuItem(const QString& text) {
        // Searches the menu bar's own items and then one level of their menus, and returns the
        // first item whose text matches exactly. Deeper submenus are not searched, and nullptr is
        // returned when nothing matches.
        for (QAction* top : form().menuBar()->actions()) {
            if (top->text() == text)
                return top;
            if (top->menu())
                for (QAction* item : top->menu()->actions())
                    if (item->text() == text)
                        return item;
        }
        return nullptr;
    }
    // Reads the flag from the database rather than from the dataset, so it shows what a click
    // really stored. The first row with that name is used.
    bool checked(const char* name) {
        return app->DM1
            ->OpenStatement(QStringLiteral("SELECT kontrolovat FROM parcely WHERE nazev = '%1'")
                                .arg(QString::fromLatin1(name)))
            ->yesNo(QStringLiteral("kontrolovat"));
    }

    // Members are destroyed in reverse order: the Application first, then the messages it was
    // given, and the data folder last. This keeps both alive for as long as the Application can
    // use them.
    TempDataFolder folder;
    RecordingMessages messages;
    std::unique_ptr<Application> app;
};

} // namespace

// QtTest runs the private slots in their declared order, and each *_data slot supplies the rows
// for the slot of the same name that follows it. Every test builds its own Window, so no state
// carries from one test to the next.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void flagCellsArePainted();
    void proceedingsWindowMarksWhatIsOpenedSeen();
    void titleDeedWatchedFromTheListAndItsNewObjects();
    void ceasedParcelIsGreyAndItsSuccessorsWatched();
    void switchFollowsTheColumnPosition();
    void titleClicksAlternateAscendingAndDescending();
    void fitsTheScreen();
    void panelsShareTheHeight_data();
    void panelsShareTheHeight();
    void titlesAndDatesAreReadable();
    void maxThenNormRestoresTheOrder();
    void ctrlDeleteRemovesRecordChangesAndSnapshots();
    void changesMarkedReadFromTheContextMenu();
    void buttonCaptionsWholeAtTheSmallestSize();
    void codeListsCanBeRenewedAtAnyTime();
    void listsSayWhatTheApiAloneDoesNotWatch();
    void standardDialogsSpeakCzech();
    void fieldsThatCannotBeEditedLookSo();
    void singleCheckNamesItsRecord();
    void failedCheckIsMarkedInTheList();
    void journalIsVerifiedFromTheMenu();
    void secondaryWindowsOpenCentred_data();
    void secondaryWindowsOpenCentred();
};

void TestMainWindow::flagCellsArePainted() {
    Window w;
    // Drawn as check boxes, read out as words.
    QCOMPARE(w.cell(0, "zmena_vlastnici").data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("ano"));
    QCOMPARE(w.cell(1, "zmena_vlastnici").data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("ne"));
    // Grabs the whole viewport and samples the pixel 2 px in from the cell's top-left corner. This
    // reads the painted fill colour without touching the check box drawn in the middle.
    const auto colourAt = [&](int row, const char* field) {
        w.grid().scrollTo(w.cell(row, field)); // a narrow screen shows not every column
        const QImage image = w.grid().viewport()->grab().toImage();
        const QRect r = w.grid().visualRect(w.cell(row, field));
        return QColor(image.pixel(r.left() + 2, r.top() + 2)).rgb();
    };
    // Rows by name: A (unwatched, owners changed), B, C.
    QCOMPARE(w.parcels().text(QStringLiteral("nazev")), QStringLiteral("A"));
    // A is unwatched and its owners changed, and both cells get the same fill, qRgb(254, 207,
    // 216).
    QCOMPARE(colourAt(0, "kontrolovat"), qRgb(254, 207, 216));
    QCOMPARE(colourAt(0, "zmena_vlastnici"), qRgb(254, 207, 216));
    // The proceedings by their numbers, marked while news of one is unseen.
    QCOMPARE(w.cell(0, "hash_prevod").data().toString(), QStringLiteral("V-1234/2026-101"));
    // A's proceeding has no unseen news, so its cell takes the same green that B's set kontrolovat
    // flag gets below.
    QCOMPARE(colourAt(0, "hash_prevod"), qRgb(179, 255, 159));
    // B's proceeding, Z-55, has novinky = 1, so its cell takes the colour used for A's flags.
    QCOMPARE(colourAt(1, "hash_prevod"), qRgb(254, 207, 216));
    QCOMPARE(colourAt(1, "kontrolovat"), qRgb(179, 255, 159));
    // Makes sure the green belongs to the flag cells and is not the row's background, since B's
    // name cell is painted another way.
    QVERIFY(colourAt(1, "nazev") != qRgb(179, 255, 159));
}

void TestMainWindow::proceedingsWindowMarksWhatIsOpenedSeen() {
    Window w;
    // Counts proceedings still carrying news. The fixture leaves exactly one, Z-55.
    const auto unseen = [&] {
        return w.app->DM1
            ->OpenStatement(QStringLiteral("SELECT COUNT(*) AS n FROM rizeni WHERE novinky = 1"))
            ->integer(QStringLiteral("n"));
    };
    QStringList numbers;
    QString details;
    bool marked = false;
    // The window is modal: looked at and used from the keyboard while it is open.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<TRizeni_Form*>(QApplication::activeModalWidget());
        QVERIFY(window);
        QTableWidget* grid = window->Rizeni_Grid;
        for (int row = 0; row < grid->rowCount(); ++row)
            numbers.append(grid->item(row, 0)->text());
        // A proceeding with news is listed with a "● " prefix. indexOf gives -1 when it is
        // missing, which leaves marked false and skips the key loop below.
        const int news = static_cast<int>(numbers.indexOf(QStringLiteral("● Z-55/2026-101")));
        marked = news >= 0 && grid->item(news, 0)->font().bold();
        grid->setFocus();
        // Home and then one Down per row before the news makes the news row current, which fills
        // Podrobnosti with its details and, as checked after the window closes, marks it seen.
        QTest::keyClick(grid, Qt::Key_Home); // the first row, then down to the news
        for (int row = 0; row < news; ++row)
            QTest::keyClick(grid, Qt::Key_Down);
        // The details are read before Escape closes the window.
        details = window->Podrobnosti->toPlainText();
        QTest::keyClick(window, Qt::Key_Escape);
    });
    // Returns only after the lambda has closed the window with Escape, so everything it gathered
    // is set by the time the checks below run.
    w.form().Rizeni_Button->click();
    QCOMPARE(numbers.size(), 2);
    QVERIFY2(marked, qPrintable(numbers.join(u',')));
    QVERIFY2(details.contains(QStringLiteral("Řízení Z-55/2026-101")) &&
                 details.contains(QStringLiteral("parcela st. 20 B")),
             qPrintable(details));
    // Moving onto the news row cleared novinky in the database, leaving no proceeding with news.
    QCOMPARE(unseen(), 0);
    // Seen there, no longer marked in the list.
    w.grid().scrollTo(w.cell(1, "hash_prevod"));
    // After the window closes, B's proceeding cell is painted the no-news green, as A's was at the
    // start.
    const QImage image = w.grid().viewport()->grab().toImage();
    const QRect r = w.grid().visualRect(w.cell(1, "hash_prevod"));
    QCOMPARE(QColor(image.pixel(r.left() + 2, r.top() + 2)).rgb(), qRgb(179, 255, 159));
}

namespace {

/// A snapshot of the page of LV 4321 in Benice listing these parcels.
void writeDeedSnapshot(const QString& file, const QStringList& parcels) {
    // Each parcel becomes a row whose first cell links the number and whose second cell is empty.
    // The page gives LV 4321 and the territory Benice [602582], matching the fixture's uzemi
    // 602582.
    QString rows;
    for (const QString& p : parcels)
        rows += QStringLiteral("<tr><td><a href=\"/o\">%1</a></td><td></td></tr>").arg(p);
    // Creates the parent folder first, since QFile does not create folders. A failing QVERIFY
    // returns only from this function.
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The page goes through ChangeRecorder::MakeSnapshotText before it is written, so the file has
    // the form the history window reads.
    out.write(ChangeRecorder::MakeSnapshotText(
        QStringLiteral("<html><body><h1>Seznam nemovitostí na LV</h1><table><tr><td "
                       "class=\"nazev\">Číslo LV:</td><td>4321</td></tr><tr><td class=\"nazev\">"
                       "Katastrální území:</td><td>Benice [602582]</td></tr></table><h2>Pozemky"
                       "</h2><table><thead><tr><th>Parcelní číslo</th><th>Výměra</th></tr>"
                       "</thead><tbody>%1</tbody></table></body></html>")
            .arg(rows)));
}

} // namespace

void TestMainWindow::titleDeedWatchedFromTheListAndItsNewObjects() {
    Window w;
    TDM1& dm = *w.app->DM1;
    // The title deed panel stays hidden until some title deed is watched.
    QVERIFY(!w.form().Lv_Panel->isVisible()); // no title deed watched: no list of them
    // Parcel A (the current row) was last seen on LV 4321.
    dm.ExecuteStatement(QStringLiteral("UPDATE parcely SET hash_lv = '4321' WHERE nazev = 'A'"));
    dm.Obnovit_Query(dm.Parcely_Query);
    dm.Parcely_Query.locate(QStringLiteral("nazev"), QStringLiteral("A"));
    const QList<QAction*> actions = w.grid().actions();
    // The action is found among the grid's actions by its exact text, the same actions its context
    // menu shows.
    const auto watch = std::ranges::find(actions, QStringLiteral("Sledovat celý list vlastnictví"),
                                         &QAction::text);
    QVERIFY(watch != actions.end());
    (*watch)->trigger();
    QVERIFY2(w.messages.messages.last().startsWith(QStringLiteral("LV 4321 se bude sledovat")),
             qPrintable(w.messages.messages.join(u'\n')));
    QVERIFY(w.form().Lv_Panel->isVisible());
    QCOMPARE(dm.Lv_Query.recordCount(), 1);
    // The new lv row names the parcel it came from, "parcela 10 A", and the territory by name.
    QCOMPARE(dm.Lv_Query.text(QStringLiteral("pres")), QStringLiteral("parcela 10 A"));
    QCOMPARE(dm.Lv_Query.text(QStringLiteral("nazev_uzemi")), QStringLiteral("Benice"));
    // A click switches whether new objects are watched at once.
    RecordGrid& deeds = *w.form().Lv_DBGrid;
    // After the click, sledovat_nove in the single lv row is 1 in the database.
    const QModelIndex watchNew =
        deeds.model()->index(0, deeds.datasetModel().columnOf(QStringLiteral("sledovat_nove")));
    deeds.scrollTo(watchNew);
    QTest::mouseClick(deeds.viewport(), Qt::LeftButton, {}, deeds.visualRect(watchNew).center());
    QCOMPARE(dm.OpenStatement(QStringLiteral("SELECT sledovat_nove FROM lv"))
                 ->integer(QStringLiteral("sledovat_nove")),
             1);

    // Two readings: 125/1 came onto the LV with the second; it is watched from its history.
    const QString folder = dm.dataFolder() + QStringLiteral("historie/lv/lv-id-1/");
    writeDeedSnapshot(folder + QStringLiteral("a.html"), {QStringLiteral("10")});
    writeDeedSnapshot(folder + QStringLiteral("b.html"),
                      {QStringLiteral("10"), QStringLiteral("125/1")});
    // a.html lists only 10 and b.html adds 125/1, and b.html has the later date. The difference
    // between the two readings is the one new object.
    dm.ExecuteStatement(QStringLiteral(
        "INSERT INTO zmeny_lv (id_lv, datum, filename, popis) VALUES (1, '2026-12-01 08:00:00', "
        "'historie/lv/lv-id-1/a.html', 'první záznam'), (1, '2026-12-02 08:00:00', "
        "'historie/lv/lv-id-1/b.html', 'LV 4321 (Benice): přibyla parcela 125/1')"));
    // The history window for lv ID 1. Its watchObject hook is set to call
    // TitleDeedRecorder::WatchObject directly and report "sleduje se" when a record was made (kind
    // non-zero), or the reason given otherwise.
    TLvHistorie_Form history(dm, w.messages, 1);
    history.watchObject = [&](const WatchedDeed& deed, const QString& key) {
        const DeedObjectRecord added = TitleDeedRecorder::WatchObject(dm, deed, key);
        return added.kind ? QStringLiteral("sleduje se") : added.why;
    };
    QCOMPARE(history.Zmeny_Grid->rowCount(), 2);
    // Only what the newest reading added over the previous one is listed, here parcel 125/1.
    QCOMPARE(history.Pribylo_List->count(), 1); // the newest reading is shown first
    QCOMPARE(history.Pribylo_List->item(0)->text(), QStringLiteral("parcela 125/1"));
    history.Pribylo_List->setCurrentRow(0);
    history.Sledovat_Button->click();
    QCOMPARE(history.StatusBar1->text(), QStringLiteral("sleduje se"));
    // The new parcel is stored with uzemi 602582, cislo_1 125 and cislo_2 1, so "125/1" was split
    // at the slash into its two parts.
    QCOMPARE(dm.OpenStatement(QStringLiteral("SELECT COUNT(*) AS n FROM parcely WHERE uzemi = "
                                             "602582 AND cislo_1 = 125 AND cislo_2 = 1"))
                 ->integer(QStringLiteral("n")),
             1);
    // The status line then says the object is watched already. The count above is not checked
    // again here.
    history.Sledovat_Button->click(); // a second time: watched already, no second record
    QVERIFY(history.StatusBar1->text().contains(QStringLiteral("už sleduje")));
}

void TestMainWindow::ceasedParcelIsGreyAndItsSuccessorsWatched() {
    Window w;
    TDM1& dm = *w.app->DM1;
    // B (the second row) ceased, with two possible successors kept; one is watched already.
    dm.ExecuteStatement(QStringLiteral(
        "UPDATE parcely SET zaniklo = '2026-12-12 08:00:00', nastupci = '[{\"uzemi\":602582,"
        "\"typ\":\"PKN\",\"druh\":2,\"kmen\":20,\"poddeleni\":1},{\"uzemi\":602582,"
        "\"typ\":\"PKN\",\"druh\":2,\"kmen\":30,\"poddeleni\":null}]' WHERE nazev = 'B'"));
    dm.Obnovit_Query(dm.Parcely_Query);
    const auto* delegate = qobject_cast<FlagCellDelegate*>(w.grid().itemDelegate());
    QVERIFY(delegate);
    // The ceased note is given for the posledni_kontrola cell of B (row 1) with the date as "12.
    // 12. 2026". A's cell (row 0) has none.
    QCOMPARE(delegate->ceased(w.cell(1, "posledni_kontrola")),
             QStringLiteral("zaniklo 12. 12. 2026"));
    QCOMPARE(delegate->ceased(w.cell(0, "posledni_kontrola")), QString());

    // Watched with one action; their first values wait for a check (no key for the API here).
    IniFile::write(DataFolder::settingsFile(dm.dataFolder()), QStringLiteral("kontrola"),
                   QStringLiteral("zdroj"), QStringLiteral("api"));
    dm.Parcely_Query.locate(QStringLiteral("nazev"), QStringLiteral("B"));
    const QList<QAction*> actions = w.grid().actions();
    const auto watch =
        std::ranges::find(actions, QStringLiteral("Sledovat možné nástupce"), &QAction::text);
    QVERIFY(watch != actions.end());
    (*watch)->trigger();
    // The message first names the successors already watched, 30, and then reports the new one.
    const QString said = w.messages.messages.last();
    QVERIFY2(said.startsWith(QStringLiteral("Už se sledují: 30.\nSleduje se nová parcela")),
             qPrintable(said));
    // The new successor, 20/1, is named after the ceased parcel with " (nástupce)" added.
    QCOMPARE(dm.OpenStatement(QStringLiteral("SELECT COUNT(*) AS n FROM parcely WHERE cislo_1 = "
                                             "20 AND cislo_2 = 1 AND nazev = 'B (nástupce)'"))
                 ->integer(QStringLiteral("n")),
             1);
}

void TestMainWindow::switchFollowsTheColumnPosition() {
    Window w;
    // The click on B's switch makes B current and switches B, which started watched, off.
    w.click(w.cell(1, "kontrolovat")); // row B, not current before the click
    QVERIFY(!w.checked("B"));
    QCOMPARE(w.parcels().text(QStringLiteral("nazev")), QStringLiteral("B")); // stays current
    // A click elsewhere in the row leaves the switch as it is.
    w.click(w.cell(1, "nazev"));
    QVERIFY(!w.checked("B"));

    // "Kontrolováno" dragged to the front: the sixth position now shows "Poslední kontrola".
    QHeaderView* header = w.grid().horizontalHeader();
    // visualIndex turns the switch's logical column into its drawn position. Moving it to position
    // 0 shifts every column that was in front of it one place to the right.
    header->moveSection(header->visualIndex(w.cell(0, "kontrolovat").column()), 0);
    w.click(w.cell(2, "posledni_kontrola")); // row C
    QVERIFY(!w.checked("C"));
    w.click(w.cell(2, "kontrolovat"));
    QVERIFY(!w.checked("C"));
    QCOMPARE(w.parcels().text(QStringLiteral("nazev")), QStringLiteral("C"));
}

void TestMainWindow::titleClicksAlternateAscendingAndDescending() {
    Window w;
    w.clickTitle("nazev");
    // The last part of the dataset's SQL is its ORDER BY clause.
    QCOMPARE(w.parcels().sql().last(), QStringLiteral("ORDER BY nazev ASC"));
    QCOMPARE(w.parcels().text(QStringLiteral("nazev")), QStringLiteral("A"));
    w.clickTitle("cele_cislo");
    // The cele_cislo column sorts by cislo_1. Across the four clicks the direction flips on every
    // click, whichever column is clicked: ASC, DESC, ASC, DESC.
    QCOMPARE(w.parcels().sql().last(), QStringLiteral("ORDER BY cislo_1 DESC"));
    // Descending by number puts C (30) first, and the first row becomes current.
    QCOMPARE(w.parcels().integer(QStringLiteral("cislo_1")), 30);
    w.clickTitle("cele_cislo");
    QCOMPARE(w.parcels().sql().last(), QStringLiteral("ORDER BY cislo_1 ASC"));
    // The arrow shows the order of the column last clicked.
    const QHeaderView* header = w.grid().horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), w.cell(0, "cele_cislo").column());
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    w.clickTitle("nazev");
    QCOMPARE(header->sortIndicatorSection(), w.cell(0, "nazev").column());
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestMainWindow::fitsTheScreen() {
    Window w;
    TMain_Form& f = w.form();
    // QCOMPARE and QVERIFY inside the lambda return from the lambda only. The sizes expected are
    // the available areas of the two offscreen screens set up in main.
    const auto inside = [&f](QSize screenSize) {
        const QRect available = f.screen()->availableGeometry();
        QCOMPARE(available.size(), screenSize);
        const QRect frame = f.frameGeometry();
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1 × %2 at %3, %4")
                                                           .arg(frame.width())
                                                           .arg(frame.height())
                                                           .arg(frame.x())
                                                           .arg(frame.y())));
        // The status bar's rectangle is taken in global coordinates so that it compares with the
        // screen's available geometry.
        const QRect status(f.statusBar()->mapToGlobal(QPoint(0, 0)), f.statusBar()->size());
        QVERIFY(f.statusBar()->isVisible() && available.contains(status));
    };
    inside(QSize(1366, 768));
    // A screen smaller than the window's specified size: the window shrinks to it.
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The offscreen configuration must give exactly two screens, the second being the smaller one.
    QCOMPARE(screens.size(), 2);
    f.setScreen(screens[1]);
    // setScreen alone does not resize the window. fitToScreen does, and QTRY waits for the move to
    // take effect.
    f.fitToScreen();
    QTRY_COMPARE(f.screen(), screens[1]);
    inside(QSize(1024, 600));
    // The bottom panel still ends above the status bar after shrinking.
    QVERIFY(f.Jednotky_Panel->geometry().bottom() < f.statusBar()->y());
}

void TestMainWindow::panelsShareTheHeight_data() {
    QTest::addColumn<int>("height");
    // Heights below the menu bar: 735, 760 and 560.
    QTest::newRow("specified") << 735;
    QTest::newRow("taller") << 760;
    QTest::newRow("a small laptop's") << 560;
}

void TestMainWindow::panelsShareTheHeight() {
    QFETCH(int, height);
    Window w;
    TMain_Form& f = w.form();
    // Each row also goes back to 735 to check that the sharing comes back after a change. 735 is
    // done twice in the "specified" row.
    for (int h : {height, 735}) { // there and back again
        f.resize(890, h + f.menuBar()->height());
        QTRY_COMPARE(f.height(), h + f.menuBar()->height());
        // Each of the three lists gets a quarter with integer division, for example 735 / 4 = 183,
        // 760 / 4 = 190 and 560 / 4 = 140.
        const int quarter = h / 4;
        QTRY_COMPARE(f.Parcely_Panel->height(), quarter);
        QCOMPARE(f.Stavby_Panel->height(), quarter);
        QCOMPARE(f.Jednotky_Panel->height(), quarter);
        QVERIFY(f.Jednotky_Panel->geometry().bottom() < f.statusBar()->y());
    }
}

void TestMainWindow::titlesAndDatesAreReadable() {
    Window w;
    TMain_Form& f = w.form();
    // The current record gets a late date, 28.12.2026 23:58:58, which is a wide case. The check on
    // row 0 below expects that record to be the first row.
    w.app->DM1->UpdateField(w.parcels().integer(QStringLiteral("ID")), QStringLiteral("parcely"),
                            QStringLiteral("posledni_kontrola"),
                            TDM1::DateToSql(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58))));
    w.app->DM1->Obnovit_Query(w.parcels());
    for (RecordGrid* grid : {f.Parcely_DBGrid, f.Stavby_DBGrid, f.Jednotky_DBGrid}) {
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            // No column in any of the three lists may be narrower than its size hint, so that no
            // title is cut.
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(title));
        }
    }
    const QModelIndex checked = w.cell(0, "posledni_kontrola");
    const QString shown = checked.data().toString();
    QCOMPARE(shown, QStringLiteral("28.12.2026 23:58:58"));
    // The date's text must fit the column with more than 4 px to spare.
    QVERIFY(w.grid().fontMetrics().horizontalAdvance(shown) <
            w.grid().columnWidth(checked.column()) - 4);
    // The bar's pictures, whichever theme or fallback they come from, are of one size.
    for (const QToolButton* b : f.Horni_Panel->findChildren<QToolButton*>())
        QCOMPARE(b->icon().pixmap(b->iconSize()).size(), QSize(32, 32));
    // The specified widths stay the least.
    QVERIFY(w.grid().columnWidth(w.cell(0, "nazev").column()) >= 165);
}

void TestMainWindow::maxThenNormRestoresTheOrder() {
    Window w;
    TMain_Form& f = w.form();
    // Maximising Stavby_Panel hides the log and the other two lists.
    f.Stavby_Panel->maxButton()->click();
    QTRY_VERIFY(!f.Log_Memo->isVisible());
    QVERIFY(!f.Parcely_Panel->isVisible() && !f.Jednotky_Panel->isVisible());
    QTRY_VERIFY(f.Stavby_Panel->height() > 500);
    // 40 px more height must go to the maximised panel, taking it above 540.
    f.resize(f.width(), f.height() + 40); // still filling the window after a resize
    QTRY_VERIFY(f.Stavby_Panel->height() > 540);
    f.Stavby_Panel->normButton()->click();
    QTRY_VERIFY(f.Log_Memo->isVisible());
    // After restoring, the panels are back in their order from top to bottom and of equal height.
    QTRY_VERIFY(f.Parcely_Panel->y() < f.Stavby_Panel->y() &&
                f.Stavby_Panel->y() < f.Jednotky_Panel->y());
    QCOMPARE(f.Stavby_Panel->height(), f.Parcely_Panel->height());
    QCOMPARE(f.Jednotky_Panel->height(), f.Parcely_Panel->height());
}

void TestMainWindow::ctrlDeleteRemovesRecordChangesAndSnapshots() {
    Window w;
    // ID 1 is parcel C, the owner of the fixture's change row and snapshot folder.
    QVERIFY(w.parcels().locate(QStringLiteral("ID"), 1));
    w.grid().setFocus();
    QString asked;
    // The next question box is answered Yes and its text stored in asked. The key press below then
    // runs the whole deletion without waiting.
    answerNextQuestion(QMessageBox::Yes, &asked);
    QTest::keyClick(&w.grid(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, QStringLiteral("Smazat záznam „parcela 30 C“ i s jeho historií změn?"));
    // C is gone from the list, its change row from zmeny_parcel and its history folder from disk,
    // and nothing was reported as an error.
    QCOMPARE(w.parcels().recordCount(), 2);
    QCOMPARE(w.app->DM1->OpenStatement(QStringLiteral("SELECT COUNT(*) AS n FROM zmeny_parcel"))
                 ->integer(QStringLiteral("n")),
             0);
    QVERIFY(!QFileInfo::exists(w.folder.path() + QStringLiteral("historie/parcely/parcela-id-1")));
    QVERIFY(w.messages.errors.isEmpty());
}

void TestMainWindow::changesMarkedReadFromTheContextMenu() {
    Window w;
    TDM1& dm = *w.app->DM1;
    // All three parcels get both change flags, so three rows start flagged.
    dm.ExecuteStatement(QStringLiteral("UPDATE parcely SET zmena_vlastnici = 1, zmena_jine = 1"));
    dm.Obnovit_Query(w.parcels());
    const auto flagged = [&] {
        return dm
            .OpenStatement(QStringLiteral("SELECT COUNT(*) AS n FROM parcely WHERE "
                                          "zmena_vlastnici = 1 OR zmena_jine = 1"))
            ->integer(QStringLiteral("n"));
    };
    // Returns the grid action with exactly this text, or nullptr when there is none.
    const auto item = [&](const char* text) {
        for (QAction* a : w.grid().actions())
            if (a->text() == QString::fromUtf8(text))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    QCOMPARE(w.grid().contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(w.parcels().locate(QStringLiteral("nazev"), QStringLiteral("B")));
    // Marking B read clears its flags only, leaving A and C (2), and keeps B current with its
    // refreshed values.
    item("Označit jako přečtené")->trigger();
    QCOMPARE(flagged(), 2);
    QCOMPARE(w.parcels().text(QStringLiteral("nazev")), QStringLiteral("B")); // stays current
    QVERIFY(!w.parcels().yesNo(QStringLiteral("zmena_vlastnici")));
    // The second action clears every row, leaving no flagged parcel.
    item("Označit vše jako přečtené")->trigger();
    QCOMPARE(flagged(), 0);
}

void TestMainWindow::buttonCaptionsWholeAtTheSmallestSize() {
    Window w;
    TMain_Form& f = w.form();
    // The window cannot go below its minimum size, so resize(1, 1) takes it to that size. The
    // check below needs it narrower than 1366 px and lower than 500 px.
    f.resize(1, 1); // as small as the window lets itself be, half a screen and less
    QTRY_VERIFY(f.width() < 1366 && f.height() < 500);
    // Each button must be at least as wide as its size hint, so its caption is not cut.
    for (QToolButton* b :
         {f.Kontrola_Jednoho, f.Kontrola_Button, f.Insert_Button, f.http_SpeedButton,
          f.Parcely_Panel->normButton(), f.Parcely_Panel->maxButton()})
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    // Each list still shows three rows under its titles, whole.
    for (RecordGrid* grid : {f.Parcely_DBGrid, f.Stavby_DBGrid, f.Jednotky_DBGrid})
        QVERIFY2(grid->viewport()->height() >= 3 * grid->verticalHeader()->defaultSectionSize(),
                 qPrintable(QString::number(grid->viewport()->height())));
    // The buttons say what they do.
    QCOMPARE(f.Parcely_Panel->maxButton()->text(), QStringLiteral("Zvětšit"));
    QCOMPARE(f.Parcely_Panel->normButton()->text(), QStringLiteral("Zmenšit"));
}

void TestMainWindow::listsSayWhatTheApiAloneDoesNotWatch() {
    Window w;
    // No note is shown while the portal does the checks.
    QCOMPARE(w.form().Parcely_Panel->note(), QString()); // the portal watches everything
    // A key is saved first, so the form can be saved with the API chosen as the source.
    ApiSettings::saveKey(w.folder.path(), QStringLiteral("klic"));
    QAction* key = w.menuItem(QStringLiteral("Klíč k API katastru…"));
    QVERIFY(key);
    // Runs inside the Api_Form's modal loop that the menu item starts. It picks the Api source by
    // its button id in Zdroj_Group, saves and closes the form.
    QTimer::singleShot(0, [&] {
        w.app->Api_Form->Zdroj_Group->button(int(CheckSettings::Source::Api))->click();
        w.app->Api_Form->Ulozit_Button->click();
        w.app->Api_Form->accept();
    });
    key->trigger();
    // The choice is stored in the folder's settings, and after it every list shows the same note.
    QCOMPARE(CheckSettings::load(w.folder.path()).source, CheckSettings::Source::Api);
    for (RecordListPanel* panel :
         {w.form().Parcely_Panel, w.form().Stavby_Panel, w.form().Jednotky_Panel})
        QCOMPARE(panel->note(), QStringLiteral("kontrola jen přes API: vlastníci, omezení a jiné "
                                               "zápisy se nehlídají"));
}

void TestMainWindow::codeListsCanBeRenewedAtAnyTime() {
    Window w;
    QAction* renew = w.menuItem(QStringLiteral("Aktualizovat číselníky…"));
    QVERIFY(renew);
    QString offered;
    // The zero timer runs inside the question box's loop. It reads the offer and presses the
    // "Zrušit" button, if the box is there.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            offered = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Zrušit"))
                    b->click();
        }
    });
    renew->trigger();
    // The lists are there: renewing them is offered, and a cancel changes nothing.
    QVERIFY2(offered.startsWith(QStringLiteral("Číselníky katastrálních území, obcí a částí obcí "
                                               "lze nahradit")),
             qPrintable(offered));
    // Cancelling leaves the territory code list with as many rows as the fixture put in.
    QCOMPARE(w.app->DM1->KatastralniUzemi_Query.recordCount(), kFixtureTerritories);
}

void TestMainWindow::standardDialogsSpeakCzech() {
    // Fails with the package name when Qt's Czech translation cannot be installed.
    QVERIFY2(installCzechTranslation(), "Qt's Czech translation (qt6-translations-l10n)");
    // Qt's default English texts. None of them may appear once the translation is installed.
    const QStringList english = {
        QStringLiteral("&Undo"),       QStringLiteral("&Redo"),          QStringLiteral("Cu&t"),
        QStringLiteral("&Copy"),       QStringLiteral("&Paste"),         QStringLiteral("Delete"),
        QStringLiteral("Select All"),  QStringLiteral("&Yes"),           QStringLiteral("&No"),
        QStringLiteral("Cancel"),      QStringLiteral("&Open"),          QStringLiteral("Look in:"),
        QStringLiteral("File &name:"), QStringLiteral("Files of type:"), QStringLiteral("&OK"),
        QStringLiteral("Folder")};
    QStringList shown;
    // Takes ownership of the created menu so it is deleted after use. A text after a tab, the
    // shortcut, is dropped before comparing.
    const auto menuTexts = [&shown](std::unique_ptr<QMenu> menu) {
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                shown.append(action->text().section(u'\t', 0, 0));
    };
    QLineEdit edit;
    menuTexts(std::unique_ptr<QMenu>(edit.createStandardContextMenu()));
    QPlainTextEdit notes;
    menuTexts(std::unique_ptr<QMenu>(notes.createStandardContextMenu()));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Veritam"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    for (const QAbstractButton* b : box.buttons())
        shown.append(b->text());
    QFileDialog files;
    // The non-native dialog is made of Qt widgets, so its labels and buttons can be found as
    // children.
    files.setOption(QFileDialog::DontUseNativeDialog);
    for (const QLabel* label : files.findChildren<QLabel*>())
        shown.append(label->text());
    for (const QAbstractButton* b : files.findChildren<QPushButton*>())
        shown.append(b->text());
    // The type of a folder in its list of files.
    QFileSystemModel folders;
    // The type text of a folder comes from QFileSystemModel, shown here for the system temporary
    // folder.
    const QModelIndex tmp = folders.index(QDir::tempPath());
    shown.append(folders.type(tmp));
    QCOMPARE(folders.type(tmp), QStringLiteral("Složka"));
    // More than 15 texts must be gathered, so the check below is not passed by an empty list.
    // "Zrušit" must be among them.
    QVERIFY(shown.size() > 15);
    for (const QString& text : shown)
        QVERIFY2(!english.contains(text), qPrintable(text));
    QVERIFY2(shown.contains(QStringLiteral("Zrušit")), qPrintable(shown.join(u'|')));
}

void TestMainWindow::fieldsThatCannotBeEditedLookSo() {
    Window w;
    QLineEdit* search = w.app->Insert_Form->KU_Hledat_1_Edit;
    // ensurePolished makes sure the style has set the palette before the colours are read.
    search->ensurePolished();
    const auto looksReadOnly = [search] {
        // A field looks read-only when its base colour is the same as the window colour.
        return search->palette().color(QPalette::Base) == search->palette().color(QPalette::Window);
    };
    QVERIFY(search->isReadOnly());
    QVERIFY(looksReadOnly());
    // Switching read-only off and back on must change the look both ways, so the look follows the
    // property and is not fixed once.
    search->setReadOnly(false);
    QVERIFY(!looksReadOnly());
    search->setReadOnly(true);
    QVERIFY(looksReadOnly());
}

void TestMainWindow::singleCheckNamesItsRecord() {
    Window w;
    TMain_Form& f = w.form();
    // The window must be active for focus changes to reach it, and the tooltip follows the focus.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Log_Memo->setFocus();
    // With the focus outside the list, the tooltip asks for a record to be clicked first.
    QTRY_VERIFY(f.Kontrola_Jednoho->toolTip().contains(QStringLiteral("klepněte nejprve")));
    w.grid().setFocus();
    QVERIFY(w.parcels().locate(QStringLiteral("nazev"), QStringLiteral("B")));
    // With the list focused and B current, the tooltip names B. B has druh_cislovani 1 and is
    // shown with "st.", unlike "parcela 30 C".
    QTRY_COMPARE(f.Kontrola_Jednoho->toolTip(),
                 QStringLiteral("Zkontroluje vybraný záznam: parcela st. 20 B"));
}

void TestMainWindow::failedCheckIsMarkedInTheList() {
    Window w;
    const QDateTime when(QDate(2026, 12, 12), QTime(8, 1));
    // Only parcel ID 1 gets an error text and an error time.
    w.app->DM1->UpdateFields(1, QStringLiteral("parcely"),
                             {{QStringLiteral("chyba_kontroly"), QStringLiteral("Nenalezeno.")},
                              {QStringLiteral("chyba_datum"), when}});
    w.app->DM1->Obnovit_Query(w.parcels());
    const auto* delegate = qobject_cast<FlagCellDelegate*>(w.grid().itemDelegate());
    QVERIFY(delegate);
    int failed = -1;
    // The row of ID 1 is searched for, so the check does not depend on the sort order of the list.
    for (int row = 0; row < w.parcels().recordCount(); ++row)
        if (w.parcels().rowValue(row, w.parcels().fieldIndex(QStringLiteral("ID"))).toInt() == 1)
            failed = row;
    // The failure text goes only on the posledni_kontrola cell of the failed row and includes the
    // error time in the dataset's date-time format. Other cells of that row and other rows get an
    // empty string.
    QCOMPARE(
        delegate->failure(w.cell(failed, "posledni_kontrola")),
        QStringLiteral("Kontrola %1 se nezdařila: Nenalezeno.").arg(Dataset::dateTimeText(when)));
    QCOMPARE(delegate->failure(w.cell(failed, "nazev")), QString());
    QCOMPARE(delegate->failure(w.cell(failed == 0 ? 1 : 0, "posledni_kontrola")), QString());
    // The mark: red in the cell's top right corner.
    const QImage image = w.grid().viewport()->grab().toImage();
    const QRect r = w.grid().visualRect(w.cell(failed, "posledni_kontrola"));
    // Samples 2 px inside the cell's top-right corner.
    QCOMPARE(QColor(image.pixel(r.right() - 2, r.top() + 2)).rgb(), qRgb(200, 0, 0));
}

void TestMainWindow::journalIsVerifiedFromTheMenu() {
    Window w; // its change row opened the journal at the start
    QAction* verify = w.menuItem(QStringLiteral("Ověřit záznamy…"));
    QVERIFY(verify);
    // Each call arms a zero timer that copies the result box's text and details and closes it
    // inside the box's modal loop. It then runs the menu item and returns "text|details".
    const auto shown = [&] {
        QString text;
        QString details;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                details = box->detailedText();
                box->accept();
            }
        });
        verify->trigger();
        return text + u'|' + details;
    };
    QVERIFY2(shown().contains(QStringLiteral("Vše souhlasí s deníkem")), qPrintable(shown()));
    // Changing the stored filename makes change row 1 disagree with the journal, and exactly one
    // mismatch is reported.
    w.app->DM1->ExecuteStatement(QStringLiteral("UPDATE zmeny_parcel SET filename = 'jiny.html'"));
    const QString altered = shown();
    QVERIFY2(altered.contains(QStringLiteral("S deníkem nesouhlasí: 1")) &&
                 altered.contains(QStringLiteral("řádek změny č. 1 byl změněn")),
             qPrintable(altered));
}

void TestMainWindow::secondaryWindowsOpenCentred_data() {
    QTest::addColumn<QString>("opener"); // a menu item's or a button's text
    // Each row's name is the text used to find a menu item or to pick a button.
    for (const char* opener : {"Automatická kontrola", "Zadat heslo do CUZK", "Upozornění !!!",
                               "Nový a upravit", "Otevřít historii", "(změny po kontrole)"})
        QTest::newRow(opener) << QString::fromUtf8(opener);
}

void TestMainWindow::secondaryWindowsOpenCentred() {
    QFETCH(QString, opener);
    Window w;
    TMain_Form& f = w.form();
    Application& app = *w.app;
    // Moves the main window off its starting place, so a window centred on the screen rather than
    // on the main window is caught.
    f.move(f.pos() + QPoint(-60, 10)); // not where the screen's centre would put them
    QWidget* window = nullptr;
    std::function<void()> open;
    // A menu item is tried first. For one, the window is picked by the text's first letter: 'A'
    // gives Auto_Form, 'Z' gives About_Form, and any other gives Upozorneni_Form.
    if (QAction* item = w.menuItem(opener)) {
        open = [item] { item->trigger(); };
        window = opener.startsWith(u'A')   ? static_cast<QWidget*>(app.Auto_Form.get())
                 : opener.startsWith(u'Z') ? static_cast<QWidget*>(app.About_Form.get())
                                           : app.Upozorneni_Form.get();
    } else if (opener == QLatin1String("Nový a upravit")) {
        open = [&f] { f.Insert_Button->click(); };
        window = app.Insert_Form.get();
    } else if (opener == QLatin1String("Otevřít historii")) {
        // The history button acts on the focused list, so the parcel grid is focused first.
        w.grid().setFocus();
        open = [&f] { f.OtevriHistorii_button->click(); };
        window = app.Zmeny_Form.get();
    } else {
        // Adds a summary line first, so the summary window has something to show.
        f.addSummaryLine(QStringLiteral("Změna u parcely p. č. 10"));
        open = [&f] { f.showSummary(); };
        window = app.Log_Form.get();
    }
    QPoint centre;
    // Timers also fire inside a modal window's own event loop. The poll sees the window once it is
    // visible, records the centre of its frame and closes it, which returns open().
    QTimer poll; // also inside a modal window's own event loop
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!window->isVisible())
            return;
        poll.stop();
        centre = window->frameGeometry().center();
        window->close();
    });
    poll.start(20);
    open();
    // Waits until the poll has stopped, which happens only after the window was seen.
    QTRY_VERIFY(!poll.isActive());
    // Within the frame of a window shown the first time, which is not known before.
    const QPoint expected = f.frameGeometry().center();
    // The centres may differ by at most 4 px, as a Manhattan distance.
    QVERIFY2((centre - expected).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1, %2 against %3, %4")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(expected.x())
                            .arg(expected.y())));
}

int main(int argc, char* argv[]) {
    // The platform is chosen when QApplication is created, so it is set before. The offscreen
    // configuration file named by VERITAM_LAPTOP_SCREEN supplies the screens the tests expect.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VERITAM_LAPTOP_SCREEN);
    QApplication application(argc, argv);
    TestMainWindow test;
    // argc and argv are passed on so that QtTest's own command-line options work.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_MainWindow.moc"
