// The change history window with the real snapshot browser, a real database and data folder.
#include "LoopbackHttpServer.h"
#include "QuestionAnswer.h"
#include "TestSupport.h"

#include "analysis/ChangeRecorder.h"
#include "history/TZmeny_Form.h"
#include "portal/CzechContextMenu.h"
#include "portal/PortalBrowser.h"
#include "portal/SnapshotView.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <string_view>

using namespace veritam;
using namespace veritam::test;

namespace {

/// A snapshot as the recorder writes it: the header, then an information page.
QByteArray snapshot(const QString& owners) {
    // Only the owners table varies. The restrictions section is always "Bez zápisu.", which is why
    // the report lists it as unchanged.
    return (QStringLiteral("<!DOCTYPE html><html><head><link href=\"../../../cascade1.css\" "
                           "rel=\"stylesheet\"/></head><body><h1>Informace o stavbě</h1>"
                           "<h2>Vlastníci, jiní oprávnění</h2><table>%1</table>"
                           "<h2>Omezení vlastnického práva</h2><table><tr><td>Bez zápisu."
                           "</td></tr></table></body></html>")
                .arg(owners))
        .toUtf8();
}

} // namespace

// init and cleanup give every slot a new store and a new form. The form is reset before the store
// because it is built over the store's objects.
class TestChangeHistory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listShowsNewestFirstAndTheSelectedDate();
    void twoChangesOfOneSecondAreShownApart();
    void deletionAsksAndKeepsWhatIsShown();
    void snapshotReachesNothingOutside();
    void contextMenuIsCzechAndShort();

private:
    /// A building with changes whose snapshots hold these owners, oldest first.
    int building(std::initializer_list<const char*> owners);
    void open(int buildingId);
    // Only the file name is compared, so the checks do not depend on the temporary folder's path.
    QString shown() const { return QFileInfo(m_form->WebBrowser1->shownPath()).fileName(); }

    std::unique_ptr<StoreFixture> m_store;
    std::unique_ptr<TZmeny_Form> m_form;
};

void TestChangeHistory::init() {
    m_store = std::make_unique<StoreFixture>(true); // the list joins the code lists
    m_form = std::make_unique<TZmeny_Form>(m_store->dm, m_store->messages);
}

void TestChangeHistory::cleanup() {
    m_form.reset();
    m_store.reset();
}

// Each call inserts one more building row and takes MAX(ID) as its id. The deletion test ends with
// two buildings for this reason. For each owners string, in order, it writes a snapshot and
// records a change under a path relative to the data folder.
int TestChangeHistory::building(std::initializer_list<const char*> owners) {
    m_store->exec(QStringLiteral("INSERT INTO stavby (user_id, obec, cast_obce, typ_stavby, "
                                 "cislo_stavby, nazev) VALUES (1, 554782, 1520, 1, 45, 'Dům')"));
    const int id = m_store->scalar(QStringLiteral("SELECT MAX(ID) FROM stavby")).toInt();
    const QString folder = QStringLiteral("historie/stavby/stavba-id-%1/").arg(id);
    QDir().mkpath(m_store->folder.path() + folder);
    // day starts at 1 and goes up by one per entry, so the list is oldest first, and the second
    // entry's file name carries 02.
    int day = 1;
    for (const char* owner : owners) {
        const QString name =
            folder + QStringLiteral("2026.03.%1,10.00.00.html").arg(day, 2, 10, QChar(u'0'));
        writeFile(m_store->folder.path() + name, snapshot(QString::fromUtf8(owner)));
        // The change keeps the relative name. Readers such as the deletion test prepend the folder
        // path to find the file.
        m_store->dm.InsertChange(QStringLiteral("zmeny_staveb"), QStringLiteral("id_stavby"),
                                 QString::number(id), QDateTime(QDate(2026, 3, day), QTime(10, 0)),
                                 name);
        ++day;
    }
    return id;
}

/// As the main window opens it for the building.
void TestChangeHistory::open(int buildingId) {
    TDM1& dm = m_store->dm;
    // The building query is refreshed and made current first, so the changes reloaded next are
    // those of this building.
    m_store->refresh(dm.Stavby_Query);
    QVERIFY(dm.Stavby_Query.locate(QStringLiteral("ID"), buildingId));
    dm.Obnovit_Query(dm.ZmenyStaveb_Query);
    m_form->setDataSource(dm.ZmenySTaveb_DataSource);
    // Calling the double-click handler once makes the form start out showing a change.
    m_form->Zmeny_DBGridDblClick();
    m_form->show();
    // The form is shown and exposed before geometry is measured and clicks are sent.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestChangeHistory::listShowsNewestFirstAndTheSelectedDate() {
    // Three snapshots: one sole owner, then two halves, then the other owner alone. On opening,
    // the newest is row 0 and is shown, and its report lists the removed lines with − and the
    // added one with +.
    const int id =
        building({"<tr><td>Novák</td><td>1/1</td></tr>",
                  "<tr><td>Novák</td><td>1/2</td></tr><tr><td>Dvořák</td><td>1/2</td></tr>",
                  "<tr><td>Dvořák</td><td>1/1</td></tr>"});
    open(id);
    QTableView* list = m_form->Zmeny_DBGrid;
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Datum změny"));
    QVERIFY(list->model()->index(0, 0).data().toString().startsWith(QStringLiteral("3.3.2026")));
    QCOMPARE(shown(), QStringLiteral("2026.03.03,10.00.00.html"));
    const QString report = m_form->Rozdily->toPlainText();
    QVERIFY2(report.contains(QStringLiteral("Vlastníci, jiní oprávnění")) &&
                 report.contains(QStringLiteral("− Novák | 1/2")) &&
                 report.contains(QStringLiteral("− Dvořák | 1/2")) &&
                 report.contains(QStringLiteral("+ Dvořák | 1/1")) &&
                 report.contains(QStringLiteral("Beze změny: Omezení vlastnického práva.")),
             qPrintable(report));

    // The wheel moves nothing; an arrow key or a click shows the date it makes current.
    const QPoint centre = list->viewport()->rect().center();
    // A delta of -120 is one wheel notch down. The current row must stay 0 after it.
    QWheelEvent wheel(centre, list->viewport()->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    QCOMPARE(m_store->dm.ZmenyStaveb_Query.currentRow(), 0);
    list->setFocus();
    // The down arrow moves the current row to 1 and shows the middle snapshot, whose report shows
    // the half share being added.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(m_store->dm.ZmenyStaveb_Query.currentRow(), 1);
    QCOMPARE(shown(), QStringLiteral("2026.03.02,10.00.00.html"));
    QVERIFY2(m_form->Rozdily->toPlainText().contains(QStringLiteral("+ Dvořák | 1/2")),
             qPrintable(m_form->Rozdily->toPlainText()));
    const QRect oldest = list->visualRect(list->model()->index(2, 0));
    // The oldest change has nothing before it, so its report opens with "První záznam nemovitosti"
    // rather than a diff.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, oldest.center());
    QCOMPARE(shown(), QStringLiteral("2026.03.01,10.00.00.html"));
    QVERIFY2(m_form->Rozdily->toPlainText().startsWith(QStringLiteral("První záznam nemovitosti")),
             qPrintable(m_form->Rozdily->toPlainText()));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(shown(), QStringLiteral("2026.03.03,10.00.00.html"));

    // The record's changes to hand over: as CSV, a row per change and section, and its report.
    QCOMPARE(m_form->Csv_Button->text(), QStringLiteral("Uložit změny CSV…"));
    QCOMPARE(m_form->Protokol_Button->text(), QStringLiteral("Uložit protokol PDF…"));
    const QString csv = m_store->folder.path() + QStringLiteral("zmeny.csv");
    // The export has one row per change and section, CRLF line ends and all fields quoted. The
    // first snapshot has no predecessor, so three changes give two rows. Several lines in one cell
    // are joined with " / ", and the source is empty because building() records none.
    m_form->saveChanges(csv);
    QFile table(csv);
    QVERIFY(table.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(table.readAll()),
             QStringLiteral("datum;zdroj;oddil;odebrano;pridano\r\n"
                            "\"2. 3. 2026 10:00:00\";\"\";\"Vlastníci, jiní oprávnění\";\"Novák | "
                            "1/1\";\"Novák | 1/2 / Dvořák | 1/2\"\r\n"
                            "\"3. 3. 2026 10:00:00\";\"\";\"Vlastníci, jiní oprávnění\";\"Novák | "
                            "1/2 / Dvořák | 1/2\";\"Dvořák | 1/1\"\r\n"));
    const QString pdf = m_store->folder.path() + QStringLiteral("protokol.pdf");
    m_form->saveReport(pdf);
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Only the PDF's leading marker is checked here, not its content.
    QVERIFY(written.read(5) == "%PDF-");
    // No error message may have been collected anywhere in the test.
    QVERIFY(m_store->messages.errors.isEmpty());
}

void TestChangeHistory::twoChangesOfOneSecondAreShownApart() {
    TDM1& dm = m_store->dm;
    const QDateTime moment(QDate(2026, 10, 25), QTime(2, 30, 0)); // the hour that comes twice
    // With a fixed clock, both recordings below fall in the same second.
    dm.setClock([moment] { return moment; });
    const int id = building({});
    // The first read through the API, the second on the portal.
    for (const char* owner : {"Novák", "Dvořák"}) {
        // The row is read again on each pass, so the second comparison starts from what the first
        // one stored.
        const auto row =
            dm.OpenStatement(QStringLiteral("SELECT * FROM stavby WHERE ID = %1").arg(id));
        Reading reading;
        reading.sections.vlastnici = QString::fromUtf8(owner);
        // Only the first reading sets a source. The second keeps the default, which the list shows
        // as "portál".
        if (owner == std::string_view("Novák"))
            reading.source = QStringLiteral("API");
        // any() is true only when the comparison recorded something. Both passes must record a
        // change.
        QVERIFY(ChangeRecorder::CompareAndRecord(
                    dm, WatchedRecord::read(RecordKind::Building, *row), reading,
                    QString::fromUtf8(snapshot(
                        QStringLiteral("<tr><td>%1</td></tr>").arg(QString::fromUtf8(owner)))))
                    .any());
    }
    open(id);
    QTableView* list = m_form->Zmeny_DBGrid;
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Zdroj"));
    // The second recording in the same second is listed first, with "(2. v téže sekundě)" added to
    // its source, and its file gets a "-2" suffix.
    QCOMPARE(list->model()->index(0, 1).data().toString(),
             QStringLiteral("portál (2. v téže sekundě)"));
    QCOMPARE(list->model()->index(1, 1).data().toString(), QStringLiteral("API"));
    // The snapshot has at least half of the window.
    QVERIFY2(
        m_form->WebBrowser1->height() * 2 >= m_form->height(),
        qPrintable(
            QStringLiteral("%1 of %2").arg(m_form->WebBrowser1->height()).arg(m_form->height())));
    QCOMPARE(shown(), QStringLiteral("2026.10.25,02.30.00-2.html")); // the later one
    const QString report = m_form->Rozdily->toPlainText();
    QVERIFY2(report.contains(QStringLiteral("− Novák")) &&
                 report.contains(QStringLiteral("+ Dvořák")),
             qPrintable(report));
    // Row 1 is the earlier recording, whose file name has no suffix.
    const QRect earlier = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, earlier.center());
    QCOMPARE(shown(), QStringLiteral("2026.10.25,02.30.00.html"));
}

void TestChangeHistory::deletionAsksAndKeepsWhatIsShown() {
    const int none = building({});
    open(none);
    QCOMPARE(m_form->Zmeny_DBGrid->model()->rowCount(), 0);
    m_form->Button1->click(); // asks nothing: a question would wait here
    const int one = building({"<tr><td>Novák</td><td>1/1</td></tr>"});
    open(one);
    // The path is taken now, because the change's row is gone after deletion.
    const QString file =
        m_store->folder.path() + m_store->dm.ZmenyStaveb_Query.text(QStringLiteral("filename"));
    // Answering No must leave both the row and the file in place.
    answerNextQuestion(QMessageBox::No);
    m_form->Button1->click();
    QCOMPARE(m_form->Zmeny_DBGrid->model()->rowCount(), 1);
    QVERIFY(QFileInfo::exists(file));
    // Answering Yes removes the row and the file. The form stays open, and the browser keeps the
    // path of the deleted file.
    answerNextQuestion(QMessageBox::Yes);
    m_form->Button1->click();
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->Zmeny_DBGrid->model()->rowCount(), 0);
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(m_form->WebBrowser1->shownPath(), file); // still shown
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_staveb")).toInt(), 0);
    // Deleting a change leaves both building rows in place.
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM stavby")).toInt(), 2);
    // The check journal is not rewritten: it says what went.
    QCOMPARE(m_store
                 ->scalar(QStringLiteral("SELECT vysledek || ' ' || zaznam FROM denik ORDER BY "
                                         "ID DESC LIMIT 1"))
                 .toString(),
             QStringLiteral("smazána změna %1").arg(one));
}

// A local HTTP server serves an image and a stylesheet. The snapshot page links them, embeds the
// server's root in an iframe and carries a script that would change the title.
void TestChangeHistory::snapshotReachesNothingOutside() {
    LoopbackHttpServer foreign;
    foreign.serve(QStringLiteral("/obrazek.png"), QByteArray("png"));
    foreign.serve(QStringLiteral("/cizi.css"), QByteArray("body { color: red }"));
    const QString path = m_store->folder.path() + QStringLiteral("snimek.html");
    writeFile(path, QStringLiteral("<!DOCTYPE html><html><head><title>snímek</title>"
                                   "<link rel=\"stylesheet\" href=\"%1\"/>"
                                   "<script>document.title = 'spuštěno';</script></head><body>"
                                   "<img src=\"%2\"/><iframe src=\"%3\"></iframe></body></html>")
                        .arg(foreign.url(QStringLiteral("/cizi.css")).toString(),
                             foreign.url(QStringLiteral("/obrazek.png")).toString(),
                             foreign.url(QStringLiteral("/")).toString())
                        .toUtf8());
    SnapshotView view(m_store->folder.path());
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.Navigate(path);
    // Waits up to 30 seconds for the page to finish loading.
    QVERIFY(loaded.wait(30000));
    QTest::qWait(500); // anything the page asks for later
    // No request may reach the server, whether for the stylesheet, the image or the iframe.
    QCOMPARE(foreign.requests, QStringList());
    // An unchanged title means the page's script did not run.
    QCOMPARE(view.title(), QStringLiteral("snímek"));
}

void TestChangeHistory::contextMenuIsCzechAndShort() {
    SnapshotView view(m_store->folder.path());
    // A custom policy lets the program build its own menu in place of the engine's default.
    QCOMPARE(view.contextMenuPolicy(), Qt::CustomContextMenu);
    std::unique_ptr<QMenu> menu(CzechContextMenu::menuFor(view));
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items.append(a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
    // Nothing is loaded and nothing is selected, so back, forward and copy are disabled and only
    // reload is enabled.
    QCOMPARE(items, texts({"Zpět (off)", "Vpřed (off)", "Obnovit", "Kopírovat (off)"}));
}

// Its own main, rather than a QtTest macro, so the environment and the engine are set up before
// QApplication exists.
int main(int argc, char* argv[]) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // offscreen is used only when no platform is set, so one can still be chosen from outside.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt WebEngine needs this attribute set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PortalBrowser::prepareEngine();
    QApplication app(argc, argv);
    TestChangeHistory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ChangeHistory.moc"
