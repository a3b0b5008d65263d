#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace veritam {

class KeptSecret;

/// Section "oznameni" of nastaveni.ini: where the news of an unattended run is sent. A
/// server without a display writes these by hand:
///
///   smtp_server   = host of the mail server, e.g. smtp.example.cz
///   smtp_port     = its port; missing: 587 for starttls, 465 for tls, 25 for ne
///   smtp_tls      = starttls | tls | ne
///   smtp_uzivatel = the name to log in with; empty: no login
///   smtp_ca       = a file of certificates to trust besides the system's (a firm's own CA)
///   odesilatel    = the sender's address
///   prijemci      = the recipients' addresses, comma-separated
///   push_url      = an HTTPS address that takes a POST of plain text (ntfy-like, a webhook)
///   vzdy          = 1: a message after every run, also one without news
///   cekani_s      = seconds a server may take to answer before it is given up (30)
///
/// The mail server's password is kept as the portal password is: in the desktop's secret
/// store, else scrambled in the file ("smtp_heslo").
struct NoticeSettings {
    enum class Tls { StartTls, Implicit, None };
    static constexpr int kDefaultTimeLimitSeconds = 30;

    QString server;
    int port = 587;
    Tls tls = Tls::StartTls;
    QString user;
    QString password;
    QString passwordProblem; ///< the secret store holds the password but did not give it
    QString caFile;
    QString sender;
    QStringList recipients;
    QString pushUrl;
    bool always = false;
    std::chrono::seconds timeLimit{kDefaultTimeLimitSeconds};

    bool mailWanted() const { return !server.isEmpty() && !recipients.isEmpty(); }
    bool pushWanted() const { return !pushUrl.isEmpty(); }
    bool anyWanted() const { return mailWanted() || pushWanted(); }

    /// Reads the password too, from the secret store where it lives, unless told not to.
    enum class Password { Read, Skip };
    static NoticeSettings load(const QString& dataFolder, Password password = Password::Read);
    /// Writes everything but the password; the file becomes its owner's only. Throws
    /// IniWriteError.
    void save(const QString& dataFolder) const;

    static int defaultPort(Tls tls);
    /// The addresses of a list as people type it: separated by commas, semicolons or blanks;
    /// an address with a name ("Petr <petr@example.cz>") stays whole.
    static QStringList recipientList(const QString& text);
    /// The first of `addresses` that is no mail address; empty when all are.
    static QString invalidAddress(const QStringList& addresses);

    static bool hasPassword(const QString& dataFolder);
    /// Throws IniWriteError.
    static void savePassword(const QString& dataFolder, const QString& password);
    /// Throws IniWriteError.
    static void forgetPassword(const QString& dataFolder);
    /// A password the file holds goes into the secret store, where one runs now. Throws
    /// IniWriteError.
    static void movePasswordIntoStore(const QString& dataFolder);
    /// The mail server's password where it is kept.
    static KeptSecret keptPassword(const QString& dataFolder);
};

} // namespace veritam
