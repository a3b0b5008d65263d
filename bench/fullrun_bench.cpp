// A full check run of 300 parcels against the portal simulator on loopback:
//   the median time per object
//   the share of the run spent outside page loads and waits   goal < 5 %
//   the peak memory of the process tree (this process and the browser's)
#include "BenchSupport.h"

#include "check/FullCheckRun.h"
#include "check/RunWindow.h"
#include "entry/TInsert_Form.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/BrowserSession.h"
#include "portal/PortalBrowser.h"
#include "portal/PortalCredentials.h"
#include "portal/TBrowser_Form.h"
#include "store/CodeListImporter.h"
#include "store/Schema.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

using namespace veritam;

namespace {

// The same count sizes the simulator's objects and the database's parcels, so each database parcel
// has its object.
constexpr int kObjects = 300;

/// VmHWM of a process in kB, 0 when it cannot be read.
long peakKb(const QString& pid) {
    // A process that has ended since the listing has no status file and counts as 0.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

/// This process and every descendant, by their parent ids.
long treePeakKb() {
    std::map<QString, QString> parentOf;
    // Names such as "self" give toInt() 0 and are skipped.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid.toInt() > 0 && stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            // The stat line is "pid (comm) state ppid …", and comm may hold spaces or ')'. Cutting
            // after the last ')' and the space that follows leaves "state ppid …", whose second
            // word is the parent. For example, "4242 (Qt WebEngine) S 4200 …" gives "4200".
            parentOf[pid] =
                QString::fromLatin1(text.mid(text.lastIndexOf(')') + 2).split(' ').value(1));
        }
    }
    const QString self = QString::number(::getpid());
    long total = 0;
    for (const auto& [pid, parent] : parentOf) {
        // The walk starts at the process itself, so this process counts too. It stops at 0, at 1,
        // or at a parent that was not listed.
        for (QString p = pid; !p.isEmpty() && p != QLatin1String("0") && p != QLatin1String("1");
             p = parentOf.count(p) ? parentOf[p] : QString()) {
            if (p == self) {
                // Each process is added at most once, thanks to the break. The total sums each
                // process's own peak, and these peaks need not fall at the same moment.
                total += peakKb(pid);
                break;
            }
        }
    }
    return total;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::prepareBrowserEnvironment();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QJsonArray objects;
    for (int n = 1; n <= kObjects; ++n)
        objects.append(QJsonObject{
            {QStringLiteral("kind"), QStringLiteral("parcel")},
            {QStringLiteral("territory"), 602582},
            {QStringLiteral("number"), QString::number(n)},
            {QStringLiteral("area"), QString::number(100 + n)},
            {QStringLiteral("owners"),
             QJsonArray{QJsonArray{QStringLiteral("Vlastník %1").arg(n), QStringLiteral("1/1")}}}});
    QProcess simulator;
    // Returns 1 when the simulator gives no port.
    if (!bench::startSimulator(
            simulator, bench::writeState(folder, objects, {{QStringLiteral("loginStep"), false}})))
        return 1;

    bench::createParcels(folder, kObjects);
    PortalCredentials::save(folder, QStringLiteral("bench"), QStringLiteral("bench"));
    // The pause between lookups is the portal's due, not the program's time.
    IniFile::write(DataFolder::settingsFile(folder), QStringLiteral("portal"),
                   QStringLiteral("prodleva_s"), QStringLiteral("0"));

    bench::StderrMessages messages;
    TInsert_Form editor;
    TDM1 dm(messages, editor);
    dm.DataModuleCreate(folder);
    TBrowser_Form browserForm(messages, folder);
    // The session drives the form's browser, whose waited time is read around each run.
    BrowserSession portal(browserForm, folder);
    bench::TimingWindow window;
    bool autoStart = false;
    bool autoRun = false;
    for (int round = 0; round < 2; ++round) { // the first stores the values, the second compares
        FullCheckRun run(dm, portal, window, autoStart, autoRun);
        window.starts.clear();
        // waitedTime() accumulates over both rounds, so the second round takes the difference.
        const auto waitedBefore = browserForm.browser().waitedTime();
        window.clock.start();
        run.checkAll();
        const qint64 total = window.clock.nsecsElapsed();
        const double waited =
            static_cast<double>((browserForm.browser().waitedTime() - waitedBefore).count());
        std::printf("%s run of %d parcels (%d changes): %.1f s\n", round == 0 ? "first" : "second",
                    kObjects, run.changesRecorded(), static_cast<double>(total) / 1e9);
        bench::report("  median time per object", window.medianPerObjectMs());
        // For example, a 60 s run with 58.5 s waited gives 2.5 %, under the goal. MISSED shows at
        // 5 % or more.
        std::printf("  share outside page loads and waits          %6.1f %%   (goal < 5 %%)%s\n",
                    100.0 * (1.0 - waited / static_cast<double>(total)),
                    100.0 * (1.0 - waited / static_cast<double>(total)) < 5 ? "" : "   MISSED");
    }
    // This is measured after both rounds. The simulator is still a running child of this process,
    // so its memory is in the total.
    std::printf("peak memory of the process tree                %6.1f MB\n",
                static_cast<double>(treePeakKb()) / 1024.0);
    return 0;
}
