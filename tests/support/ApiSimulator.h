#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

namespace veritam::test {

/// The API simulator running on a free loopback port over a state of the portal
/// simulator's form, with the program's API address (VERITAM_API_URL) pointed at it. The
/// key it takes is "klic-api" unless the state's "api" says otherwise.
class ApiSimulator {
public:
    explicit ApiSimulator(const QJsonObject& state);
    ~ApiSimulator();

    void setState(const QJsonObject& state);
    int port() const { return m_port; }
    QString base() const;

    /// Every request so far, oldest first: {method, path, params, status}.
    QList<QJsonObject> requests() const;
    void clearLog();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace veritam::test
