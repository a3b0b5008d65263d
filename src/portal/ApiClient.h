#pragma once

#include "portal/ApiSettings.h"
#include "store/WatchedParcels.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QJsonValue;
class QNetworkAccessManager;
class QNetworkReply;

namespace veritam {

struct WatchedRecord;
enum class RecordKind;

/// A call of the API that cannot go on. The message is the user's to read; the cause tells
/// the caller whether the record alone failed or the API is to be asked no more today.
class ApiError : public std::runtime_error {
public:
    enum class Cause {
        KeyRefused,  ///< 401 or 403: no key, a wrong or an expired one
        Limit,       ///< 429: the day's calls are used up
        BadRequest,  ///< 400: the API did not take the record's values
        BadAnswer,   ///< a body of another shape than the client expects
        Server,      ///< another status: a server error
        Unreachable, ///< no connection, or the time limit
        Redirected,  ///< sent to another host or scheme, where the key must not go
        Interrupted, ///< the user interrupted
    };
    ApiError(const QString& message, Cause cause)
        : std::runtime_error(message.toStdString())
        , m_cause(cause) {}
    QString message() const { return QString::fromStdString(what()); }
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

/// The API account: the calls of the current period and their limit, the key's expiry.
struct ApiAccount {
    int calls = 0;
    int limit = 0;
    QDateTime keyExpires;
    int left() const { return std::max(limit - calls, 0); }
    /// "Provedeno 42 z 500 dotazů dnešního limitu; klíč platí do 31. 1. 2027."
    QString text() const;
};

/// A proceeding under way on an object, as its object names it.
struct ApiProceedingRef {
    qint64 id = 0;
    QString number; ///< "V-1234/2026-101", as the portal writes it
};

/// A proceeding's detail.
struct ApiProceeding {
    qint64 id = 0;
    QString number;
    QDate received;
    QString state;   ///< "Probíhá zpracování"; empty when the API gives none
    QString payment; ///< "uhrazeno", "neuhrazeno", "osvobozeno"; empty when not given
    struct Operation {
        QString name; ///< "Rozhodnutí o povolení vkladu"
        QDate done;
    };
    std::vector<Operation> operations; ///< in the API's order
    QStringList linked;                ///< the numbers of linked proceedings
};

/// A parcel as the API designates it, with its id.
struct ApiParcel : ParcelDesignation {
    qint64 id = 0;
};

/// A definition point in S-JTSK metres.
struct ApiPoint {
    double x = 0;
    double y = 0;
};

/// What the API says of one object, in the forms the program stores.
struct ApiObject {
    qint64 id = 0;
    QString area;           ///< parcels: the area in m² as digits
    QStringList protection; ///< the names of the kinds of protection, sorted
    QString share;          ///< units: "citatel/jmenovatel"
    QString lv;             ///< the title deed's number; empty when none
    std::vector<ApiProceedingRef> proceedings;
    std::optional<ApiPoint> point;   ///< its definition point, where given
    std::optional<ApiParcel> parcel; ///< a parcel's designation
    QByteArray body;                 ///< the object as the API gave it (JSON)

    /// The proceedings' numbers sorted, ", " between them: the stored form.
    QString proceedingsText() const;
};

/// The authority's REST API: one object looked up by the values the user entered, or read
/// by its id, a proceeding's detail, the account's state. Every answer is checked against
/// the shape the client expects; anything else is an ApiError, never a value. The calls
/// wait in a nested event loop, as the portal's pages do, at most `perSecond` a second.
class ApiClient {
public:
    explicit ApiClient(ApiSettings settings);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    const ApiSettings& settings() const { return m_settings; }

    /// The account's state (a call of its own). Throws ApiError.
    ApiAccount account();
    /// The object the record's search values name; nothing when the API knows none.
    /// Throws ApiError, also when the record lacks a value the search needs.
    std::optional<ApiObject> find(const WatchedRecord& record);
    /// The object of this id; nothing when the API knows it no more (404). Throws ApiError.
    std::optional<ApiObject> read(RecordKind kind, qint64 id);
    /// The parcels of the record's territory with its stem number, whatever their
    /// subdivision (a search without one). Throws ApiError.
    std::vector<ApiParcel> parcelsOfStem(const WatchedRecord& record);
    /// The parcels whose definition points lie in the square of `side` metres (its area at
    /// most the API's 5,000 m²) centred on `point`. Throws ApiError.
    std::vector<ApiParcel> parcelsAround(const ApiPoint& point, double side);
    /// A proceeding's detail; nothing when the API gives it no more (404). Throws ApiError.
    std::optional<ApiProceeding> proceeding(qint64 id);
    /// A proceeding's detail by its number ("V-1234/2026-101"), for one whose id no object
    /// named; nothing when the API knows none. Throws ApiError.
    std::optional<ApiProceeding> findProceeding(const QString& number);

    /// Calls made through this client.
    int calls() const { return m_calls; }
    /// Ends a call or pause under way at once with ApiError::Cause::Interrupted.
    void interrupt();
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

private:
    struct Answer {
        int status = 0;
        QByteArray body;
    };
    Answer get(const QUrl& url);
    /// The envelope's "data" of a 200 answer; nothing for a 404.
    std::optional<QJsonValue> data(const QUrl& url);
    void pace();

    ApiSettings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::chrono::milliseconds m_timeLimit{30000};
    std::chrono::steady_clock::time_point m_lastCall{};
    int m_calls = 0;
    bool m_interrupted = false;
    std::function<void()> m_stop; ///< ends the wait under way
};

/// The object from its JSON as the API's detail gives it. Throws ApiError (BadAnswer) for a
/// body without what the kind needs; fields it does not know are ignored.
ApiObject apiObject(RecordKind kind, const QJsonValue& json);

} // namespace veritam
