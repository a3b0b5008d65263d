#pragma once

#include "SimulatorProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

namespace veritam::test {

/// The portal simulator running on a free loopback port, with the program's portal
/// addresses pointed at it. `state`: its JSON state (territories, municipalities, objects,
/// ...); `stop()` ends it as a portal that goes away; its requests are
/// {method, host, path, params}.
class PortalSimulator : public SimulatorProcess {
public:
    explicit PortalSimulator(const QJsonObject& state);
    QString viewerBase() const;
};

/// Saves the portal account in the data folder's settings file, with no pause between the
/// lookups of a run (the simulator needs none) and the notice about the terms read.
void saveAccount(const QString& dataFolder, const QString& name = QStringLiteral("jan"),
                 const QString& password = QStringLiteral("heslo"));

/// The Chromium switches the browser tests need; call before the application object
/// exists. Maps the simulator's test domains (the portal's and its identity provider's) to
/// loopback.
void prepareBrowserEnvironment();

/// The environment in which the program itself, started by a test, reaches the simulator.
QProcessEnvironment programEnvironment();

/// What the program printed and returned.
struct ProgramRun {
    int exitCode;      ///< -1 when it crashed
    QStringList lines; ///< standard output
    QString err;
};
/// Runs the program of the build tree with these arguments and no display, to its end.
ProgramRun runProgram(const QStringList& arguments);

} // namespace veritam::test
