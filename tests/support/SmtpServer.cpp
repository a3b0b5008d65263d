/*
 * Runs a python3 mail server script on a temporary folder and reads back what it received. For TLS
 * the constructor first has openssl make a one-day self-signed certificate; login, refusal and
 * hang options are passed on; and the port is taken from the last word of the server's first
 * output line. messages() collects the numbered .eml files with their .txt companions, and Message
 * gives a decoded header or the base64 body.
 */
#include "SmtpServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace veritam::test {

namespace {

QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// RFC 2047 encoded words (B encoding, UTF-8) decoded; the blanks between them dropped.
QString decodedWords(const QByteArray& value) {
    // Each match also takes the blanks after it, so words side by side join without a gap:
    // "=?UTF-8?B?YQ==?= =?UTF-8?B?Yg==?=" gives "ab".
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?=\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromUtf8(value);
    QString result;
    qsizetype from = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The text before each encoded word is kept as it is.
        result += text.mid(from, m.capturedStart() - from);
        result += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        from = m.capturedEnd();
    }
    return result + text.mid(from);
}

} // namespace

SmtpServer::SmtpServer(const Options& options) {
    QStringList arguments{QStringLiteral(VERITAM_SMTP_SERVER), QStringLiteral("--folder"),
                          m_dir.path()};
    if (options.tls) {
        QProcess openssl;
        // The certificate names the loopback address as subject and as alternative name; it is
        // written to the file caFile() returns.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), m_dir.filePath(QStringLiteral("key.pem")),
                       QStringLiteral("-out"), caFile(), QStringLiteral("-days"),
                       QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            qFatal("openssl (Debian's openssl) could not make the test certificate");
        arguments << QStringLiteral("--cert") << caFile() << QStringLiteral("--key")
                  << m_dir.filePath(QStringLiteral("key.pem"));
    }
    if (!options.user.isEmpty())
        arguments << QStringLiteral("--user") << options.user << QStringLiteral("--password")
                  << options.password;
    if (!options.refuse.isEmpty())
        arguments << QStringLiteral("--refuse") << options.refuse;
    if (options.hang)
        arguments << QStringLiteral("--hang");
    // The server's error output goes on to the test's own output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // VERITAM_SMTP_SERVER is the script's path, the first argument to python3.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    // The line may come in pieces.
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(20000))
            qFatal("the mail server (Debian's python3-aiosmtpd) did not start");
    const QByteArray line = m_process.readLine().trimmed();
    // The port is the last word of the first line; zero or less means the server printed something
    // else, and the test aborts.
    m_port = line.mid(line.lastIndexOf(' ') + 1).toInt();
    if (m_port <= 0)
        qFatal("the mail server said %s", line.constData());
}

SmtpServer::~SmtpServer() {
    // Closing standard input comes first; a process still running after 5 seconds is killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}

QString SmtpServer::caFile() const {
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

QList<SmtpServer::Message> SmtpServer::messages() const {
    QList<Message> result;
    // Numbering starts at 1 and stops at the first missing .eml, so messages after a gap are not
    // listed.
    for (int n = 1; QFile::exists(m_dir.filePath(QStringLiteral("%1.eml").arg(n))); ++n)
        result.append(
            {fileContent(m_dir.filePath(QStringLiteral("%1.eml").arg(n))),
             QString::fromUtf8(fileContent(m_dir.filePath(QStringLiteral("%1.txt").arg(n))))
                 .split(u'\n', Qt::SkipEmptyParts)});
    return result;
}

QString SmtpServer::Message::header(const char* name) const {
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // Folded header lines are unfolded, CRLF followed by a space or tab becoming one space, before
    // the lines are compared.
    const QByteArray head = raw.left(end).replace("\r\n ", " ").replace("\r\n\t", " ");
    const QByteArray wanted = QByteArray(name).toLower() + ':';
    // The first header with the name, matched without regard to case, wins; an absent one gives an
    // empty string.
    for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith(wanted))
            return decodedWords(line.mid(wanted.size()).trimmed());
    return {};
}

QString SmtpServer::Message::text() const {
    // Everything after the blank line is taken as base64 and decoded as UTF-8.
    return QString::fromUtf8(QByteArray::fromBase64(raw.mid(raw.indexOf("\r\n\r\n") + 4)));
}

} // namespace veritam::test
