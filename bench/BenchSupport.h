#pragma once

#include "check/RunWindow.h"
#include "platform/UserMessages.h"
#include "portal/PortalBrowser.h"
#include "store/CodeListImporter.h"
#include "store/Schema.h"
#include "store/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace veritam::bench {

/// Messages of the code under measurement go to standard error, out of the figures.
class StderrMessages : public UserMessages {
public:
    void showMessage(const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    void showError(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

/// The median wall time of `runs` runs of `work`, in milliseconds.
inline double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/// One figure; a goal of 0 means the figure is for information only.
inline void report(const char* what, double ms, double goalMs = 0) {
    if (goalMs <= 0)
        std::printf("%-48s %9.2f ms\n", what, ms);
    else
        std::printf("%-48s %9.2f ms   (goal < %.0f ms)%s\n", what, ms, goalMs,
                    ms < goalMs ? "" : "   MISSED");
    std::fflush(stdout);
}

/// The code lists to measure with: `VERITAM_CODELISTS_DIR` in the environment, else the
/// authority's whole lists where the build was told they lie, else the tests' small lists,
/// so that the benchmarks run from a bare clone too. Says which on standard error.
inline QString codeListFolder() {
    QString folder = qEnvironmentVariable("VERITAM_CODELISTS_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(VERITAM_CODELISTS_DIR);
    if (!QFileInfo::exists(folder + QStringLiteral("/UI_CAST_OBCE.csv")))
        folder = QStringLiteral(VERITAM_FIXTURE_CODELISTS_DIR);
    std::fprintf(stderr, "code lists: %s\n", qPrintable(QDir::cleanPath(folder)));
    return folder;
}

/// The simulators' state for a benchmark: the territory Benice, `objects` and the keys of
/// `more`, written into `folder`; returns the file's path.
inline QString writeState(const QString& folder, const QJsonArray& objects, QJsonObject more = {}) {
    more.insert(QStringLiteral("territories"),
                QJsonArray{QJsonObject{{QStringLiteral("code"), 602582},
                                       {QStringLiteral("name"), QStringLiteral("Benice")}}});
    more.insert(QStringLiteral("objects"), objects);
    QFile state(folder + QStringLiteral("state.json"));
    if (!state.open(QIODevice::WriteOnly) || state.write(QJsonDocument(more).toJson()) < 0)
        qFatal("cannot write the simulator's state");
    return state.fileName();
}

/// Starts one of the build's simulators ("veritam-portal-sim", "veritam-api-sim") on
/// `statePath` with `more` arguments; returns its port, 0 when it does not start.
inline int startSimulatorProgram(QProcess& simulator, const char* program, const QString& statePath,
                                 const QStringList& more = {}) {
    simulator.start(
        QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(program),
        QStringList{QStringLiteral("--state"), statePath, QStringLiteral("--until-stdin-closes")} +
            more);
    // Its first line says the port; it may come in pieces.
    while (!simulator.canReadLine())
        if (!simulator.waitForReadyRead(10000))
            return 0;
    return QString::fromUtf8(simulator.readLine()).section(u' ', 2).trimmed().toInt();
}

/// Starts the portal simulator on `statePath` and points the program's portal addresses
/// at it. Returns false when it does not start.
inline bool startSimulator(QProcess& simulator, const QString& statePath) {
    const int port = startSimulatorProgram(simulator, "veritam-portal-sim", statePath);
    if (port == 0)
        return false;
    qputenv("VERITAM_PORTAL_VIEWER",
            QStringLiteral("http://nahlizeni.portal.test:%1").arg(port).toUtf8());
    qputenv("VERITAM_PORTAL_LOGIN",
            QStringLiteral("http://login.portal.test:%1").arg(port).toUtf8());
    qputenv("VERITAM_PORTAL_DOMAIN", "portal.test");
    return true;
}

/// The environment the embedded browser needs here: offscreen, the test domain on loopback,
/// no sandbox (benchmarks may run as root). Call before the application object exists.
inline void prepareBrowserEnvironment() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--host-resolver-rules=\"MAP *.portal.test 127.0.0.1, MAP *.evil.example 127.0.0.1\" "
            "--disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PortalBrowser::prepareEngine();
}

/// A run's window that takes the time of each record's run-log line, to time each object.
class TimingWindow : public RunWindow {
public:
    void addLogLine(const QString& line) override {
        if (line.startsWith(QStringLiteral("Procházím")))
            starts.push_back(clock.nsecsElapsed());
    }
    void setStatus(const QString&, int, int, int) override {}
    void ZapnoutOvladaciZarizeni(bool) override {}
    void setCheckButtonCaption(const QString&) override {}
    void normParcels() override {}
    void clearSummary() override {}
    void addSummaryLine(const QString&) override {}
    bool summaryHasText() const override { return false; }
    void showSummary() override {}
    void quitApplication() override {}

    /// The median time from one record's start to the next, in milliseconds.
    double medianPerObjectMs() const {
        std::vector<double> perObject;
        for (std::size_t i = 1; i < starts.size(); ++i)
            perObject.push_back(static_cast<double>(starts[i] - starts[i - 1]) / 1e6);
        std::sort(perObject.begin(), perObject.end());
        return perObject.empty() ? 0 : perObject[perObject.size() / 2];
    }

    QElapsedTimer clock;
    std::vector<qint64> starts;
};

/// A new database in `folder` with the code lists and parcels 1 to `count` of territory
/// 602582, all to be checked.
inline void createParcels(const QString& folder, int count) {
    Schema::createDatabase(folder + Schema::databaseFileName());
    SqliteConnection connection;
    connection.open(folder + Schema::databaseFileName());
    CodeListImporter::install(connection, CodeListImporter::readFolder(codeListFolder()));
    connection.exec(QStringLiteral("BEGIN"));
    for (int n = 1; n <= count; ++n)
        connection.exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, "
                                       "druh_cislovani, cislo_1, nazev, kontrolovat) VALUES (1, "
                                       "602582, 'PKN', 2, %1, 'p%1', 1)")
                            .arg(n));
    connection.exec(QStringLiteral("COMMIT"));
}

} // namespace veritam::bench
