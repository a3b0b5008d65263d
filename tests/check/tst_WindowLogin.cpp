// A private person's login in the portal window, with the real browser against the simulator
// and its stand-in identity provider.
#include "PortalSimulator.h"
#include "TestSupport.h"

#include "app/Application.h"
#include "app/TLog_Form.h"
#include "app/TMain_Form.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/PortalCredentials.h"
#include "portal/TBrowser_Form.h"
#include "settings/TAbout_Form.h"
#include "store/TDM1.h"

#include <QApplication>
#include <QFrame>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// Builds the simulator state used by every test here. It requires the login step and has one
// territory with three parcels. Parcel 1's owner comes from the argument and is filled in with arg
// before the text is parsed. So a run against a state made with a different owner finds a change
// only on parcel 1, while parcels 2 and 3 stay the same.
QJsonObject world(const QString& owner = QStringLiteral("Novák Jan")) {
    return QJsonDocument::fromJson(QStringLiteral(R"({
      "loginStep": true,
      "territories": [{"code": 602582, "name": "Benice"}],
      "objects": [
        {"kind": "parcel", "territory": 602582, "number": "1", "owners": [["%1"]]},
        {"kind": "parcel", "territory": 602582, "number": "2", "owners": [["B"]]},
        {"kind": "parcel", "territory": 602582, "number": "3", "owners": [["C"]]}
      ]})")
                                       .arg(owner)
                                       .toUtf8())
        .object();
}

/// The person at the screen: whenever the login bar shows, they choose the national
/// identity's tile and log in on the identity provider's page, by the pages' own controls.
/// Summaries at a run's end are closed. `present` false: they do nothing.
class PersonAtTheScreen : public QObject {
public:
    // Polls every 50 ms for as long as the object lives. The run's button click returns only once
    // the run is over, so the polling happens in the event loops that run during the click.
    // Scoping a PersonAtTheScreen inside a test therefore limits it to the clicks made while it
    // exists.
    PersonAtTheScreen(Application& app)
        : m_app(app) {
        connect(&m_timer, &QTimer::timeout, this, &PersonAtTheScreen::look);
        m_timer.start(50);
    }

    // When false, look still records barSeen and logWhileWaiting and still closes summaries, but
    // it never runs a script on the page.
    bool present = true;
    int logins = 0;          ///< forms sent to the identity provider
    bool barSeen = false;    ///< the login bar showed, in the window in front, with scripts
    QString logWhileWaiting; ///< the run log when the bar first showed
    QString summary;         ///< the last summary shown

private:
    // Summaries are closed first on every tick, whether or not the bar shows, so a run's end never
    // blocks on an open log window. barSeen is decided once, at the bar's first sighting. It is
    // true only if the portal window was visible, was the active modal widget and had JavaScript
    // enabled at that moment. The main log is copied at that same moment.
    void look() {
        if (m_app.Log_Form->isVisible()) {
            summary = m_app.Log_Form->Memo1->toPlainText();
            m_app.Log_Form->close();
        }
        TBrowser_Form& form = *m_app.Browser_Form;
        if (!form.LoginBar->isVisible())
            return;
        if (!barSeen) {
            barSeen =
                form.isVisible() && QApplication::activeModalWidget() == &form &&
                form.WB->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
            logWhileWaiting = m_app.Main_Form->Log_Memo->toPlainText();
        }
        // runJavaScript answers asynchronously. m_busy keeps a second script from being queued
        // while the previous result has not come back, so one page is never clicked twice within
        // the same wait.
        if (!present || m_busy)
            return;
        m_busy = true;
        // Each page is acted on once: a click leaves its mark on the page.
        form.WB->page()->runJavaScript(
            QStringLiteral(
                "(function () { if (document.body.dataset.done) return '';"
                "  var name = document.getElementById('uzivatel');"
                "  if (name) { document.body.dataset.done = 1; name.value = 'Jana Nováková';"
                "    document.getElementById('heslo').value = 'tajné';"
                "    document.getElementById('pokracovat').click(); return 'sent'; }"
                "  var tile = document.getElementById('niaSubmitBtn');"
                "  if (tile) { document.body.dataset.done = 1; tile.click(); }"
                "  return ''; })()"),
            [this](const QVariant& result) {
                // Only the identity form branch returns "sent". Clicking the tile returns an empty
                // string, so logins counts submitted forms and not pages visited.
                m_busy = false;
                if (result.toString() == QLatin1String("sent"))
                    ++logins;
            });
    }

    // A reference, so the Application must outlive the person. The tests create each person in a
    // narrower scope than m_app.
    Application& m_app;
    QTimer m_timer;
    bool m_busy = false;
};

// True if any recorded request's host starts with hostStart; an empty list gives false. This is a
// prefix match, so "login." matches every host beginning with that text.
bool asked(const QList<QJsonObject>& requests, const QString& hostStart) {
    return std::any_of(requests.begin(), requests.end(), [&](const QJsonObject& r) {
        return r[QStringLiteral("host")].toString().startsWith(hostStart);
    });
}

} // namespace

// Every test starts from a fresh data folder and a new Application made in init. The simulator is
// created once and reset to world() before each test.
class TestWindowLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void runWaitsForTheLoginAndItLastsUntilLoggedOut();
    void waitEndsAfterItsTime();
    void secondExpiryWithinARunEndsIt();

private:
    QString log() const { return m_app->Main_Form->Log_Memo->toPlainText(); }
    std::unique_ptr<PortalSimulator> m_sim;
    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<RecordingMessages> m_messages;
    std::unique_ptr<Application> m_app;
};

void TestWindowLogin::initTestCase() {
    m_sim = std::make_unique<PortalSimulator>(world());
}

void TestWindowLogin::init() {
    // The previous Application is destroyed before the data folder it used is replaced.
    m_app.reset();
    // Tests change the simulator's state, so it is restored here and each test begins with the
    // same three parcels.
    m_sim->setState(world());
    m_folder = std::make_unique<TempDataFolder>();
    m_folder->createDatabaseWithCodeLists();
    {
        // The braces end this store before the account is saved and the Application opens the same
        // folder.
        OpenedStore s(m_folder->path());
        // Three parcels, numbered 1 to 3 in territory 602582 and all marked for checking, match
        // the simulator's three parcel objects.
        for (int n = 1; n <= 3; ++n)
            s.exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, "
                                  "druh_cislovani, cislo_1, nazev, kontrolovat) VALUES (1, "
                                  "602582, 'PKN', 2, %1, 'parcela %1', 1)")
                       .arg(n));
        s.exec(QStringLiteral("UPDATE user_table SET login = 'jan'"));
    }
    saveAccount(m_folder->path());
    // The window login way is the case under test. With it, a run shows the login bar in the
    // portal window and waits for the person there.
    PortalCredentials::saveLoginWay(m_folder->path(), PortalCredentials::LoginWay::Window);
    // Cleared after setup, so requests() holds only what the Application sends from here on.
    m_sim->clearLog();
    m_messages = std::make_unique<RecordingMessages>();
    m_app = std::make_unique<Application>(
        CommandLine({QStringLiteral("--files"), m_folder->path()}), *m_messages);
    m_app->Main_Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->Main_Form.get()));
}

void TestWindowLogin::runWaitsForTheLoginAndItLastsUntilLoggedOut() {
    TMain_Form& main = *m_app->Main_Form;
    TBrowser_Form& portal = *m_app->Browser_Form;
    {
        // The person's timer stops when this scope ends, so nothing acts on the pages during the
        // assertions after it.
        PersonAtTheScreen person(*m_app);
        main.Kontrola_Button->click();
        QVERIFY(person.barSeen);
        QVERIFY2(person.logWhileWaiting.endsWith(QStringLiteral(
                     "Čekám na přihlášení v okně Nahlížení do KN (nejvýše 10 min)…")),
                 qPrintable(person.logWhileWaiting));
        // Exactly one form is sent: the tile page leads to the identity form, and that form is
        // filled once.
        QCOMPARE(person.logins, 1);
    }
    QVERIFY2(log().endsWith(QStringLiteral("KONTROLA SKONČILA")), qPrintable(log()));
    // All three parcels were looked up, so each now has an owners fingerprint.
    QCOMPARE(OpenedStore(m_folder->path())
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM parcely WHERE hash_vlastnici IS "
                                        "NOT NULL"))
                 .toInt(),
             3);
    // The window hid again, its page without scripts; the program typed into no page.
    QVERIFY(!portal.isVisible() && !portal.LoginBar->isVisible());
    QVERIFY(!portal.WB->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    for (const QJsonObject& r : m_sim->requests())
        QVERIFY(
            !r[QStringLiteral("params")].toObject().contains(QStringLiteral("PAR_LoginUsername")));
    QVERIFY(asked(m_sim->requests(), QStringLiteral("identita.idp.test")));

    // The next run, within the login's life, asks nobody and finds the change.
    OpenedStore(m_folder->path()).dm.MarkSeen(RecordKind::Parcel, std::nullopt);
    // Only parcel 1's owner differs from the first run. The summary must therefore name that
    // parcel alone, with only its owners.
    m_sim->setState(world(QStringLiteral("Nováková Marie")));
    m_sim->clearLog();
    {
        PersonAtTheScreen person(*m_app);
        main.Kontrola_Button->click();
        // The login kept from the first run is still valid, so the bar never shows.
        QVERIFY(!person.barSeen);
        QCOMPARE(person.summary,
                 QStringLiteral("Změna u parcely p. č. 1, vlastní označení parcela 1: vlastníci"));
    }
    // Proves the second run contacted no login host at all.
    QVERIFY(!asked(m_sim->requests(), QStringLiteral("login.")));

    // "Odhlásit" ends the portal's session and the one kept: the next run asks again, and
    // its own button ends the wait.
    m_sim->clearLog();
    // Logging out from the about window must both call the portal's logout path and delete the
    // login kept in the program.
    m_app->About_Form->Odhlasit_Button->click();
    QCOMPARE(m_messages->messages.last(),
             QStringLiteral("Odhlášeno; přihlášení uložené v programu je smazáno."));
    QVERIFY(asked(m_sim->requests(), QStringLiteral("nahlizeni.")));
    const QList<QJsonObject> logout = m_sim->requests();
    QVERIFY(std::any_of(logout.begin(), logout.end(), [](const QJsonObject& r) {
        return r[QStringLiteral("path")].toString() == QLatin1String("/Odhlaseni");
    }));
    m_sim->clearLog();
    {
        PersonAtTheScreen person(*m_app);
        // With no one acting, the wait can end only through the interrupt button, which the timer
        // below clicks as soon as the bar shows.
        person.present = false;
        QTimer interrupter;
        connect(&interrupter, &QTimer::timeout, this, [&] {
            if (portal.LoginBar->isVisible())
                portal.PrerusitPrihlaseni_Button->click();
        });
        interrupter.start(50);
        main.Kontrola_Button->click();
        // On failure the message adds the log's tail and any recorded errors.
        QVERIFY2(person.barSeen, qPrintable(log().right(600) + m_messages->errors.join(u'\n')));
    }
    QVERIFY2(log().endsWith(QStringLiteral("KONTROLA PŘERUŠENA, zkontrolované záznamy: 0")),
             qPrintable(log().right(200)));
    QVERIFY(!portal.isVisible());
    // No request went to a lookup path, so the run stopped before looking anything up and reports
    // 0 records checked.
    for (const QJsonObject& r : m_sim->requests())
        QVERIFY(!r[QStringLiteral("path")].toString().startsWith(QLatin1String("/Vyber")));
}

void TestWindowLogin::waitEndsAfterItsTime() {
    // A wait of one second is written to the settings before the click, and the run uses it. With
    // no person acting, the wait runs out quickly instead of lasting the default time shown in the
    // first test.
    IniFile::write(DataFolder::settingsFile(m_folder->path()), QStringLiteral("portal"),
                   QStringLiteral("cekani_na_prihlaseni_s"), QStringLiteral("1"));
    PersonAtTheScreen person(*m_app);
    person.present = false;
    m_app->Main_Form->Kontrola_Button->click();
    QVERIFY(person.barSeen);
    QVERIFY2(log().contains(QStringLiteral("Přihlášení v okně Nahlížení do KN nebylo dokončeno do "
                                           "1 s.")),
             qPrintable(log()));
    // Once the wait ends, the portal window is hidden again and no lookup is made.
    QVERIFY(!m_app->Browser_Form->isVisible());
    for (const QJsonObject& r : m_sim->requests())
        QVERIFY(!r[QStringLiteral("path")].toString().startsWith(QLatin1String("/Vyber")));
}

void TestWindowLogin::secondExpiryWithinARunEndsIt() {
    // A login lasts a few pages: it expires during the second parcel, is asked for again,
    // and expires once more.
    QJsonObject state = world();
    // The login expires after a few pages. The first expiry is handled by one new login, and the
    // second one ends the run.
    state[QStringLiteral("loginExpiresAfter")] = 6;
    m_sim->setState(state);
    PersonAtTheScreen person(*m_app);
    m_app->Main_Form->Kontrola_Button->click();
    // Two forms are sent: one when the run starts and one after the first expiry.
    QCOMPARE(person.logins, 2);
    QVERIFY2(log().contains(QStringLiteral("KONTROLA UKONČENA: Přihlášení k portálu vypršelo; "
                                           "přihlaste se v okně Nahlížení do KN, nebo nastavte "
                                           "zdroj api.")),
             qPrintable(log()));
    // Exactly one parcel has no owners fingerprint, because the second expiry ended the run before
    // its lookup was recorded.
    QCOMPARE(OpenedStore(m_folder->path())
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM parcely WHERE hash_vlastnici IS "
                                        "NULL"))
                 .toInt(),
             1);
}

int main(int argc, char* argv[]) {
    // The browser environment is prepared before the QApplication object is created.
    prepareBrowserEnvironment();
    QApplication app(argc, argv);
    TestWindowLogin test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_WindowLogin.moc"
