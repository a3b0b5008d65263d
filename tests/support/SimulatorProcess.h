#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

namespace veritam::test {

/// One of the simulators (the portal's, the API's) running on a free loopback port: its state
/// file, its log of requests, and the process, which ends with the object.
class SimulatorProcess {
public:
    /// `program`: the simulator's executable in the build tree's program folder.
    SimulatorProcess(const QString& program, const QJsonObject& state);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    void setState(const QJsonObject& state);
    /// Ends the simulator at once: every later connection to its port is refused.
    void stop();
    int port() const { return m_port; }

    /// Every request so far, oldest first, as the simulator logged it.
    QList<QJsonObject> requests() const;
    /// Forgets the requests so far.
    void clearLog();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace veritam::test
