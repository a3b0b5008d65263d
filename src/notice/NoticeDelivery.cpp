/*
 * Sends one notice over SMTP or as an HTTP POST through libcurl's easy interface. Each sender
 * first checks its settings and can refuse before connecting. It then sets up a handle from
 * newCurl with a time limit and error buffer and runs it through perform, which keeps the Qt event
 * loop turning while a worker thread does the transfer. Failures are turned into Czech text by
 * whyNot, which draws on the libcurl code and the error buffer's detail. The handle and header
 * lists are held in unique_ptr wrappers, so they are released on every return path.
 */
#include "notice/NoticeDelivery.h"

#include "notice/NoticeSettings.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include <cstring>
#include <future>
#include <memory>
#include <mutex>

namespace veritam {

namespace {

// Lets a unique_ptr own an easy handle and free it with curl_easy_cleanup.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// curl_global_init runs once per process, before the first handle is made. NOSIGNAL is needed
// because the transfer runs off the main thread, where libcurl's signal-based timeouts must not be
// used. One limit bounds both the connect and the whole transfer.
Curl newCurl(std::chrono::seconds timeLimit) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Curl curl(curl_easy_init());
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, static_cast<long>(timeLimit.count()));
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeLimit.count()));
    return curl;
}

void append(List& list, const QByteArray& item) {
    // The list is released into curl_slist_append and its returned head is owned again, since
    // appending can hand back a new head.
    list.reset(curl_slist_append(list.release(), item.constData()));
}

/// Runs the transfer on a thread of its own and processes events until it ends.
CURLcode perform(CURL* curl) {
    // The handle is used only by the worker thread until the future is ready; the main thread just
    // polls every 20 ms and processes events in between.
    std::future<CURLcode> done =
        std::async(std::launch::async, [curl] { return curl_easy_perform(curl); });
    // Also while the program is ending, when no event loop would run any more.
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return done.get();
}

/// What the user is told when a transfer to `server` failed: in Czech, with the server's
/// reply code where it gave one, never the transfer library's English.
QString whyNot(CURLcode code, const char* detail, const QString& server, const QString& what,
               std::chrono::seconds timeLimit) {
    // Takes the first standalone three-digit number from 200 to 599 in libcurl's detail text. For
    // example, "RCPT failed: 550" gives "550" and the suffix " (odpověď serveru 550)".
    static const QRegularExpression replyCode(QStringLiteral("\\b([2-5][0-9][0-9])\\b"));
    const QString said = QString::fromUtf8(detail);
    const QString reply = replyCode.match(said).captured(1);
    const QString answered =
        reply.isEmpty() ? QString() : QStringLiteral(" (odpověď serveru %1)").arg(reply);
    // Refusals of a recipient or of the sender are recognised from the detail text before the code
    // is looked at, because the code alone does not say which command the server refused.
    if (said.contains(QLatin1String("RCPT"), Qt::CaseInsensitive))
        return QStringLiteral("Server %1 odmítl příjemce%2. Zkontrolujte adresy příjemců.")
            .arg(server, answered);
    if (said.contains(QLatin1String("MAIL failed"), Qt::CaseInsensitive))
        return QStringLiteral("Server %1 odmítl odesílatele%2. Zkontrolujte adresu "
                              "odesílatele.")
            .arg(server, answered);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Název serveru %1 se nepodařilo přeložit na adresu. Zkontrolujte "
                              "název a připojení k síti.")
            .arg(server);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Server %1 spojení odmítl nebo není dostupný. Zkontrolujte název "
                              "serveru a port.")
            .arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Server %1 neodpověděl do %2 s.").arg(server).arg(timeLimit.count());
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Server %1 odmítl přihlášení: uživatelské jméno nebo heslo "
                              "neplatí%2.")
            .arg(server, answered);
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Zabezpečené spojení (TLS) se serverem %1 se nepodařilo navázat "
                              "(server ho nenabízí, nebo jeho certifikát neplatí). Zkontrolujte "
                              "zabezpečení (STARTTLS, nebo TLS) a port.")
            .arg(server);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Spojení se serverem %1 se přerušilo.").arg(server);
    default:
        break;
    }
    // Any other code falls back to its number, with the server's reply code where the detail held
    // one.
    return QStringLiteral("%1 se nepodařilo odeslat přes %2: chyba přenosu č. %3%4.")
        .arg(what, server)
        .arg(static_cast<int>(code))
        .arg(answered);
}

/// The address of a mailbox as the SMTP dialogue wants it.
QByteArray mailbox(const QString& address) {
    QString bare = address.trimmed();
    if (bare.contains(u'<'))
        bare = bare.section(u'<', 1).section(u'>', 0, 0);
    return '<' + bare.trimmed().toUtf8() + '>';
}

// The message being uploaded, and how many of its bytes libcurl has already taken.
struct Upload {
    QByteArray bytes;
    qsizetype at = 0;
};

// Copies at most size*count bytes from the current position. Returning 0 once everything is taken
// tells libcurl the upload is over.
size_t readUpload(char* buffer, size_t size, size_t count, void* data) {
    auto* upload = static_cast<Upload*>(data);
    const size_t left = static_cast<size_t>(upload->bytes.size() - upload->at);
    const size_t n = std::min(left, size * count);
    std::memcpy(buffer, upload->bytes.constData() + upload->at, n);
    upload->at += static_cast<qsizetype>(n);
    return n;
}

// Claiming every byte as taken keeps libcurl from treating the discarded reply body as a write
// error.
size_t ignoreBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

/// Whatever goes to this computer never crosses a network.
bool onThisComputer(const QString& host) {
    return QHostAddress(host).isLoopback() ||
           host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString sendMail(const NoticeSettings& s, const NoticeText& text) {
    // The checks run in order, and each can refuse before any connection is made. The stored
    // password's problem and the plain-text check apply only when a user name is set.
    if (s.server.isEmpty() || s.recipients.isEmpty())
        return QStringLiteral("Chybí poštovní server nebo příjemci.");
    if (!s.user.isEmpty() && !s.passwordProblem.isEmpty())
        return s.passwordProblem;
    if (!s.user.isEmpty() && s.tls == NoticeSettings::Tls::None && !onThisComputer(s.server))
        return QStringLiteral("Přihlášení k serveru %1 by šlo sítí nešifrované a heslo by mohl "
                              "kdokoli přečíst; program ho tak neposílá. Zvolte zabezpečení "
                              "STARTTLS, nebo TLS (Nastavení → Oznámení e-mailem…, nebo "
                              "smtp_tls v nastaveni.ini).")
            .arg(s.server);
    // With no sender configured, the login name serves as the envelope sender and the From header.
    const QString sender = s.sender.isEmpty() ? s.user : s.sender;
    Curl curl = newCurl(s.timeLimit);
    // The error buffer and every byte array handed to libcurl below are locals that outlive
    // perform, since whyNot reads the buffer after the transfer.
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, detail);
    // Implicit TLS uses smtps, and the other modes use smtp. A non-ASCII server name goes into its
    // ASCII form, and the port is always given explicitly.
    const QByteArray url = (s.tls == NoticeSettings::Tls::Implicit ? "smtps://" : "smtp://") +
                           QUrl::toAce(s.server) + ':' + QByteArray::number(s.port);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail rather than go on unencrypted when the server does
    // not offer STARTTLS.
    if (s.tls == NoticeSettings::Tls::StartTls)
        curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    const QByteArray caFile = s.caFile.toLocal8Bit();
    // Without a CA file, libcurl uses its default certificate store.
    if (!caFile.isEmpty())
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.constData());
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(curl.get(), CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = mailbox(sender);
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.constData());
    List recipients;
    for (const QString& recipient : s.recipients)
        append(recipients, mailbox(recipient));
    // The envelope recipients use the bare mailbox form, while the To header keeps the addresses
    // as the user wrote them.
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());
    Upload upload{mailMessage(sender, s.recipients, text, QDateTime::currentDateTime())};
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    const CURLcode code = perform(curl.get());
    return code == CURLE_OK ? QString()
                            : whyNot(code, detail, s.server, QStringLiteral("E-mail"), s.timeLimit);
}

QString sendPush(const NoticeSettings& s, const NoticeText& text) {
    // StrictMode rejects a URL with invalid characters instead of repairing it, so an invalid
    // address fails the check below.
    const QUrl url(s.pushUrl, QUrl::StrictMode);
    // Plain HTTP only to this computer; anything else goes encrypted.
    if (!url.isValid() || url.host().isEmpty() ||
        !(url.scheme() == QLatin1String("https") ||
          (url.scheme() == QLatin1String("http") && onThisComputer(url.host()))))
        return QStringLiteral("Adresa pro upozornění „%1“ není adresa https://….").arg(s.pushUrl);
    Curl curl = newCurl(s.timeLimit);
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, detail);
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    const QByteArray body = text.body.toUtf8();
    // libcurl does not copy POSTFIELDS; body stays alive until perform returns.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    List headers;
    append(headers, "Content-Type: text/plain; charset=utf-8");
    // Folds between encoded words are removed so the title stays on one header line.
    append(headers, "Title: " + headerText(text.subject).replace("\r\n", ""));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, ignoreBody);
    const CURLcode code = perform(curl.get());
    if (code != CURLE_OK)
        return whyNot(code, detail, url.host(), QStringLiteral("Upozornění"), s.timeLimit);
    // An HTTP error reply still ends the transfer with CURLE_OK, so the status is read separately;
    // 404, for example, is reported as refused.
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300)
        return QStringLiteral("Adresa pro upozornění %1 odpověděla HTTP %2; upozornění nebylo "
                              "přijato.")
            .arg(url.host())
            .arg(status);
    return {};
}

} // namespace veritam
