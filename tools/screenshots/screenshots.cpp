// Shows the program at work on the portal simulator's demo objects, offscreen, and saves
// pictures of its windows: the main window after a check that found a change, the record
// editor after a save, the change history on the date clicked, with what changed, the API
// key's window, and the portal window while a run waits for the user's login.
#include "ApiSimulator.h"
#include "PortalSimulator.h"
#include "TestSupport.h"

#include "app/Application.h"
#include "app/CzechTranslation.h"
#include "app/TLog_Form.h"
#include "app/TMain_Form.h"
#include "entry/RecordGrid.h"
#include "entry/TInsert_Form.h"
#include "history/TLvHistorie_Form.h"
#include "history/TRizeni_Form.h"
#include "history/TZmeny_Form.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiSettings.h"
#include "portal/CheckSettings.h"
#include "portal/PortalCredentials.h"
#include "portal/SnapshotView.h"
#include "portal/TBrowser_Form.h"
#include "settings/TAbout_Form.h"
#include "settings/TApi_Form.h"
#include "settings/TOznameni_Form.h"
#include "settings/TUpozorneni_Form.h"
#include "store/TDM1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest>

#include <cstdio>
#include <tuple>

using namespace veritam;
using namespace veritam::test;

namespace {

QJsonObject demoState() {
    QFile file(QStringLiteral(VERITAM_DEMO_STATE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the demo state");
    return QJsonDocument::fromJson(file.readAll()).object();
}

/// The demo state after the bank's lien on the first parcel was struck off and a half of
/// it changed hands, while a proposal to sell the other half is under way.
QJsonObject demoStateChanged() {
    QJsonObject state = demoState();
    QJsonArray objects = state[QStringLiteral("objects")].toArray();
    QJsonObject first = objects[0].toObject();
    first[QStringLiteral("owners")] = QJsonArray{
        QJsonArray{QStringLiteral("Vlastnické právo"), QString()},
        QJsonArray{QStringLiteral("Novák Jan, Benická 12, Praha 10"), QStringLiteral("1/2")},
        QJsonArray{QStringLiteral("Svobodová Eva, Lipová 3, Praha 10"), QStringLiteral("1/2")}};
    first[QStringLiteral("restrictions")] = QJsonArray{};
    first[QStringLiteral("proceedings")] = QJsonArray{QStringLiteral("V-1234/2026-101")};
    objects[0] = first;
    state[QStringLiteral("objects")] = objects;
    return state;
}

/// The changed demo state with the proceeding's detail as the API gives it: founded and
/// sealed, and once `decided`, the entry allowed and the fee paid.
QJsonObject demoStateFollowed(bool decided) {
    QJsonObject state = demoStateChanged();
    QJsonArray steps = {QJsonArray{QStringLiteral("Založení řízení"), QStringLiteral("2026-12-01")},
                        QJsonArray{QStringLiteral("Zaplombování"), QStringLiteral("2026-12-01")}};
    if (decided)
        steps.append(QJsonArray{QStringLiteral("Rozhodnutí o povolení vkladu"),
                                QStringLiteral("2026-12-10")});
    state[QStringLiteral("proceedingDetails")] = QJsonArray{QJsonObject{
        {QStringLiteral("number"), QStringLiteral("V-1234/2026-101")},
        {QStringLiteral("received"), QStringLiteral("2026-12-01")},
        {QStringLiteral("state"), QStringLiteral("V řízení")},
        {QStringLiteral("payment"), decided ? QStringLiteral("U") : QStringLiteral("N")},
        {QStringLiteral("operations"), steps}}};
    return state;
}

/// The changed demo state with the two parcels in Benice on LV 4321; once `grown`, a parcel
/// split off a neighbour's land has come onto it and the yard has left it.
QJsonObject demoStateWithDeed(bool grown) {
    QJsonObject state = demoStateFollowed(true);
    QJsonArray objects = state[QStringLiteral("objects")].toArray();
    for (qsizetype i = 0; i < objects.size(); ++i) {
        QJsonObject o = objects[i].toObject();
        const QString id = o[QStringLiteral("id")].toString();
        if (id == QLatin1String("p1") || (id == QLatin1String("p2") && !grown))
            o[QStringLiteral("lv")] = 4321;
        else if (id == QLatin1String("p2"))
            o[QStringLiteral("lv")] = 4380;
        objects[i] = o;
    }
    QJsonObject added = objects[0].toObject();
    added[QStringLiteral("id")] = QStringLiteral("p9");
    added[QStringLiteral("number")] = QStringLiteral("347");
    added[QStringLiteral("subdivision")] = QStringLiteral("2");
    added[QStringLiteral("area")] = QStringLiteral("415");
    added[QStringLiteral("lv")] = grown ? 4321 : 4400;
    objects.append(added);
    state[QStringLiteral("objects")] = objects;
    return state;
}

/// The field behind the village split in two: parcel 1021/2 is gone from the cadastre,
/// 1021/5 and 1021/6 lie on its land.
QJsonObject demoStateSplit() {
    QJsonObject state = demoStateWithDeed(true);
    QJsonArray objects;
    for (const QJsonValue o : state[QStringLiteral("objects")].toArray()) {
        if (o[QStringLiteral("id")].toString() != QLatin1String("p3")) {
            objects.append(o);
            continue;
        }
        // Where the simulator put 1021/2, the third of its objects.
        for (const auto& [id, subdivision, x] :
             {std::tuple{990005, "5", -743190.0}, std::tuple{990006, "6", -743210.0}}) {
            QJsonObject part = o.toObject();
            part[QStringLiteral("id")] = QString::number(id);
            part[QStringLiteral("iskn")] = id;
            part[QStringLiteral("subdivision")] = QString::fromLatin1(subdivision);
            part[QStringLiteral("point")] = QJsonArray{x, -1043000.0};
            objects.append(part);
        }
    }
    state[QStringLiteral("objects")] = objects;
    return state;
}

void watchDemoObjects(const QString& dataFolder) {
    OpenedStore s(dataFolder);
    const char* const statements[] = {
        "INSERT INTO parcely (user_id, uzemi, typ_parcely, druh_cislovani, cislo_1, cislo_2, "
        "nazev, kontrolovat) VALUES (1, 602582, 'PKN', 2, 345, 6, 'Louka u potoka', 1)",
        "INSERT INTO parcely (user_id, uzemi, typ_parcely, druh_cislovani, cislo_1, nazev, "
        "kontrolovat) VALUES (1, 602582, 'PKN', 1, 12, 'Dvůr', 1)",
        "INSERT INTO parcely (user_id, uzemi, typ_parcely, puvod_parcely, druh_cislovani, "
        "cislo_1, cislo_2, nazev, kontrolovat) "
        "VALUES (1, 774871, 'PZE', 4, 2, 1021, 2, 'Pole za obcí', 1)",
        "INSERT INTO stavby (user_id, obec, cast_obce, typ_stavby, cislo_stavby, nazev, "
        "kontrolovat) VALUES (1, 554782, 1520, 1, 45, 'Rodinný dům', 1)",
        "INSERT INTO stavby (user_id, obec, cast_obce, typ_stavby, cislo_stavby, nazev, "
        "kontrolovat) VALUES (1, 582786, 11908, 2, 7, 'Chata', 1)",
        "INSERT INTO jednotky (user_id, obec, cast_obce, typ_stavby, cislo_stavby, "
        "cislo_jednotky, nazev, kontrolovat) "
        "VALUES (1, 554804, 8958, 1, 1200, 14, 'Byt po rodičích', 1)",
        "UPDATE user_table SET login = 'jan'"};
    for (const char* statement : statements)
        s.exec(QString::fromUtf8(statement));
}

void save(QWidget& window, const QString& file) {
    if (!window.grab().save(file))
        qFatal("cannot save %s", qPrintable(file));
    std::printf("%s\n", qPrintable(file));
}

/// Runs `open`, which shows a modal window, does there what `use` does, saves a picture of
/// `window` once `ready` says so (at most after 20 s), unless `file` is empty, and closes it.
void whileOpen(
    QWidget& window, const QString& file, const std::function<void()>& open,
    const std::function<bool()>& ready = [] { return true; },
    const std::function<void()>& use = {}) {
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    bool used = !use;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.isVisible())
            return;
        if (!used) {
            poll.stop(); // `use` may wait for pages of its own
            use();
            used = true;
            poll.start();
            return;
        }
        if (!ready() && waited.elapsed() < 20000)
            return;
        poll.stop();
        QTest::qWait(300); // the last paint
        if (!file.isEmpty())
            save(window, file);
        window.close();
    });
    poll.start(100);
    open();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veritam-screenshots FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VERITAM_LAPTOP_SCREEN);
    prepareBrowserEnvironment();
    QApplication application(argc, argv);
    installCzechTranslation();
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    QDir().mkpath(out + QStringLiteral("nejmensi"));

    PortalSimulator simulator(demoState());
    ApiSimulator api(demoState());
    TempDataFolder folder;
    folder.createDatabaseWithCodeLists();
    watchDemoObjects(folder.path());
    saveAccount(folder.path());
    RecordingMessages messages;
    Application app(CommandLine({QStringLiteral("--files"), folder.path()}), messages);
    TMain_Form& form = *app.Main_Form;
    app.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("the main window was not shown");

    // The first check records every object's first state; the second finds the change.
    // Each ends with the window of the changes found.
    const auto check = [&] { form.Kontrola_Button->click(); };
    whileOpen(*app.Log_Form, {}, check);
    // The user has seen the first states; the picture shows only what the second run found.
    for (RecordKind kind : kAllRecordKinds) {
        app.DM1->MarkSeen(kind, std::nullopt);
        app.DM1->Obnovit_Query(app.DM1->recordQuery(kind));
    }
    simulator.setState(demoStateChanged());
    whileOpen(*app.Log_Form, {}, check);
    if (!messages.errors.isEmpty())
        qFatal("%s", qPrintable(messages.errors.join(u'\n')));
    QTest::qWait(300);
    save(form, out + QStringLiteral("hlavni-okno.png"));
    // At its smallest, as on a small screen: for looking at, not for the README.
    const QSize size = form.size();
    form.resize(form.minimumSize());
    QTest::qWait(300);
    save(form, out + QStringLiteral("nejmensi/hlavni-okno.png"));
    form.resize(size);

    // The editor after a record was saved: it stays current, its territory shown.
    TInsert_Form& editor = *app.Insert_Form;
    whileOpen(
        editor, out + QStringLiteral("zaznamy.png"), [&] { form.Insert_Button->click(); },
        [] { return true; },
        [&] {
            app.DM1->Parcely_Query.locate(QStringLiteral("nazev"), QStringLiteral("Dvůr"));
            editor.Parcely_DBNavigator->BtnClick(DBNavigator::Edit);
            editor.DBEdit4->setFocus();
            editor.DBEdit4->end(false);
            QTest::keyClicks(editor.DBEdit4, QStringLiteral(" a stodola"));
            editor.Parcely_DBNavigator->BtnClick(DBNavigator::Post);
        });
    if (!messages.errors.isEmpty())
        qFatal("%s", qPrintable(messages.errors.join(u'\n')));
    // The units' page at the editor's smallest.
    whileOpen(
        editor, out + QStringLiteral("nejmensi/zaznamy.png"), [&] { form.Insert_Button->click(); },
        [] { return true; },
        [&] {
            editor.showPage(RecordKind::Unit);
            editor.resize(editor.minimumSize());
        });

    // The history of the record of the focused list.
    form.activateWindow();
    form.Parcely_DBGrid->setFocus();
    if (!QTest::qWaitFor([&] { return form.Parcely_DBGrid->hasFocus(); }))
        qFatal("the parcels' list did not take the focus");
    app.DM1->Parcely_Query.locate(QStringLiteral("nazev"), QStringLiteral("Louka u potoka"));
    bool loaded = false;
    QObject::connect(app.Zmeny_Form->WebBrowser1, &QWebEngineView::loadFinished,
                     [&loaded] { loaded = true; });
    // A click on the older date shows that day's page and what it changed.
    whileOpen(
        *app.Zmeny_Form, out + QStringLiteral("historie.png"),
        [&] { form.OtevriHistorii_button->click(); }, [&loaded] { return loaded; },
        [&] {
            if (!QTest::qWaitFor([&loaded] { return loaded; }, 20000))
                qFatal("the history's page was not shown");
            loaded = false;
            QTableView& dates = *app.Zmeny_Form->Zmeny_DBGrid;
            QTest::mouseClick(dates.viewport(), Qt::LeftButton, {},
                              dates.visualRect(dates.model()->index(1, 0)).center());
        });

    // The API's key, stored and checked, with the source of the checks.
    ApiSettings::saveKey(folder.path(), QStringLiteral("klic-api"));
    whileOpen(
        *app.Api_Form, out + QStringLiteral("api-klic.png"), [&] { app.Api_Form->exec(); },
        [] { return true; }, [&] { app.Api_Form->Overit_Button->click(); });

    // Where the news of an automatic run goes: a mailbox at a common provider.
    whileOpen(
        *app.Oznameni_Form, out + QStringLiteral("oznameni.png"),
        [&] { app.Oznameni_Form->exec(); }, [] { return true; },
        [&] {
            TOznameni_Form& f = *app.Oznameni_Form;
            f.Server_Edit->setText(QStringLiteral("smtp.seznam.cz"));
            f.Zabezpeceni_Combo->setCurrentIndex(1);
            f.Port_Edit->setValue(465);
            f.Uzivatel_Edit->setText(QStringLiteral("jan.novak@seznam.cz"));
            f.Heslo_Edit->setText(QStringLiteral("heslo"));
            f.Prijemci_Edit->setText(QStringLiteral("jan.novak@seznam.cz, eva.novakova@email.cz"));
            f.Push_Edit->setText(QStringLiteral("https://ntfy.sh/veritam-novak"));
        });

    // A proceeding followed through the API: its first reading, then the entry allowed and
    // the fee paid; the window of the proceedings, the one with news opened.
    IniFile::write(DataFolder::settingsFile(folder.path()), QStringLiteral("api"),
                   QStringLiteral("dotazu_za_sekundu"), QStringLiteral("0"));
    for (bool decided : {false, true}) {
        api.setState(demoStateFollowed(decided));
        whileOpen(*app.Log_Form, {}, check);
    }
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<TRizeni_Form*>(QApplication::activeModalWidget());
        if (!window)
            qFatal("the proceedings' window was not shown");
        window->Rizeni_Grid->setFocus();
        window->Rizeni_Grid->setCurrentCell(0, 0);
        QTest::qWait(300);
        save(*window, out + QStringLiteral("rizeni.png"));
        window->close();
    });
    form.Rizeni_Button->click();

    // A title deed watched whole, read with its parcel through the portal: its first
    // reading, then a parcel come onto it and one gone; its list and its history.
    CheckSettings::saveSource(folder.path(), CheckSettings::Source::Portal);
    simulator.setState(demoStateWithDeed(false));
    whileOpen(*app.Log_Form, {}, check);
    app.DM1->Parcely_Query.locate(QStringLiteral("nazev"), QStringLiteral("Louka u potoka"));
    form.watchTitleDeed(RecordKind::Parcel);
    whileOpen(*app.Log_Form, {}, check);
    simulator.setState(demoStateWithDeed(true));
    whileOpen(*app.Log_Form, {}, check);
    if (!messages.errors.isEmpty())
        qFatal("%s", qPrintable(messages.errors.join(u'\n')));
    QTest::qWait(300);
    // The log's end, which a picture taken at the window's smallest moved away from.
    form.Log_Memo->verticalScrollBar()->setValue(form.Log_Memo->verticalScrollBar()->maximum());
    save(form, out + QStringLiteral("listy-vlastnictvi.png"));
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<TLvHistorie_Form*>(QApplication::activeModalWidget());
        if (!window)
            qFatal("the title deed's history was not shown");
        window->Pribylo_List->setCurrentRow(0);
        QTest::qWait(1500); // the snapshot's page
        save(*window, out + QStringLiteral("lv-historie.png"));
        window->close();
    });
    app.DM1->Lv_Query.first();
    form.openTitleDeedHistory();

    // A parcel gone from the cadastre, as the API tells it, with its possible successors.
    CheckSettings::saveSource(folder.path(), CheckSettings::Source::Api);
    api.setState(demoStateSplit());
    whileOpen(*app.Log_Form, out + QStringLiteral("zanikla-parcela-souhrn.png"), check);
    if (!messages.errors.isEmpty())
        qFatal("%s", qPrintable(messages.errors.join(u'\n')));
    QTest::qWait(300);
    // The log's end, which a picture taken at the window's smallest moved away from.
    form.Log_Memo->verticalScrollBar()->setValue(form.Log_Memo->verticalScrollBar()->maximum());
    save(form, out + QStringLiteral("zanikla-parcela.png"));

    // The account window with a stored password, and the notice before the first portal use.
    whileOpen(*app.About_Form, out + QStringLiteral("prihlaseni.png"),
              [&] { app.About_Form->exec(); });
    whileOpen(*app.Upozorneni_Form, out + QStringLiteral("upozorneni.png"),
              [&] { app.Upozorneni_Form->exec(); });

    // A private person's login: logged out, the run waits on the portal's login page with
    // the bar that says what to do; the picture taken, its button ends the wait.
    // The portal alone: through both sources the API's agreeing readings would leave it out.
    CheckSettings::saveSource(folder.path(), CheckSettings::Source::Portal);
    app.About_Form->Odhlasit_Button->click();
    PortalCredentials::saveLoginWay(folder.path(), PortalCredentials::LoginWay::Window);
    QJsonObject tiles = demoState();
    tiles[QStringLiteral("loginStep")] = true;
    simulator.setState(tiles);
    TBrowser_Form& portal = *app.Browser_Form;
    bool pageShown = false;
    QObject::connect(portal.WB, &QWebEngineView::loadFinished, [&pageShown] { pageShown = true; });
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        if (!portal.LoginBar->isVisible() || !pageShown)
            return;
        waiting.stop();
        QTest::qWait(300);
        save(portal, out + QStringLiteral("prihlaseni-okno.png"));
        portal.PrerusitPrihlaseni_Button->click();
    });
    waiting.start(100);
    check();
    if (waiting.isActive())
        qFatal("the run did not wait for the login");
    return 0;
}
