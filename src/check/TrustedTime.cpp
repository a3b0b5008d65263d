/*
 * Time-stamps the check journal's last unstamped entry. It builds an RFC 3161 request over the
 * entry's hash, posts it to the authority's URL and waits for the reply in a local event loop. The
 * answer is checked against the request and the CA file before it is kept with the entry. Each
 * failure, including any std::exception on the way, becomes a log sentence that promises another
 * try.
 */
#include "check/TrustedTime.h"

#include "platform/TimeStamp.h"
#include "store/Journal.h"
#include "store/TDM1.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace veritam::TrustedTime {

namespace {

/// How long an authority is given to answer.
constexpr int kTimeLimitMs = 30000;

} // namespace

QString stampHead(TDM1& dm) {
    const Journal::StampAuthority authority = Journal::StampAuthority::load(dm.dataFolder());
    const QUrl url(authority.url);
    const QString& caFile = authority.caFile;
    // An empty URL means no authority is named, so nothing is asked and the result is empty.
    if (url.isEmpty())
        return {};
    const auto notNow = [](const QString& why) {
        return QStringLiteral("Časové razítko deníku kontrol se nepodařilo získat: %1; o razítko "
                              "se program požádá znovu po příští kontrole.")
            .arg(why);
    };
    try {
        const std::optional<Journal::Head> head = Journal::unstampedHead(dm);
        // No unstamped head means the last entry already has its stamp.
        if (!head)
            return {};
        const TimeStamp::Request request = TimeStamp::request(head->hash);
        QNetworkAccessManager network;
        QNetworkRequest post(url);
        post.setHeader(QNetworkRequest::ContentTypeHeader,
                       QStringLiteral("application/timestamp-query"));
        // Without a transfer timeout, a silent authority would keep the loop below waiting
        // indefinitely.
        post.setTransferTimeout(kTimeLimitMs);
        // Declared after network, so the reply is deleted before the manager that made it.
        std::unique_ptr<QNetworkReply> reply(network.post(post, request.der));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // If the reply had already finished, its finished signal would never wake the loop.
        if (!reply->isFinished())
            loop.exec();
        if (reply->error() != QNetworkReply::NoError)
            return notNow(QStringLiteral("autorita %1 neodpověděla (%2)")
                              .arg(url.host(), reply->errorString()));
        const QByteArray answer = reply->readAll();
        const TimeStamp::Checked checked = TimeStamp::answer(answer, request, caFile);
        if (!checked.valid)
            return notNow(QStringLiteral("odpověď autority %1 neplatí (%2)")
                              .arg(url.host(), checked.problem));
        // The answer is kept only after it has passed the check against the request.
        Journal::keepStamp(dm, head->id, answer);
        return QStringLiteral("Deník kontrol má časové razítko autority %1: %2.")
            .arg(url.host(),
                 checked.time.toLocalTime().toString(QStringLiteral("d. M. yyyy H:mm:ss")));
    } catch (const std::exception& e) {
        return notNow(QString::fromUtf8(e.what()));
    }
}

} // namespace veritam::TrustedTime
