// A full check run of 300 parcels through the authority's API, against the API simulator on
// loopback, without a browser:
//   the calls per object (the API's log)
//   the median time per object
//   the peak memory of this process
#include "BenchSupport.h"

#include "check/FullCheckRun.h"
#include "check/RunWindow.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiSettings.h"
#include "portal/PortalCredentials.h"
#include "store/CodeListImporter.h"
#include "store/RecordEditorPort.h"
#include "store/Schema.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace veritam;

namespace {

// The same count sizes the simulator's objects and the database's parcels, so parcel n of the
// database meets object n of the simulator, and it divides the calls into calls per object.
constexpr int kObjects = 300;

// Counts newline characters, taking each line of the simulator's log as one call; a log not yet
// written or not readable counts as 0.
int linesIn(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QJsonArray objects;
    // Every object is a parcel of territory 602582, as in writeState and createParcels. Every 50th
    // one (50, 100 … 300, six in all) has one pending proceeding, e.g. "V-50/2026-101"; the rest
    // have none. Parcel 7 gets area "107" and lv 1007.
    for (int n = 1; n <= kObjects; ++n)
        objects.append(QJsonObject{
            {QStringLiteral("kind"), QStringLiteral("parcel")},
            {QStringLiteral("territory"), 602582},
            {QStringLiteral("number"), QString::number(n)},
            {QStringLiteral("area"), QString::number(100 + n)},
            {QStringLiteral("lv"), 1000 + n},
            {QStringLiteral("protection"),
             QJsonArray{QJsonArray{QStringLiteral("Památková zóna")}}},
            {QStringLiteral("proceedings"),
             n % 50 == 0 ? QJsonArray{QStringLiteral("V-%1/2026-101").arg(n)} : QJsonArray{}}});
    const QString log = folder + QStringLiteral("api.log");
    QProcess simulator;
    // The simulator writes its log to `log`, which linesIn counts.
    const int port = bench::startSimulatorProgram(
        simulator, "veritam-api-sim",
        bench::writeState(
            folder, objects,
            {{QStringLiteral("api"), QJsonObject{{QStringLiteral("limit"), 100000}}}}),
        {QStringLiteral("--log"), log});
    // 0 means no first line came within a 10-second wait.
    if (port == 0)
        return 1;
    // The port is only known from the simulator's first line, so the URL can be set only after it
    // starts.
    qputenv("VERITAM_API_URL", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());

    bench::createParcels(folder, kObjects);
    ApiSettings::saveKey(folder, QStringLiteral("klic-api"));
    const QString settings = DataFolder::settingsFile(folder);
    IniFile::write(settings, QStringLiteral("kontrola"), QStringLiteral("zdroj"),
                   QStringLiteral("api"));
    // The pace of 2 calls a second is the API's due, not the program's time.
    IniFile::write(settings, QStringLiteral("api"), QStringLiteral("dotazu_za_sekundu"),
                   QStringLiteral("0"));

    bench::StderrMessages messages;
    NoRecordEditor editor;
    TDM1 dm(messages, editor);
    dm.DataModuleCreate(folder);
    // Any request for the portal ends the benchmark through qFatal.
    PortalAccess noPortal([]() -> PortalSession& { qFatal("the API run asked for the portal"); });
    bench::TimingWindow window;
    bool autoStart = false;
    bool autoRun = false;
    for (int round = 0; round < 2; ++round) { // the first stores the values, the second compares
        FullCheckRun run(dm, noPortal, window, autoStart, autoRun);
        // Cleared so that the second round's median holds only its own records.
        window.starts.clear();
        // The log grows over both rounds. For example, 600 lines after the first round and 1200
        // after the second give 600 calls, 2.00 per object, for the second.
        const int callsBefore = linesIn(log);
        window.clock.start();
        run.checkAll();
        const qint64 total = window.clock.nsecsElapsed();
        const int calls = linesIn(log) - callsBefore;
        std::printf("%s API run of %d parcels (%d changes): %.1f s, %d calls (%.2f per object)\n",
                    round == 0 ? "first" : "second", kObjects, run.changesRecorded(),
                    static_cast<double>(total) / 1e9, calls, static_cast<double>(calls) / kObjects);
        // The median is taken over the gaps between consecutive record starts: 300 starts give 299
        // gaps, and the last record's own time is not among them.
        bench::report("  median time per object", window.medianPerObjectMs());
    }
    // RUSAGE_SELF covers this process alone, not the simulator. On Linux ru_maxrss is in
    // kilobytes, hence the division by 1024.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process                     %6.1f MB\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
