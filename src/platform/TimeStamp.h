#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace veritam {

/// RFC 3161 time-stamps through OpenSSL's time-stamp API: the request over a SHA-256
/// digest, the authority's answer checked against it, and a kept answer verified later
/// against the certificate of the authority's CA.
namespace TimeStamp {

struct Request {
    QByteArray der;   ///< as sent to the authority ("application/timestamp-query")
    QByteArray nonce; ///< the request's random number, which the answer must repeat
};

/// A request over the 32 bytes of a SHA-256 digest, asking for the authority's certificate.
Request request(const QByteArray& digest);

struct Checked {
    bool valid = false;
    QDateTime time;  ///< the authority's time, UTC
    QString problem; ///< why it is not valid, in Czech
};

/// The authority's answer to `sent`: granted, over its digest and nonce, signed by an
/// authority whose certificate chains to `caFile` (empty: the system's certificates).
Checked answer(const QByteArray& answerDer, const Request& sent, const QString& caFile);

/// A kept answer, over `digest`, signed by an authority of `caFile` (empty: the system's).
Checked verify(const QByteArray& answerDer, const QByteArray& digest, const QString& caFile);

} // namespace TimeStamp
} // namespace veritam
