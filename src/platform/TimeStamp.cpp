/*
 * Builds RFC 3161 requests and checks answers with OpenSSL, holding each OpenSSL object in a
 * unique_ptr whose deleter is the matching free function. request() encodes a SHA-256 imprint, a
 * random nonce and a request for the authority's certificate. answer() decodes the sent request
 * back into a verification context, so the reply is checked against that same digest and nonce;
 * verify() builds a context from a kept digest alone. Both end in verified(), which loads the CA
 * store, adds the signature checks and reads the stamp's time.
 */
#include "platform/TimeStamp.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/rand.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <QFile>

#include <cstring>
#include <ctime>
#include <memory>

namespace veritam::TimeStamp {

namespace {

// Wraps an OpenSSL free function as a unique_ptr deleter, so each object is freed on every return
// path.
template <auto Free> struct Deleter {
    template <typename T> void operator()(T* p) const { Free(p); }
};
using Req = std::unique_ptr<TS_REQ, Deleter<TS_REQ_free>>;
using Resp = std::unique_ptr<TS_RESP, Deleter<TS_RESP_free>>;
using VerifyCtx = std::unique_ptr<TS_VERIFY_CTX, Deleter<TS_VERIFY_CTX_free>>;
using Imprint = std::unique_ptr<TS_MSG_IMPRINT, Deleter<TS_MSG_IMPRINT_free>>;
using Algor = std::unique_ptr<X509_ALGOR, Deleter<X509_ALGOR_free>>;
using Integer = std::unique_ptr<ASN1_INTEGER, Deleter<ASN1_INTEGER_free>>;

QString openSslError() {
    // Takes the oldest queued error and clears the rest, so that a later call does not report a
    // stale one. An empty queue gives a generic text.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("neznámá chyba");
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

/// The certificates the answer must chain to; nothing when the file cannot be read.
X509_STORE* storeOf(const QString& caFile) {
    X509_STORE* store = X509_STORE_new();
    // An empty name loads the system's default certificate locations; a named file is loaded on
    // its own.
    const bool loaded =
        caFile.isEmpty() ? X509_STORE_set_default_paths(store) == 1
                         : X509_STORE_load_file(store, QFile::encodeName(caFile).constData()) == 1;
    if (!loaded) {
        X509_STORE_free(store);
        return nullptr;
    }
    return store;
}

Resp parsed(const QByteArray& der) {
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    return Resp(d2i_TS_RESP(nullptr, &p, static_cast<long>(der.size())));
}

QDateTime timeOf(TS_RESP* resp) {
    const ASN1_GENERALIZEDTIME* when = TS_TST_INFO_get_time(TS_RESP_get_tst_info(resp));
    std::tm parts{};
    if (!when || ASN1_TIME_to_tm(when, &parts) != 1)
        return {};
    // std::tm counts years from 1900 and months from zero. A missing or unreadable time gives an
    // invalid QDateTime.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

/// Verifies `resp` with the context's expectations, against the CA.
Checked verified(TS_RESP* resp, VerifyCtx ctx, const QString& caFile) {
    Checked result;
    X509_STORE* store = storeOf(caFile);
    if (!store) {
        result.problem = QStringLiteral("certifikát certifikační autority %1 nelze načíst")
                             .arg(caFile.isEmpty() ? QStringLiteral("systému") : caFile);
        return result;
    }
    // Only from here does the context own the store. The early return above leaves nothing
    // allocated, because storeOf frees a store it could not fill.
    TS_VERIFY_CTX_set_store(ctx.get(), store); // the context owns it from here
    // These checks are added to what the context already expects: the digest, nonce and version
    // from a request, or the digest alone from verify().
    TS_VERIFY_CTX_add_flags(ctx.get(), TS_VFY_SIGNATURE | TS_VFY_VERSION | TS_VFY_SIGNER);
    if (TS_RESP_verify_response(ctx.get(), resp) != 1) {
        result.problem = QStringLiteral("razítko neodpovídá otisku nebo ho nevydala autorita "
                                        "uvedené certifikační autority (%1)")
                             .arg(openSslError());
        return result;
    }
    result.valid = true;
    result.time = timeOf(resp);
    return result;
}

} // namespace

Request request(const QByteArray& digest) {
    Request out;
    Req req(TS_REQ_new());
    TS_REQ_set_version(req.get(), 1);
    Algor algorithm(X509_ALGOR_new());
    X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr);
    Imprint imprint(TS_MSG_IMPRINT_new());
    TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get());
    TS_MSG_IMPRINT_set_msg(imprint.get(),
                           reinterpret_cast<unsigned char*>(const_cast<char*>(digest.constData())),
                           static_cast<int>(digest.size()));
    TS_REQ_set_msg_imprint(req.get(), imprint.get());
    unsigned char random[8] = {};
    RAND_bytes(random, sizeof random);
    // The top bit is cleared before the bytes become the nonce, and out.nonce keeps the same eight
    // bytes.
    random[0] &= 0x7F; // a positive number
    BIGNUM* number = BN_bin2bn(random, sizeof random, nullptr);
    Integer nonce(BN_to_ASN1_INTEGER(number, nullptr));
    BN_free(number);
    TS_REQ_set_nonce(req.get(), nonce.get());
    TS_REQ_set_cert_req(req.get(), 1);
    out.nonce = QByteArray(reinterpret_cast<const char*>(random), sizeof random);
    unsigned char* der = nullptr;
    // Given a null pointer, i2d allocates the buffer itself. A failed encoding leaves out.der
    // empty.
    const int length = i2d_TS_REQ(req.get(), &der);
    if (length > 0) {
        out.der = QByteArray(reinterpret_cast<const char*>(der), length);
        OPENSSL_free(der);
    }
    return out;
}

Checked answer(const QByteArray& answerDer, const Request& sent, const QString& caFile) {
    Checked result;
    Resp resp = parsed(answerDer);
    if (!resp) {
        result.problem = QStringLiteral("odpověď není časové razítko");
        return result;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(sent.der.constData());
    // The expected digest and nonce come from the request's own bytes, so only what was really
    // sent can pass.
    Req req(d2i_TS_REQ(nullptr, &p, static_cast<long>(sent.der.size())));
    if (!req) {
        result.problem = QStringLiteral("žádost nelze přečíst");
        return result;
    }
    // The request's digest, nonce and version; the signature against the CA.
    return verified(resp.get(), VerifyCtx(TS_REQ_to_TS_VERIFY_CTX(req.get(), nullptr)), caFile);
}

Checked verify(const QByteArray& answerDer, const QByteArray& digest, const QString& caFile) {
    Checked result;
    Resp resp = parsed(answerDer);
    if (!resp) {
        result.problem = QStringLiteral("uložené razítko nelze přečíst");
        return result;
    }
    VerifyCtx ctx(TS_VERIFY_CTX_new());
    // The context frees the imprint it is given, so the digest is copied into a buffer from
    // OpenSSL's allocator.
    auto* imprint = static_cast<unsigned char*>(OPENSSL_malloc(static_cast<size_t>(digest.size())));
    std::memcpy(imprint, digest.constData(), static_cast<size_t>(digest.size()));
    TS_VERIFY_CTX_set_imprint(ctx.get(), imprint, digest.size()); // the context owns it
    // set_flags replaces any earlier flags, leaving only the digest check before verified() adds
    // the signature checks. A kept answer has no request whose nonce it could be matched against.
    TS_VERIFY_CTX_set_flags(ctx.get(), TS_VFY_IMPRINT);
    return verified(resp.get(), std::move(ctx), caFile);
}

} // namespace veritam::TimeStamp
