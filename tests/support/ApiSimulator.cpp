#include "ApiSimulator.h"

#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>

namespace veritam::test {

ApiSimulator::ApiSimulator(const QJsonObject& state) {
    setState(state);
    m_process.start(binFolder() + QStringLiteral("/veritam-api-sim"),
                    {QStringLiteral("--state"), m_dir.filePath(QStringLiteral("state.json")),
                     QStringLiteral("--log"), m_dir.filePath(QStringLiteral("requests.log")),
                     QStringLiteral("--until-stdin-closes")});
    if (!m_process.waitForReadyRead(10000))
        qFatal("the API simulator did not start");
    m_port = QString::fromUtf8(m_process.readLine()).section(u' ', 2).trimmed().toInt();
    qputenv("VERITAM_API_URL", base().toUtf8());
}

ApiSimulator::~ApiSimulator() {
    m_process.kill();
    m_process.waitForFinished();
}

void ApiSimulator::setState(const QJsonObject& state) {
    QFile file(m_dir.filePath(QStringLiteral("state.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the API simulator's state");
    file.write(QJsonDocument(state).toJson());
}

QString ApiSimulator::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<QJsonObject> ApiSimulator::requests() const {
    QFile file(m_dir.filePath(QStringLiteral("requests.log")));
    QList<QJsonObject> result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    return result;
}

void ApiSimulator::clearLog() {
    QFile::remove(m_dir.filePath(QStringLiteral("requests.log")));
}

} // namespace veritam::test
