#pragma once

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <functional>

namespace veritam::test {

/// A real HTTP/1.1 server on 127.0.0.1 for what the program fetches from outside:
/// each path answers with its status and body; unknown paths get 404.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    LoopbackHttpServer();
    QUrl url(const QString& path = QStringLiteral("/")) const;
    void serve(const QString& path, const QByteArray& body, int status = 200);
    /// `path` answers with a redirect to `target`.
    void redirect(const QString& path, const QUrl& target, int status = 302);
    /// `path` answers with what `answer` makes of the request's body (status 200).
    void handle(const QString& path, std::function<QByteArray(const QByteArray& body)> answer);
    /// The paths requested, in order.
    QStringList requests;
    /// Each request whole, its head and body, in order.
    QList<QByteArray> received;

private:
    struct Answer {
        int status;
        QByteArray body;
        QByteArray location{};
    };
    void answer(QTcpSocket* socket);
    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    QMap<QString, std::function<QByteArray(const QByteArray&)>> m_handlers;
};

/// A ZIP archive holding one entry.
QByteArray makeZip(const QString& entryName, const QByteArray& content);

} // namespace veritam::test
