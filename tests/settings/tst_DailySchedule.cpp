// The daily check's systemd user timer: the unit files really written, systemctl replaced by
// a script that records its calls, and systemd's own checks of the files where they run.
#include "QuestionAnswer.h"
#include "TestSupport.h"

#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "settings/DailySchedule.h"
#include "settings/TAuto_Form.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// Each call appends its whole argument line to the file named by SYSTEMCTL_LOG, which is what
// calls() reads back. show-environment exits with 1 only while NO_USER_MANAGER is set and
// non-empty, which is how a test makes the program find no user manager. "show" of the timer
// prints three fixed properties for state() to read, whatever time was planned. Every other call
// exits 0.
const char* const kRecordingSystemctl = R"(#!/bin/sh
echo "$*" >> "$SYSTEMCTL_LOG"
case "$*" in
  *"show-environment"*)
    [ -z "$NO_USER_MANAGER" ] || exit 1 ;;
  *"show veritam-schedule.timer"*)
    printf 'NextElapseUSecRealtime=Fri 2026-12-11 09:05:00 CET\nLastTriggerUSec=n/a\nActiveState=active\n' ;;
esac
exit 0
)";

// A file that is missing or cannot be opened reads as an empty string. Tests rely on this to check
// a removed unit: they compare timer() with QString().
QString contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// All slots share one recording folder set up once in initTestCase(). Each slot gets a new
// configuration home from init(), so unit files and the call log never carry over from one slot to
// the next.
class TestDailySchedule : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void onlyRealTimesAreTaken_data();
    void onlyRealTimesAreTaken();
    void planningReplacesTheTimer();
    void unitsPassSystemdsOwnChecks();
    void commandLine();
    void window();
    void withoutUserManagerCronIsToldWhatItCannotReach();

private:
    // The log holds one line per systemctl call, in call order. init() deletes the log, so the
    // list covers only the current slot. It is empty when nothing was called, because contentOf()
    // then returns an empty string.
    QStringList calls() const {
        return contentOf(m_bin.path() + QStringLiteral("/calls.log"))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    // unitFolder() is joined to the file name with no separator, so it has to end with a slash.
    QString timer() const {
        return contentOf(DailySchedule::unitFolder() + QStringLiteral("veritam-schedule.timer"));
    }
    QString service() const {
        return contentOf(DailySchedule::unitFolder() + QStringLiteral("veritam-schedule.service"));
    }

    // This folder lives as long as the test object. It holds the executable script and calls.log.
    QTemporaryDir m_bin;
    // Kept behind a pointer so that init() can replace it. The replaced directory is deleted, and
    // with it anything the previous slot wrote under that configuration home.
    std::unique_ptr<QTemporaryDir> m_config;
};

// The steps have to run in this order: write the script, make it executable for its owner, then
// put its folder first in PATH. After that, any systemctl started by name, from this process or
// from a child that inherits the environment, runs the script. SYSTEMCTL_LOG tells the script
// where to append.
void TestDailySchedule::initTestCase() {
    QFile script(m_bin.path() + QStringLiteral("/systemctl"));
    writeFile(script.fileName(), kRecordingSystemctl);
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", (m_bin.path() + u':' + qEnvironmentVariable("PATH")).toLocal8Bit());
    qputenv("SYSTEMCTL_LOG", (m_bin.path() + QStringLiteral("/calls.log")).toLocal8Bit());
}

// Runs before every slot and every data row, so each parse row and each planning test starts with
// no unit files and no recorded calls.
void TestDailySchedule::init() {
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    QFile::remove(m_bin.path() + QStringLiteral("/calls.log"));
}

// An empty "taken" column marks a refused time. Single digits are padded, 25 and 60 are out of
// range, and letters or an empty hour are refused.
void TestDailySchedule::onlyRealTimesAreTaken_data() {
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("taken");
    QTest::newRow("one digit each") << "9"
                                    << "5"
                                    << "09:05";
    QTest::newRow("midnight") << "00"
                              << "00"
                              << "00:00";
    QTest::newRow("hour 25") << "25"
                             << "00"
                             << "";
    QTest::newRow("minute 60") << "9"
                               << "60"
                               << "";
    QTest::newRow("letters") << "de"
                             << "vět"
                             << "";
    QTest::newRow("empty hour") << ""
                                << "30"
                                << "";
}

// parse() gives an empty result for a refused time, which the test turns into an empty string.
// Otherwise text() gives two-digit HH:MM. For example, "9" and "5" give "09:05".
void TestDailySchedule::onlyRealTimesAreTaken() {
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, taken);
    const auto time = DailySchedule::Time::parse(hour, minute);
    QCOMPARE(time ? time->text() : QString(), taken);
}

// The paths contain a space and a percent sign. In the service file the executable is
// double-quoted and % is doubled to %%, because systemd expands % specifiers. In the crontab line
// the paths are single-quoted and % becomes \%, because cron treats a bare % specially.
void TestDailySchedule::planningReplacesTheTimer() {
    const DailySchedule daily(QStringLiteral("/opt/my app/veritam"), QStringLiteral("/data 100%/"));
    // The test treats an empty result from plan() as success.
    QCOMPARE(daily.plan(*DailySchedule::Time::parse(QStringLiteral("9"), QStringLiteral("5"))),
             QString());
    // Persistent=true makes systemd start a run that was missed while the machine was off.
    QVERIFY2(timer().contains(QStringLiteral("OnCalendar=*-*-* 09:05:00\nPersistent=true\n")),
             qPrintable(timer()));
    QVERIFY2(service().contains(
                 QStringLiteral("fi' \"/opt/my app/veritam\" --files \"/data 100%%/\"\n")),
             qPrintable(service()));
    // On the first plan there is no timer to disable, so only a reload and an enable with --now
    // are expected.
    QCOMPARE(calls(),
             texts({"--user daemon-reload", "--user enable --now veritam-schedule.timer"}));
    // Without a systemd user manager: the same start as a crontab line.
    QCOMPARE(
        daily.crontabLine(*DailySchedule::Time::parse(QStringLiteral("9"), QStringLiteral("5"))),
        QStringLiteral("5 9 * * * '/opt/my app/veritam' --autoload --headless "
                       "--files '/data 100\\%/'"));

    // The second time the old timer goes first; one timer stays, with the later time.
    QFile::remove(m_bin.path() + QStringLiteral("/calls.log"));
    // Planning again disables the old timer first. The expected list fixes the exact order:
    // disable, two reloads, then enable.
    QCOMPARE(daily.plan(*DailySchedule::Time::parse(QStringLiteral("21"), QStringLiteral("30"))),
             QString());
    QCOMPARE(calls(),
             texts({"--user disable --now veritam-schedule.timer", "--user daemon-reload",
                    "--user daemon-reload", "--user enable --now veritam-schedule.timer"}));
    QVERIFY(timer().contains(QStringLiteral("OnCalendar=*-*-* 21:30:00")));
    // Only these two files may remain, which shows the new time overwrote the old timer instead of
    // adding a second one.
    QCOMPARE(QDir(DailySchedule::unitFolder()).entryList(QDir::Files),
             texts({"veritam-schedule.service", "veritam-schedule.timer"}));
    // The planned time 21:30 comes from the written timer. The next-run text is copied from the
    // script's NextElapseUSecRealtime line. "Zatím neproběhla" goes with its LastTriggerUSec=n/a.
    QVERIFY2(DailySchedule::state().startsWith(
                 QStringLiteral("Automatická kontrola je naplánována denně v 21:30. Příští "
                                "spuštění: Fri 2026-12-11 09:05:00 CET. Zatím neproběhla.")),
             qPrintable(DailySchedule::state()));

    // An empty result again stands for success. Afterwards the folder holds no files, and state()
    // gives the short "not scheduled" text.
    QCOMPARE(DailySchedule::remove(), QString());
    QVERIFY(QDir(DailySchedule::unitFolder()).entryList(QDir::Files).isEmpty());
    QCOMPARE(DailySchedule::state(), QStringLiteral("Automatická kontrola není naplánována."));
}

void TestDailySchedule::unitsPassSystemdsOwnChecks() {
    // Skips instead of failing where systemd-analyze is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty())
        QSKIP("systemd-analyze is not installed here; the unit files are not checked by systemd.");
    const DailySchedule daily(QStringLiteral("/opt/my app/veritam"), QStringLiteral("/data/"));
    QCOMPARE(daily.plan(*DailySchedule::Time::parse(QStringLiteral("9"), QStringLiteral("5"))),
             QString());
    // Waits up to 30 seconds and returns the exit code together with stderr, so a failure prints
    // systemd's own complaint.
    const auto analyze = [](const QStringList& arguments) {
        QProcess p;
        p.start(QStringLiteral("systemd-analyze"), arguments);
        p.waitForFinished(30000);
        return std::pair{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    };
    // Checks that the OnCalendar expression the program writes for 9:05 is one systemd can parse.
    const auto [calendar, calendarError] =
        analyze({QStringLiteral("calendar"), QStringLiteral("*-*-* 09:05:00")});
    QVERIFY2(calendar == 0, qPrintable(calendarError));
    // System mode: the user mode needs a running user manager, which a CI machine lacks.
    const auto [verified, verifyError] =
        analyze({QStringLiteral("verify"), QStringLiteral("--man=no"),
                 DailySchedule::unitFolder() + QStringLiteral("veritam-schedule.service"),
                 DailySchedule::unitFolder() + QStringLiteral("veritam-schedule.timer")});
    // --man=no stops verify from checking the man pages that Documentation= lines refer to.
    QVERIFY2(verified == 0, qPrintable(verifyError));
}

// Runs the built program as a child process. QProcess passes on this process's environment, so the
// child also finds the recording systemctl and the current configuration home.
void TestDailySchedule::commandLine() {
    const auto run = [](const QStringList& arguments) {
        QProcess p;
        p.start(binFolder() + QStringLiteral("/veritam"), arguments);
        p.waitForFinished(30000);
        return std::pair{p.exitCode(),
                         QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    };
    TempDataFolder folder;
    // "6:45" is given as one argument with a one-digit hour. It must be planned as 06:45.
    const auto [planned, plannedText] = run({QStringLiteral("--schedule"), QStringLiteral("6:45"),
                                             QStringLiteral("--files"), folder.path()});
    QVERIFY2(planned == 0, qPrintable(plannedText));
    QVERIFY(timer().contains(QStringLiteral("OnCalendar=*-*-* 06:45:00")));
    // The executable path is written double-quoted and ends in the program's name, followed by the
    // data folder given with --files.
    QVERIFY2(service().contains(QStringLiteral("/veritam\" --files \"") + folder.path()),
             qPrintable(service()));

    // A time that is none changes nothing.
    const QString before = timer();
    // The three refusals are an hour out of range, non-digits, and an hour with no minute. Each
    // must exit with code 2 and say "neplatí". The timer from the earlier plan must then be
    // byte-for-byte unchanged.
    for (const char* wrong : {"25:00", "devět", "9"}) {
        const auto [refused, refusedText] =
            run({QStringLiteral("--schedule"), QString::fromUtf8(wrong)});
        QCOMPARE(refused, 2);
        QVERIFY2(refusedText.contains(QStringLiteral("neplatí")), qPrintable(refusedText));
    }
    QCOMPARE(timer(), before);

    // --schedule with no value only reports the state, and exits with 0.
    const auto [state, stateText] = run({QStringLiteral("--schedule")});
    QCOMPARE(state, 0);
    QVERIFY2(
        stateText.startsWith(QStringLiteral("Automatická kontrola je naplánována denně v 06:45.")),
        qPrintable(stateText));
    // "off" removes the units. timer() reads empty because the file is gone.
    const auto [off, offText] = run({QStringLiteral("--schedule"), QStringLiteral("off")});
    QCOMPARE(off, 0);
    QCOMPARE(timer(), QString());
}

// The form opens with 09:00. Typing 7 and 5 and pressing Button1 plans 07:05 and writes the padded
// values back into both edits.
void TestDailySchedule::window() {
    RecordingMessages messages;
    TAuto_Form form(messages, QStringLiteral("/data/"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("09"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("00"));
    form.Edit1->setText(QStringLiteral("7"));
    form.Edit2->setText(QStringLiteral("5"));
    form.Button1->click();
    QCOMPARE(form.Edit1->text(), QStringLiteral("07")); // padded where the user sees it
    QCOMPARE(form.Edit2->text(), QStringLiteral("05"));
    QVERIFY(timer().contains(QStringLiteral("OnCalendar=*-*-* 07:05:00")));
    // The first message is the one the comment calls "what will happen". The second is the state,
    // which must already show 07:05.
    QCOMPARE(messages.messages.size(), 2); // what will happen, then the state
    QVERIFY(messages.messages[1].startsWith(
        QStringLiteral("Automatická kontrola je naplánována denně v 07:05.")));

    // An hour that is none is refused before the timer is touched.
    form.Edit1->setText(QStringLiteral("25"));
    // Only Edit1 is changed to 25. The refusal must come before the timer file is touched, so the
    // 07:05 line is still there.
    form.Button1->click();
    QVERIFY(messages.messages.last().contains(QStringLiteral("neplatí")));
    QVERIFY(timer().contains(QStringLiteral("OnCalendar=*-*-* 07:05:00")));

    // "Plánovač úloh" shows the state and offers the removal.
    answerNextQuestion(QMessageBox::Yes);
    // The queued Yes answers the removal question this click asks, so the timer is removed. The
    // second click finds nothing scheduled and only reports that.
    form.Button2->click();
    QCOMPARE(timer(), QString());
    form.Button2->click();
    QCOMPARE(messages.messages.last(), QStringLiteral("Automatická kontrola není naplánována."));
}

// The settings file records an API key kept in the keyring, so the cron path has something it
// cannot read and must ask about. While NO_USER_MANAGER is set, show-environment fails and the
// click takes the cron path instead of writing a timer.
void TestDailySchedule::withoutUserManagerCronIsToldWhatItCannotReach() {
    TempDataFolder folder;
    // The API key in the desktop's keyring, the portal login in its window: neither reaches
    // a run from cron.
    IniFile::write(DataFolder::settingsFile(folder.path()), QStringLiteral("api"),
                   QStringLiteral("klic_v_klicence"), QStringLiteral("1"));
    const QString before = contentOf(DataFolder::settingsFile(folder.path()));
    RecordingMessages messages;
    TAuto_Form form(messages, folder.path());
    // Set only around the click and unset at once, so any later slot sees a user manager again.
    qputenv("NO_USER_MANAGER", "1");
    QString asked;
    // Answers the next question with No and copies its text into asked, so the wording can be
    // checked afterwards.
    answerNextQuestion(QMessageBox::No, &asked);
    form.Button1->click();
    qunsetenv("NO_USER_MANAGER");
    QCOMPARE(timer(), QString());
    // Exactly one message: the crontab instructions. Checking for "crontab -e" and the headless
    // command line shows the user is told to add the line by hand.
    QCOMPARE(messages.messages.size(), 1);
    const QString said = messages.messages[0];
    QVERIFY2(said.contains(QStringLiteral("crontab -e")) &&
                 said.contains(QStringLiteral("--autoload --headless --files")) &&
                 said.contains(QStringLiteral("K portálu se tak kontrola nepřihlásí")) &&
                 said.contains(QStringLiteral("„jen API katastru“")),
             qPrintable(said));
    // The question names what cron cannot reach: the API key in the keyring.
    QVERIFY2(asked.startsWith(QStringLiteral("Z cronu program klíčenku systému nepřečte, a v ní "
                                             "je uloženo: klíč k API katastru.")),
             qPrintable(asked));
    // With the answer No, the settings file must keep exactly the bytes it had before the click.
    QCOMPARE(contentOf(DataFolder::settingsFile(folder.path())), before); // "Ne": nothing moved
}

// QTEST_MAIN builds main() with a QApplication, which the widget tests need. The .moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDailySchedule)
#include "tst_DailySchedule.moc"
