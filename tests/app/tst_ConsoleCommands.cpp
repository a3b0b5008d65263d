// The program's entries without a display, run as the user runs them.
#include "ApiSimulator.h"
#include "FileSystemLimits.h"
#include "TestSupport.h"

#include "notice/NoticeSettings.h"
#include "portal/ApiSettings.h"

#include "store/Schema.h"
#include "store/SqliteConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace veritam;
using namespace veritam::test;

namespace {

// Holds the outcome of one run of the program. exitCode is -1 when the process did not exit
// normally, for example when it was killed by a signal.
struct Run {
    int exitCode;
    QString out;
    QString err;
};

// Starts from the test's own environment and removes both display variables, so every child runs
// as it would on a machine without a screen.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A GUI start would fail with this platform and no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

/// `memoryLimit`: the most address space the program may take, in bytes (none under the
/// address sanitizer, whose shadow memory alone is larger).
/// `modesApply`: file modes bind the program even when the tests run as root.
Run runVeritam(const QStringList& arguments, rlim_t memoryLimit = RLIM_INFINITY,
               const QByteArray& input = {}, bool modesApply = false) {
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    // The modifier runs in the child between fork and exec, so the limit and the mode change bind
    // only the program and not the test process. Setting the soft and hard limits to the same
    // value keeps the program from raising its own limit.
    process.setChildProcessModifier([memoryLimit, modesApply] {
#ifndef __SANITIZE_ADDRESS__
        const rlimit limit{memoryLimit, memoryLimit};
        ::setrlimit(RLIMIT_AS, &limit);
#else
        Q_UNUSED(memoryLimit)
#endif
        if (modesApply)
            dropModeBypassForChild();
    });
    process.start(binFolder() + QStringLiteral("/veritam"), arguments);
    // Closing the write channel right after the input lets the program reading standard input see
    // its end. With empty input it sees the end at once, which the "nothing typed" rows rely on.
    process.write(input);
    process.closeWriteChannel();
    // qFatal ends the whole test binary, so a program that blocks, for example on a pipe, stops
    // the run after 60 s instead of hanging it.
    if (!process.waitForFinished(60000))
        qFatal("veritam did not finish");
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Opens a fresh connection on each call, so the count reflects whatever the program committed. The
// table name is pasted into the SQL, and only literal names are passed here.
int count(const QString& database, const char* table) {
    SqliteConnection connection;
    connection.open(database);
    SqliteStatement q(connection,
                      QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table));
    q.step();
    return q.value(0).toInt();
}

// Returns the first row of SQLite's integrity check, which reads "ok" for a sound database.
QString integrity(const QString& database) {
    SqliteConnection connection;
    connection.open(database);
    SqliteStatement q(connection, QStringLiteral("PRAGMA integrity_check"));
    q.step();
    return q.value(0).toString();
}

} // namespace

class TestConsoleCommands : public QObject {
    Q_OBJECT
private slots:
    void helpAndVersion();
    void refusesParametersItCannotUse_data();
    void refusesParametersItCannotUse();
    void importsIntoNewDataFolder();
    void badFolderChangesNothing();
    void killedImportLeavesOldOrNewLists();
    void extractPrintsSectionsAndFingerprints();
    void diffNamesWhatChanged();
    void pagesThatAreNoFilesOrTooLargeAreRefused_data();
    void pagesThatAreNoFilesOrTooLargeAreRefused();
    void unwritableDataFolderEndsTheRunAsUnrecorded();
    void deeplyNestedPageStaysWithinItsMemory();
    void apiKeyIsStoredOnlyOnceTheApiTakesIt_data();
    void apiKeyIsStoredOnlyOnceTheApiTakesIt();
    void noticePasswordIsStoredFromStandardInput();
};

// VERITAM_VERSION is joined to the surrounding literals at compile time. The output must match
// exactly, trailing newline included.
void TestConsoleCommands::helpAndVersion() {
    const Run help = runVeritam({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(QStringLiteral("--import-codelists")));
    const Run version = runVeritam({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QStringLiteral("veritam " VERITAM_VERSION "\n"));
}

void TestConsoleCommands::refusesParametersItCannotUse_data() {
    // Without a display: a start of the window would abort instead of answering.
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("usage");
    // The path in these rows is expected not to exist, and the last check in
    // refusesParametersItCannotUse confirms it is still missing after each run.
    const QString missing = QStringLiteral("/nonexistent/veritam-data");
    const QString notFound =
        QStringLiteral("Datová složka %1 neexistuje. Vytvořte ji, nebo zadejte existující složku.")
            .arg(missing);
    // Only an unknown switch and a stray parameter are expected to print the usage text after the
    // message. The folder errors print only the message.
    QTest::newRow("unknown switch")
        << QStringList{QStringLiteral("--frobnicate")}
        << QStringLiteral("Neznámý přepínač nebo parametr „--frobnicate“.") << true;
    QTest::newRow("stray parameter")
        << QStringList{QStringLiteral("--autoload"), QStringLiteral("seznam.csv")}
        << QStringLiteral("Neznámý přepínač nebo parametr „seznam.csv“.") << true;
    QTest::newRow("headless run on a missing folder")
        << QStringList{QStringLiteral("--autoload"), QStringLiteral("--headless"),
                       QStringLiteral("--files"), missing}
        << notFound << false;
    QTest::newRow("record import on a missing folder")
        << QStringList{QStringLiteral("--import-records"), QStringLiteral("seznam.csv"),
                       QStringLiteral("--files"), missing}
        << notFound << false;
    // The folder is also accepted in the joined form --files=FOLDER.
    QTest::newRow("code-list import on a missing folder")
        << QStringList{QStringLiteral("--import-codelists"), QStringLiteral("/tmp"),
                       QStringLiteral("--files=") + missing}
        << notFound << false;
    QTest::newRow("schedule for a missing folder")
        << QStringList{QStringLiteral("--schedule"), QStringLiteral("09:05"),
                       QStringLiteral("--files"), missing}
        << notFound << false;
    // --files as the last argument, with no folder after it, gets its own message instead of being
    // taken as an empty path.
    QTest::newRow("no folder after files")
        << QStringList{QStringLiteral("--headless"), QStringLiteral("--autoload"),
                       QStringLiteral("--files")}
        << QStringLiteral("Chybí datová složka: --files SLOŽKA") << false;
}

// Every refused row must exit with 2, print nothing on standard output, and put the expected
// message on the first line of standard error.
void TestConsoleCommands::refusesParametersItCannotUse() {
    QFETCH(QStringList, parameters);
    QFETCH(QString, message);
    QFETCH(bool, usage);
    const Run run = runVeritam(parameters);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    const QStringList lines = run.err.split(u'\n');
    QCOMPARE(lines.first(), message);
    QCOMPARE(run.err.contains(QStringLiteral("Použití: veritam")), usage);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/nonexistent")));
}

void TestConsoleCommands::importsIntoNewDataFolder() {
    TempDataFolder folder;
    // Here the switch is written with a slash and in capitals, so that form must be accepted too.
    const Run run = runVeritam({QStringLiteral("/IMPORT-CODELISTS"), fixtureCodeListFolder(),
                                QStringLiteral("--files"), folder.path()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(
                 QStringLiteral("Načteno 11 katastrálních území v 3 obcích a 10 částí obcí.")),
             qPrintable(run.out + run.err));
    // folder.path() is joined to names directly, here and below, so it ends with a separator.
    const QString database = folder.path() + Schema::databaseFileName();
    QCOMPARE(count(database, "kat_uzemi_obce"), kFixtureTerritories);
    QCOMPARE(count(database, "kat_casti_obce"), kFixtureParts);
    // The import of code lists into a fresh folder also leaves exactly one row in user_table.
    QCOMPARE(count(database, "user_table"), 1);
}

void TestConsoleCommands::badFolderChangesNothing() {
    TempDataFolder folder;
    const QString database = folder.createDatabaseWithCodeLists();
    QTemporaryDir partial;
    // The partial source holds only one of the code-list files, and the second source does not
    // exist. Both must fail with exit code 1 and the message that nothing was changed.
    QFile::copy(fixtureCodeListFolder() + QStringLiteral("/UI_OBEC.csv"),
                partial.filePath(QStringLiteral("UI_OBEC.csv")));
    for (const QString& source : {partial.path(), partial.path() + QStringLiteral("/none")}) {
        const Run run = runVeritam({QStringLiteral("--import-codelists"), source,
                                    QStringLiteral("--files"), folder.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Číselníky nebyly změněny.")),
                 qPrintable(run.err));
    }
    // The switch without its folder is a usage error with exit code 2. Afterwards the territory
    // count must still equal the fixture's.
    QCOMPARE(runVeritam({QStringLiteral("--import-codelists")}).exitCode, 2);
    QCOMPARE(count(database, "kat_uzemi_obce"), kFixtureTerritories);
}

// The national lists make the import last long enough for a random delay of 20 to 200 ms to land
// the SIGKILL at various stages. The database starts without code lists.
void TestConsoleCommands::killedImportLeavesOldOrNewLists() {
    REQUIRE_NATIONAL_CODE_LISTS(); // long enough an import to be killed at work
    TempDataFolder folder;
    const QString database = folder.createDatabase();
    for (int round = 0; round < 6; ++round) {
        QProcess process;
        process.setProcessEnvironment(withoutDisplay());
        process.start(binFolder() + QStringLiteral("/veritam"),
                      {QStringLiteral("--import-codelists"), nationalCodeListFolder(),
                       QStringLiteral("--files"), folder.path()});
        QVERIFY(process.waitForStarted());
        QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(20, 200)));
        // processId() is 0 once the import has finished, and kill(0) would hit this test.
        if (const qint64 pid = process.processId(); pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        process.waitForFinished();
        // After every kill the database must pass the integrity check and hold either no
        // territories or the full lists, with the parts' count matching the same choice. A kill
        // may not leave a partial import.
        QCOMPARE(integrity(database), QStringLiteral("ok"));
        const int territories = count(database, "kat_uzemi_obce");
        QVERIFY2(territories == 0 || territories == 13084,
                 qPrintable(QString::number(territories)));
        QCOMPARE(count(database, "kat_casti_obce"), territories == 0 ? 0 : 15104);
    }
}

void TestConsoleCommands::extractPrintsSectionsAndFingerprints() {
    TempDataFolder folder;
    // The same object's page twice, with other links and another date in its footer.
    const auto save = [&](const char* name, const char* token, const char* date) {
        const QString path = folder.path() + QString::fromLatin1(name);
        writeFile(path,
                  QStringLiteral(
                      "<html><body><table><tr><td class=\"nazev\">Výměra [m2]:</td><td><b>77</b>"
                      "</td></tr><tr><td class=\"nazev\">Parcelní číslo:</td><td>st. 12/3</td>"
                      "</tr><tr><td class=\"nazev\">Katastrální území:</td><td>Benice [602582]"
                      "</td></tr></table><p class=\"plomba\">Objekt je dotčen změnou právního "
                      "vztahu: <a href=\"/R?t=%1\">Z-77/2026-702</a>, <a href=\"/R?t=%1\">"
                      "V-1234/2026-101</a></p><h2>Vlastníci, jiní oprávnění</h2><p>Novák "
                      "<a href=\"/O?t=%1\">detail</a></p><p>Platnost k %2</p></body></html>")
                      .arg(QString::fromLatin1(token), QString::fromLatin1(date))
                      .toUtf8());
        return path;
    };
    // The two saved pages differ only in the tokens in their links and the date in their footer.
    const QString page = save("stranka.html", "a1", "10.12.2026 21:07:33");
    const Run again =
        runVeritam({QStringLiteral("--extract"), save("znovu.html", "b2", "11.12.2026 08:00:01")});
    const Run run = runVeritam({QStringLiteral("--extract"), page});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(again.exitCode, 0);
    const QJsonObject other = QJsonDocument::fromJson(again.out.toUtf8()).object();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(json[QStringLiteral("vymera")].toString(), QStringLiteral("77"));
    // The link text "detail" is kept in the owners' text, while its href is not.
    QCOMPARE(json[QStringLiteral("vlastnici")].toString(), QStringLiteral("Novák detail"));
    QCOMPARE(json[QStringLiteral("podil")].toString(), QString());
    QCOMPARE(json[QStringLiteral("rizeni")].toString(),
             QStringLiteral("V-1234/2026-101, Z-77/2026-702"));
    // The four fingerprints must be equal across the two pages, which shows that link tokens and
    // the footer date do not affect them.
    const QJsonObject fingerprints = json[QStringLiteral("fingerprints")].toObject();
    QCOMPARE(fingerprints.size(), 4);
    QCOMPARE(other[QStringLiteral("fingerprints")].toObject(), fingerprints);
    QCOMPARE(other[QStringLiteral("rizeni")], json[QStringLiteral("rizeni")]);
    // This page has no "omezeni" heading, so its fingerprint is the same as for empty text in the
    // fingerprints test.
    QCOMPARE(fingerprints[QStringLiteral("omezeni")].toString(),
             QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    // What capture would write, for each kind.
    const QJsonObject identity = json[QStringLiteral("identity")].toObject();
    // The parcel number "st. 12/3" is split into 12 and 3, and the territory code is taken from
    // the bracket after the territory's name.
    QCOMPARE(identity[QStringLiteral("parcela")].toObject(),
             (QJsonObject{{QStringLiteral("cislo_1"), QStringLiteral("12")},
                          {QStringLiteral("cislo_2"), QStringLiteral("3")},
                          {QStringLiteral("druh_cislovani"), QStringLiteral("1")},
                          {QStringLiteral("uzemi"), QStringLiteral("602582")},
                          {QStringLiteral("typ_parcely"), QStringLiteral("PKN")},
                          {QStringLiteral("puvod_parcely"), QStringLiteral("4")}}));
    // For the building and the unit only the set of keys is compared.
    QCOMPARE(identity[QStringLiteral("stavba")].toObject().keys(),
             texts({"cast_obce", "cislo_stavby", "obec", "typ_stavby"}));
    QCOMPARE(identity[QStringLiteral("jednotka")].toObject().keys(),
             texts({"cislo_jednotky", "cislo_stavby"}));

    const Run missing =
        runVeritam({QStringLiteral("--extract"), folder.path() + QStringLiteral("nic.html")});
    QCOMPARE(missing.exitCode, 2);
    QCOMPARE(
        missing.err,
        QStringLiteral("Soubor %1nic.html nelze přečíst: soubor neexistuje.\n").arg(folder.path()));
}

// save writes a page with the given area value, rows of the owners' table and text of the plomba
// paragraph.
void TestConsoleCommands::diffNamesWhatChanged() {
    TempDataFolder folder;
    const auto save = [&](const char* name, const char* owners, const char* area,
                          const char* proceedings) {
        const QString path = folder.path() + QString::fromLatin1(name);
        writeFile(path, QStringLiteral(
                            "<html><body><table><tr><td class=\"nazev\">Výměra [m2]:</td>"
                            "<td><b>%1</b></td></tr></table><p class=\"plomba\">%3</p>"
                            "<h2>Vlastníci, jiní oprávnění</h2><table>%2</table></body></html>")
                            .arg(QString::fromUtf8(area), QString::fromUtf8(owners),
                                 QString::fromUtf8(proceedings))
                            .toUtf8());
        return path;
    };
    const QString old =
        save("a.html", "<tr><td>Novák</td><td>1/1</td></tr>", "816", "V-1234/2026-101");
    const QString changed =
        save("b.html", "<tr><td>Dvořák</td><td>1/1</td></tr>", "817", "Z-55/2026-101");
    // The diff's exit code is 1 when something changed, 0 when nothing did, and 2 when either page
    // cannot be read.
    const Run run = runVeritam({QStringLiteral("--diff"), old, changed});
    QCOMPARE(run.exitCode, 1);
    // The expected sections: the area as old and new values, the owners as removed and added rows
    // of cells, the proceedings as numbers. The JSON array comparison depends on order, so the
    // sections must come in this order.
    const QJsonObject expected = QJsonDocument::fromJson(R"({"sections": [
        {"section": "vymera", "old": "816", "new": "817"},
        {"section": "vlastnici", "removed": [["Novák", "1/1"]], "added": [["Dvořák", "1/1"]]},
        {"section": "rizeni", "removed": ["V-1234/2026-101"], "added": ["Z-55/2026-101"]}]})")
                                     .object();
    QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()).object(), expected);
    const Run same = runVeritam({QStringLiteral("--diff"), old, old});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(
        QJsonDocument::fromJson(same.out.toUtf8()).object()[QStringLiteral("sections")].toArray(),
        QJsonArray());
    QCOMPARE(runVeritam({QStringLiteral("--diff"), old, folder.path() + QStringLiteral("nic.html")})
                 .exitCode,
             2);
}

void TestConsoleCommands::pagesThatAreNoFilesOrTooLargeAreRefused_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("page"); // "fifo" and "huge" are made in the test's folder
    QTest::addColumn<QString>("reason");
    const QString device = QStringLiteral("nejde o obyčejný soubor (je to zařízení nebo roura)");
    const QString huge = QStringLiteral("soubor je větší než 20 MB");
    // /dev/zero is a character device that never ends, so its contents cannot be read to a size.
    QTest::newRow("extract an endless device") << "--extract"
                                               << "/dev/zero" << device;
    // Opening a FIFO that no one writes to would wait for a writer. The expected message shows the
    // program refuses the path instead of waiting.
    QTest::newRow("extract a pipe nobody writes") << "--extract"
                                                  << "fifo" << device;
    QTest::newRow("extract a 200 MB page") << "--extract"
                                           << "huge" << huge;
    QTest::newRow("diff against a pipe") << "--diff"
                                         << "fifo" << device;
    QTest::newRow("diff against a 200 MB page") << "--diff"
                                                << "huge" << huge;
}

void TestConsoleCommands::pagesThatAreNoFilesOrTooLargeAreRefused() {
    QFETCH(QString, command);
    QFETCH(QString, page);
    QFETCH(QString, reason);
    TempDataFolder folder;
    const QString fifo = folder.path() + QStringLiteral("fifo");
    // Both special files are recreated in a fresh folder for every row, whichever one the row
    // uses.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = folder.path() + QStringLiteral("huge");
    QFile file(huge);
    // Resizing a new file creates a 200 MiB sparse file without writing its bytes.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(200LL * 1024 * 1024)); // sparse
    file.close();
    const QString path = page == QLatin1String("fifo")   ? fifo
                         : page == QLatin1String("huge") ? huge
                                                         : page;
    // With --diff the refused file comes first and a.html does not exist. The expected message
    // names the first path, so that one must be checked and refused before the second.
    const Run run =
        runVeritam(command == QLatin1String("--diff")
                       ? QStringList{command, path, folder.path() + QStringLiteral("a.html")}
                       : QStringList{command, path});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("Soubor %1 nelze přečíst: %2.\n").arg(path, reason));
}

void TestConsoleCommands::unwritableDataFolderEndsTheRunAsUnrecorded() {
    TempDataFolder folder;
    folder.createDatabaseWithCodeLists();
    // The folder is left readable and searchable by its owner, but no longer writable.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    const Run run = runVeritam({QStringLiteral("--autoload"), QStringLiteral("--headless"),
                                QStringLiteral("--files"), folder.path()},
                               RLIM_INFINITY, {}, true);
    // Permissions are restored before any check, because a failing QCOMPARE returns at once and
    // the folder must be writable again to be removed.
    QVERIFY(QFile::setPermissions(folder.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Exit code 4 marks a run that could not be recorded, as opposed to 2 for bad arguments.
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(run.err.startsWith(QStringLiteral("Kontrolu nelze spustit: do datové složky %1 nelze "
                                               "zapisovat (chybí oprávnění).")
                                    .arg(folder.path())),
             qPrintable(run.err));
}

void TestConsoleCommands::apiKeyIsStoredOnlyOnceTheApiTakesIt_data() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // the start of what it printed
    // The spaces and the newline around the typed key are trimmed, so "klic-api" is what gets
    // stored.
    QTest::newRow("a good key") << QByteArray("  klic-api \n") << 0
                                << "Klíč platí a je uložen. Provedeno 1 z 500 dotazů";
    QTest::newRow("a key the API refuses")
        << QByteArray("jiny-klic\n") << 1 << "API katastru odmítlo klíč (HTTP 401)";
    QTest::newRow("nothing typed") << QByteArray() << 1 << "Na standardním vstupu chybí klíč";
}

void TestConsoleCommands::apiKeyIsStoredOnlyOnceTheApiTakesIt() {
    QFETCH(QByteArray, typed);
    QFETCH(int, status);
    QFETCH(QString, said);
    // The simulator object is kept alive for the whole run of the program.
    const ApiSimulator api{QJsonObject{}};
    TempDataFolder folder;
    const Run run =
        runVeritam({QStringLiteral("--api-key"), QStringLiteral("--files"), folder.path()},
                   RLIM_INFINITY, typed);
    QCOMPARE(run.exitCode, status);
    const QString printed = status == 0 ? run.out : run.err;
    QVERIFY2(printed.startsWith(said), qPrintable(run.out + run.err));
    // A key is written to the folder's settings only when the run succeeded. Both failures leave
    // it empty.
    QCOMPARE(ApiSettings::load(folder.path()).key,
             status == 0 ? QStringLiteral("klic-api") : QString());
}

void TestConsoleCommands::noticePasswordIsStoredFromStandardInput() {
    TempDataFolder folder;
    const QStringList arguments{QStringLiteral("--notice-password"), QStringLiteral("--files"),
                                folder.path()};
    // With nothing on standard input the run fails, and no password is stored.
    const Run empty = runVeritam(arguments, RLIM_INFINITY, QByteArray());
    QCOMPARE(empty.exitCode, 1);
    QVERIFY2(empty.err.startsWith(QStringLiteral("Na standardním vstupu chybí heslo")),
             qPrintable(empty.err));
    // The trailing newline is dropped, while the inner space and the non-ASCII letter are kept.
    const Run stored = runVeritam(arguments, RLIM_INFINITY, "kůň 2\n");
    QCOMPARE(stored.exitCode, 0);
    QCOMPARE(NoticeSettings::load(folder.path()).password, QStringLiteral("kůň 2"));
    // Without a mail server named, the test message says what to set.
    const Run test =
        runVeritam({QStringLiteral("--test-notice"), QStringLiteral("--files"), folder.path()});
    QCOMPARE(test.exitCode, 1);
    QVERIFY2(test.err.contains(QStringLiteral("[oznameni]")), qPrintable(test.err));
}

QTEST_GUILESS_MAIN(TestConsoleCommands)
void TestConsoleCommands::deeplyNestedPageStaysWithinItsMemory() {
    // 1.5 MB of tables nested 100,000 deep, none of them closed, then the same closed again
    // with a label cell at every depth.
    TempDataFolder folder;
    // Opens a table, a row and a cell 100,000 times without closing any of them, then puts a
    // heading and its paragraph at the innermost depth.
    const QString open = folder.path() + QStringLiteral("otevrene.html");
    writeFile(open, "<html><body>" + QByteArray("<table><tr><td>").repeated(100000) +
                        "<h2>Jiné zápisy</h2><p>x</p></body></html>");
    const QString closed = folder.path() + QStringLiteral("uzavrene.html");
    // Places a label cell at each of the 100,000 depths and then closes all of them, so every
    // label but the innermost is followed by further markup.
    writeFile(closed, "<html><body>" +
                          QByteArray("<table><tr><td class=\"nazev\">").repeated(100000) +
                          "Výměra [m2]:" + QByteArray("</td></tr></table>").repeated(100000) +
                          "</body></html>");
    // 1 << 30 bytes is 1 GiB, enough for the program's own memory plus the parse of either page.
    constexpr rlim_t kLimit = rlim_t{1} << 30; // the program itself takes about 300 MB
    // Under this limit the unclosed page must still be read, and the innermost heading's paragraph
    // must come out as "jine".
    const Run first = runVeritam({QStringLiteral("--extract"), open}, kLimit);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(first.out.toUtf8())[QStringLiteral("jine")].toString(),
             QStringLiteral("x"));
    const Run second = runVeritam({QStringLiteral("--extract"), closed}, kLimit);
    QCOMPARE(second.exitCode, 1); // the innermost label has no value after it
    // The error message has to name the label whose value is missing.
    QVERIFY2(second.err.contains(QStringLiteral("Výměra [m2]:")), qPrintable(second.err));
}

#include "tst_ConsoleCommands.moc"
