// Start-up as the user sees it: the windows, the data folder's first start, and what it
// reports when the database cannot be used.
#include "TestSupport.h"

#include "analysis/ChangeRecorder.h"
#include "app/Application.h"
#include "app/TLog_Form.h"
#include "app/TMain_Form.h"
#include "entry/TInsert_Form.h"
#include "history/TZmeny_Form.h"
#include "portal/PortalCredentials.h"
#include "portal/TBrowser_Form.h"
#include "settings/TAbout_Form.h"
#include "settings/TAuto_Form.h"
#include "settings/TNastaveni_Form.h"
#include "settings/TUpozorneni_Form.h"
#include "store/Schema.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <sys/stat.h>

using namespace veritam;
using namespace veritam::test;

// The cases share no member state; each builds its own Application or process and data folder, and
// each _data slot feeds its rows to the case of the same name.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesTheDataFolderContent();
    void everythingCreatedIsTheOwnersOnly();
    void keepsTheUsersStyleSheets();
    void unusableDatabaseIsReportedAndStartUpGoesOn_data();
    void unusableDatabaseIsReportedAndStartUpGoesOn();
    void unwritableDataFolderIsReported();
    void emptyDatabaseFileIsMadeAnew();
    void leftoversOfAKilledCopyAreSwept();
    void showStartsTheAutomaticRunOnce();
    void programStartsAndEndsWhole();
};

// Given "/files" and an empty temporary folder, constructing the Application alone must produce
// the settings, the database, both style sheets and every window, with nothing reported to
// RecordingMessages.
void TestStartup::firstStartCreatesTheDataFolderContent() {
    TempDataFolder folder;
    RecordingMessages messages;
    Application app(CommandLine({QStringLiteral("/files"), folder.path()}), messages);
    // The stored folder equals folder.path(), which the checks below join directly to bare file
    // names, so the stored value carries its trailing separator.
    QCOMPARE(app.settings().DataFolder, folder.path());
    // On failure, every collected error is printed, one per line.
    QVERIFY2(messages.errors.isEmpty(), qPrintable(messages.errors.join(u'\n')));

    // Each form is paired with the exact title it must carry; all of them exist once construction
    // returns, but none may be visible before show().
    const QList<QPair<QWidget*, QString>> windows = {
        {app.Main_Form.get(), QStringLiteral("Veritam")},
        {app.Insert_Form.get(), QStringLiteral("Přidávání a úprava záznamů")},
        {static_cast<QWidget*>(app.Browser_Form.get()),
         QStringLiteral("Prohlížeč – Nahlížení do KN")},
        {static_cast<QWidget*>(app.Zmeny_Form.get()), QStringLiteral("Změny na nemovité věci")},
        {static_cast<QWidget*>(app.Nastaveni_Form.get()), QStringLiteral("Nastavení")},
        {static_cast<QWidget*>(app.About_Form.get()),
         QStringLiteral("O programu – přihlášení k portálu")},
        {static_cast<QWidget*>(app.Upozorneni_Form.get()), QStringLiteral("Upozornění")},
        {static_cast<QWidget*>(app.Log_Form.get()), QStringLiteral("Přehled změn")},
        {static_cast<QWidget*>(app.Auto_Form.get()), QStringLiteral("Automatická kontrola")},
    };
    for (const auto& [window, caption] : windows) {
        QCOMPARE(window->windowTitle(), caption);
        QVERIFY(!window->isVisible());
    }

    // These are the three files a first start must create. The name itself is the failure message.
    for (const char* name : {"katastr_data.sqlite", "cascade1.css", "cascade2.css"})
        QVERIFY2(QFileInfo::exists(folder.path() + QString::fromLatin1(name)), name);
    // The new database is open and holds a default user row whose login column has a placeholder
    // value. The territory list stays empty on a first start; cases that need filled code lists
    // use createDatabaseWithCodeLists instead.
    QVERIFY(app.DM1->ADOConnection.isOpen());
    QCOMPARE(app.DM1->User_Query.text(QStringLiteral("login")),
             QStringLiteral("prihlasovaci_jmeno"));
    QCOMPARE(app.DM1->KatastralniUzemi_Query.recordCount(), 0);
}

// Nothing the program creates under its default data folder may grant any permission bit to group
// or others, even under a permissive umask.
void TestStartup::everythingCreatedIsTheOwnersOnly() {
    // A desktop session's umask lets everyone read; the data are third persons' names.
    const mode_t previous = ::umask(022);
    TempDataFolder home;
    // With no "/files" argument, the default data folder follows XDG_DATA_HOME. It therefore lands
    // at <home>/data/Veritam/ inside the temporary folder.
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("data")).toUtf8());
    RecordingMessages messages;
    {
        Application app(CommandLine({}), messages);
        const QString folder = app.settings().DataFolder;
        QCOMPARE(folder, home.path() + QStringLiteral("data/Veritam/"));
        // A parcel row compared against an empty body must report some change. That writes the
        // snapshot and change-log files the walk then has to find.
        app.DM1->ExecuteStatement(QStringLiteral(
            "INSERT INTO parcely (user_id, uzemi, cislo_1, nazev) VALUES (1, 602582, 7, 'Sad')"));
        auto row = app.DM1->OpenStatement(QStringLiteral("SELECT * FROM parcely"));
        QVERIFY(ChangeRecorder::CompareAndRecord(*app.DM1,
                                                 WatchedRecord::read(RecordKind::Parcel, *row),
                                                 TParseKatastr(), QStringLiteral("<body></body>"))
                    .any());
        // The credential values are arbitrary; saving them adds one more file under the data
        // folder whose mode is checked.
        PortalCredentials::save(folder, QStringLiteral("novak"), QStringLiteral("tajne"));
        // The -wal sidecar exists, so the database runs in write-ahead mode and the sidecar is one
        // more file the program creates.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("katastr_data.sqlite-wal")));
    }
    // The environment and mask are put back so that later cases in this process run with the usual
    // values.
    qunsetenv("XDG_DATA_HOME");
    ::umask(previous);
    QVERIFY2(messages.errors.isEmpty(), qPrintable(messages.errors.join(u'\n')));

    // Collects every entry, hidden ones and those in subfolders included, whose mode grants any
    // group or other bit.
    QStringList open;
    QDirIterator it(home.path() + QStringLiteral("data"),
                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        files += entry.isFile() ? 1 : 0;
        if (entry.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther))
            open.append(entry.filePath());
    }
    QVERIFY2(open.isEmpty(), qPrintable(open.join(u'\n')));
    // At least six regular files must be found, so a half-built tree cannot pass the permission
    // check by having little in it.
    QVERIFY(files >= 6); // database, style sheets, snapshot, change log, settings
    // The top folder itself must not be readable by others either.
    QCOMPARE(QFileInfo(home.path() + QStringLiteral("data")).permissions() & QFile::ReadOther,
             QFile::Permissions());
}

// An existing style sheet must be kept byte for byte, while the missing second one is still
// created beside it.
void TestStartup::keepsTheUsersStyleSheets() {
    TempDataFolder folder;
    QFile sheet(folder.path() + QStringLiteral("cascade1.css"));
    writeFile(sheet.fileName(), "body { color: red }");
    RecordingMessages messages;
    Application app(CommandLine({QStringLiteral("/files"), folder.path()}), messages);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    QCOMPARE(sheet.readAll(), QByteArray("body { color: red }"));
    QVERIFY(QFileInfo::exists(folder.path() + QStringLiteral("cascade2.css")));
}

// There are two ways to damage the database file. Each row carries a fragment that the single
// reported error must contain.
void TestStartup::unusableDatabaseIsReportedAndStartUpGoesOn_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("garbage") << "garbage"
                             << "not a database";
    QTest::newRow("cut in half") << "half"
                                 << "malformed";
}

void TestStartup::unusableDatabaseIsReportedAndStartUpGoesOn() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    TempDataFolder folder;
    QByteArray content;
    if (damage == QLatin1String("garbage")) {
        // 8192 bytes of 'x' carry no database header at all.
        content = QByteArray(8192, 'x');
    } else if (damage == QLatin1String("half")) {
        // A valid database cut to half its size keeps its header, so the damage shows as a
        // malformed file rather than a foreign one.
        QFile whole(folder.createDatabaseWithCodeLists());
        QVERIFY(whole.open(QIODevice::ReadOnly));
        content = whole.readAll();
        content.truncate(content.size() / 2);
    }
    const QString file = folder.path() + Schema::databaseFileName();
    writeFile(file, content);

    RecordingMessages messages;
    // The damaged file yields exactly one error, yet construction still runs to its end.
    Application app(CommandLine({QStringLiteral("/files"), folder.path()}), messages);
    QCOMPARE(messages.errors.size(), 1);
    QVERIFY2(messages.errors[0].contains(message), qPrintable(messages.errors[0]));
    QVERIFY(app.Auto_Form); // the objects after the data module exist all the same
    // The data queries stay closed rather than reading from the broken file.
    QVERIFY(!app.DM1->Parcely_Query.isOpen());
    // The size is unchanged: a damaged file is only reported, never replaced. An empty file, by
    // contrast, is built anew (see the next case but one).
    QCOMPARE(QFileInfo(file).size(), content.size()); // never overwritten
}

// An explicit folder where nothing can be created gives one error that names the database path,
// and it leaves the connection closed.
void TestStartup::unwritableDataFolderIsReported() {
    // /proc refuses new files even to root.
    RecordingMessages messages;
    Application app(CommandLine({QStringLiteral("/files"), QStringLiteral("/proc")}), messages);
    // "/proc" given without a trailing separator comes back as "/proc/", so the folder setting
    // always ends in one.
    QCOMPARE(app.settings().DataFolder, QStringLiteral("/proc/"));
    QCOMPARE(messages.errors.size(), 1);
    QVERIFY2(messages.errors[0].startsWith(
                 QStringLiteral("Databázi /proc/katastr_data.sqlite nelze vytvořit")),
             qPrintable(messages.errors[0]));
    QVERIFY(!app.DM1->ADOConnection.isOpen());
}

// A zero-byte database file is treated as absent. It is created anew without an error and receives
// its single default user row.
void TestStartup::emptyDatabaseFileIsMadeAnew() {
    TempDataFolder folder;
    writeFile(folder.path() + Schema::databaseFileName(), {});
    RecordingMessages messages;
    Application app(CommandLine({QStringLiteral("/files"), folder.path()}), messages);
    QVERIFY(messages.errors.isEmpty());
    QCOMPARE(app.DM1->User_Query.recordCount(), 1);
}

// A killed copy's leftovers, aged an hour, are removed at the next start: temporary dot files
// beside the settings, outgoing notices and snapshots, plus a snapshot that no row names. Kept are
// the snapshot a row refers to, the user's own files and a file newer than the start.
void TestStartup::leftoversOfAKilledCopyAreSwept() {
    TempDataFolder folder;
    {
        RecordingMessages messages;
        Application first(CommandLine({QStringLiteral("/files"), folder.path()}), messages);
        first.DM1->ADOConnection.exec(
            QStringLiteral("INSERT INTO parcely (user_id, uzemi, cislo_1) VALUES (1, 602582, 7); "
                           "INSERT INTO zmeny_parcel (id_parcely, datum, filename) VALUES (1, "
                           "'2026-12-01 08:00:00', "
                           "'historie/parcely/parcela-id-1/2026.12.01,08.00.00.html')"));
    }
    const QString snapshots = folder.path() + QStringLiteral("historie/parcely/parcela-id-1/");
    // The snapshot and outgoing-notice folders must exist before the files are written into them.
    QVERIFY(QDir().mkpath(snapshots) &&
            QDir().mkpath(folder.path() + QStringLiteral("oznameni-k-odeslani/push")));
    // What a killed copy left an hour ago, what it kept, and what is written from now on.
    const QStringList swept = {
        QStringLiteral(".nastaveni.ini.a1B2c3"),
        QStringLiteral("oznameni-k-odeslani/push/.20261213-080000-001.txt.Zz9yX8"),
        QStringLiteral("historie/parcely/parcela-id-1/.2026.12.13,08.00.00.html.Q1w2E3"),
        QStringLiteral("historie/parcely/parcela-id-1/2026.12.13,08.00.00.html")};
    const QStringList kept = {
        QStringLiteral("historie/parcely/parcela-id-1/2026.12.01,08.00.00.html"), // a row's
        QStringLiteral(".moje.poznamky.abcdef"),                                  // the user's
        QStringLiteral("historie/parcely/parcela-id-1/poznamka.html")};
    const QString written =
        QStringLiteral("historie/parcely/parcela-id-1/2026.12.13,09.00.00.html");
    // Every file gets the same content; only its modification time differs. It is set an hour
    // back, or an hour ahead for the one standing for a file written after start-up, so age alone
    // separates leftovers from live writes.
    for (const QString& name : swept + kept + QStringList{written}) {
        writeFile(folder.path() + name, "<html></html>");
        QFile file(folder.path() + name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(name == written ? 3600 : -3600),
                             QFileDevice::FileModificationTime));
    }
    RecordingMessages messages;
    // A second Application over the same folder performs the sweep during construction.
    Application app(CommandLine({QStringLiteral("/files"), folder.path()}), messages);
    for (const QString& name : swept)
        QVERIFY2(!QFileInfo::exists(folder.path() + name), qPrintable(name));
    for (const QString& name : kept + QStringList{written})
        QVERIFY2(QFileInfo::exists(folder.path() + name), qPrintable(name));
}

// "-AUTOLOAD" sets AutoStartRequested at construction. The run starts only after show(), clears
// the request, and a second show() must not start it again.
void TestStartup::showStartsTheAutomaticRunOnce() {
    TempDataFolder folder;
    RecordingMessages messages;
    // A firm's account, not yet entered: the run says where to enter it.
    PortalCredentials::saveLoginWay(folder.path(), PortalCredentials::LoginWay::Password);
    Application app(
        CommandLine({QStringLiteral("-AUTOLOAD"), QStringLiteral("/files"), folder.path()}),
        messages);
    QVERIFY(app.settings().AutoStartRequested);
    app.show(); // the run, once the window is on screen: no account on file, no records
    // The request is still set when show() returns, so the run begins later from the event loop.
    // QTRY_VERIFY keeps spinning that loop while it waits for the closing line.
    QVERIFY(app.settings().AutoStartRequested);
    QTRY_VERIFY(
        app.Main_Form->Log_Memo->toPlainText().endsWith(QStringLiteral("KONTROLA SKONČILA")));
    // Once the run has finished, the request is cleared and AutoRunActive remains set.
    QVERIFY(!app.settings().AutoStartRequested);
    QVERIFY(app.settings().AutoRunActive);
    // Hiding and showing the window again must not start a second run: the log holds exactly one
    // start line and still ends with the finish line.
    app.Main_Form->hide();
    app.Main_Form->show();
    const QString log = app.Main_Form->Log_Memo->toPlainText();
    QCOMPARE(log.count(QStringLiteral("Zahájena kontrola")), 1);
    QVERIFY(log.endsWith(QStringLiteral("KONTROLA SKONČILA")));
    // The prompt to enter credentials is shown exactly once.
    QCOMPARE(messages.messages.filter(QStringLiteral("Zadejte přihlašovací údaje")).size(), 1);
}

// Runs the built binary as a separate process so that the real main(), its event loop and its
// shutdown are exercised end to end.
void TestStartup::programStartsAndEndsWhole() {
    // As the desktop starts it: shown, then closed, with the focus where the start put it.
    TempDataFolder folder;
    // Code lists and a saved login name are prepared before launch, so start-up has records and a
    // name to work with.
    folder.createDatabaseWithCodeLists();
    PortalCredentials::saveName(folder.path(), QStringLiteral("zkouska"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the process run without a display, and the extra variable makes
    // it quit once its window has been shown.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VERITAM_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(binFolder() + QStringLiteral("/veritam"),
                  {QStringLiteral("--files"), folder.path()});
    // The limit is two minutes. A crash shows as an abnormal exit status, and any non-zero exit
    // code fails the case as well.
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(TestStartup)
#include "tst_Startup.moc"
