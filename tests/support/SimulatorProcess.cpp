/*
 * Runs a simulator executable from the build's program folder, with a state file and a request log
 * in its own temporary folder. The state is written before the start, the port is read from the
 * first line the process prints, and requests() reads the log as one JSON object per line. The
 * process is killed when stop() is called or the object ends.
 */
#include "SimulatorProcess.h"

#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>

namespace veritam::test {

SimulatorProcess::SimulatorProcess(const QString& program, const QJsonObject& state) {
    setState(state);
    m_process.start(binFolder() + u'/' + program,
                    {QStringLiteral("--state"), m_dir.filePath(QStringLiteral("state.json")),
                     QStringLiteral("--log"), m_dir.filePath(QStringLiteral("requests.log")),
                     QStringLiteral("--until-stdin-closes")});
    // The simulator has 10 seconds to print something; otherwise the test aborts.
    if (!m_process.waitForReadyRead(10000))
        qFatal("%s did not start", qPrintable(program));
    // The port is the third space-separated word of that first line: a line "a b 8123" gives 8123.
    m_port = QString::fromUtf8(m_process.readLine()).section(u' ', 2).trimmed().toInt();
}

SimulatorProcess::~SimulatorProcess() {
    stop();
}

void SimulatorProcess::stop() {
    m_process.kill();
    m_process.waitForFinished();
}

void SimulatorProcess::setState(const QJsonObject& state) {
    // Truncate makes the new state replace the whole earlier one.
    QFile file(m_dir.filePath(QStringLiteral("state.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write a simulator's state");
    file.write(QJsonDocument(state).toJson());
}

QList<QJsonObject> SimulatorProcess::requests() const {
    QFile file(m_dir.filePath(QStringLiteral("requests.log")));
    QList<QJsonObject> result;
    // No log file yet means no requests.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    return result;
}

void SimulatorProcess::clearLog() {
    QFile::remove(m_dir.filePath(QStringLiteral("requests.log")));
}

} // namespace veritam::test
