#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace veritam::test {

/// How a SmtpServer behaves.
struct SmtpServerOptions {
    QString user{}; ///< a login is required when set
    QString password{};
    bool tls = false;  ///< STARTTLS required
    QString refuse{};  ///< this recipient is refused
    bool hang = false; ///< takes connections and never answers
};

/// A real mail server on a free loopback port (Debian's aiosmtpd, smtp-server.py), ending
/// with the object. With `tls` it demands STARTTLS with a certificate made for 127.0.0.1 at
/// start (Debian's openssl), which `caFile` names for the client to trust.
class SmtpServer {
public:
    using Options = SmtpServerOptions;
    SmtpServer()
        : SmtpServer(Options{}) {}
    explicit SmtpServer(const Options& options);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    int port() const { return m_port; }
    QString caFile() const;

    struct Message {
        QByteArray raw;       ///< as it came, CR LF lines
        QStringList envelope; ///< the sender, then each recipient
        /// A header's value, unfolded, encoded words decoded.
        QString header(const char* name) const;
        /// The text, its base64 decoded.
        QString text() const;
    };
    /// Every message taken so far, in order.
    QList<Message> messages() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace veritam::test
