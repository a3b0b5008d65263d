/*
 * Implements a one-thread HTTP server on the loopback interface for tests, plus makeZip. Each
 * connection's bytes are gathered until the head and the body of Content-Length bytes are in. The
 * path then picks a handler, which makes a 200 answer from the body, or else an answer set by
 * serve or redirect, or else 404. Each complete request is logged in requests and received, and
 * every answer closes its connection.
 */
#include "LoopbackHttpServer.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <zip.h>

namespace veritam::test {

LoopbackHttpServer::LoopbackHttpServer() {
    // Port 0 lets the system pick a free port, which url() then reads.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("cannot listen on loopback");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // A request may arrive over several readyRead signals; answer() keeps the partial
            // bytes on the socket until it is whole.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LoopbackHttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackHttpServer::serve(const QString& path, const QByteArray& body, int status) {
    m_answers.insert(path, {status, body});
}

void LoopbackHttpServer::redirect(const QString& path, const QUrl& target, int status) {
    m_answers.insert(path, {status, {}, target.toEncoded()});
}

void LoopbackHttpServer::handle(const QString& path,
                                std::function<QByteArray(const QByteArray&)> answer) {
    m_handlers.insert(path, std::move(answer));
}

void LoopbackHttpServer::answer(QTcpSocket* socket) {
    // Bytes from earlier signals are kept in the socket's "request" property.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    qsizetype length = 0;
    // Content-Length is matched without regard to case, and 15 is the length of "content-length:".
    for (const QByteArray& line : request.left(headEnd).split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    // Until the blank line and the body have come, the bytes wait on the socket: with the blank
    // line starting at byte 100 and a length of 20, 124 bytes are needed.
    if (headEnd < 0 || request.size() < headEnd + 4 + length) {
        socket->setProperty("request", request);
        return;
    }
    // The path is the second word of the request line, with any query string.
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    requests.append(path);
    received.append(request);
    Answer a = m_answers.value(path, {404, QByteArray("not found")});
    // A handler wins over an answer set for the same path.
    if (const auto handler = m_handlers.constFind(path); handler != m_handlers.constEnd())
        a = {200, (*handler)(request.mid(headEnd + 4, length))};
    // The reason phrase is a fixed "X"; Connection: close and the disconnect leave one request to
    // each connection.
    socket->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n" +
                  (a.location.isEmpty() ? QByteArray() : "Location: " + a.location + "\r\n") +
                  "Content-Length: " + QByteArray::number(a.body.size()) +
                  "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" +
                  a.body);
    socket->disconnectFromHost();
}

QByteArray makeZip(const QString& entryName, const QByteArray& content) {
    // The archive is written to a file in a temporary folder and read back; the folder goes when
    // dir does.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("zip_open failed");
    // With 0 as the last argument libzip does not free the buffer, and it reads the data only at
    // zip_close, so content must live until then.
    zip_source_t* source = zip_source_buffer(archive, content.constData(),
                                             static_cast<zip_uint64_t>(content.size()), 0);
    if (zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0 ||
        zip_close(archive) != 0)
        qFatal("zip writing failed");
    QFile file(dir.filePath(QStringLiteral("a.zip")));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace veritam::test
