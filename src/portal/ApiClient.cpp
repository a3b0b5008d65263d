/*
 * Calls the cadastre's REST API and turns its JSON into ApiObject, ApiParcel and ApiProceeding
 * values, refusing any answer whose shape differs from what it reads. Every call goes through
 * get(), which spaces calls by the configured rate, sends the key only to the API's own host, and
 * waits in a local event loop that interrupt() can stop. data() then maps the HTTP status to an
 * ApiError, or to nothing for 404, and unwraps the "data" envelope. Each shape check throws
 * through badAnswer() with Cause::BadAnswer, so a malformed answer yields no partial result.
 */
#include "portal/ApiClient.h"

#include "store/ProceedingBook.h"
#include "store/RecordKind.h"
#include "store/WatchedRecord.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <map>

namespace veritam {

namespace {

[[noreturn]] void badAnswer(const QString& what) {
    throw ApiError(QStringLiteral("API katastru odpovědělo jinak, než program očekává (%1). "
                                  "Nic se nezaznamenalo; zkuste kontrolu později.")
                       .arg(what),
                   ApiError::Cause::BadAnswer);
}

QString name(const char* field) {
    return QString::fromLatin1(field);
}

QJsonObject objectOf(const QJsonValue& value, const char* what) {
    if (!value.isObject())
        badAnswer(QStringLiteral("%1 není objekt").arg(name(what)));
    return value.toObject();
}

qint64 whole(const QJsonObject& o, const char* field) {
    const QJsonValue v = o.value(name(field));
    // JSON numbers are doubles. A missing field, a string or a fraction such as 12.5 (whose floor,
    // 12, differs) is refused, while 12.0 reads as 12.
    if (!v.isDouble() || std::floor(v.toDouble()) != v.toDouble())
        badAnswer(QStringLiteral("pole %1 není celé číslo").arg(name(field)));
    return static_cast<qint64>(v.toDouble());
}

QJsonArray arrayOf(const QJsonObject& o, const char* field) {
    const QJsonValue v = o.value(name(field));
    if (!v.isArray())
        badAnswer(QStringLiteral("pole %1 není seznam").arg(name(field)));
    return v.toArray();
}

/// A field that must be there and may be null: a missing one would read as a change.
std::optional<QJsonObject> nullableObject(const QJsonObject& o, const char* field) {
    // Missing and null differ here: a missing field throws and a null one gives nothing, so a
    // field left out is never taken for a cleared value.
    if (!o.contains(name(field)))
        badAnswer(QStringLiteral("chybí pole %1").arg(name(field)));
    const QJsonValue v = o.value(name(field));
    if (v.isNull())
        return std::nullopt;
    return objectOf(v, field);
}

/// "V-1234/2026-101", as the portal's page writes a proceeding.
QString proceedingNumber(const QJsonObject& p) {
    // typRizeni may be a plain string, or an object whose nazev holds the type's text.
    QJsonValue type = p.value(QStringLiteral("typRizeni"));
    if (type.isObject()) // some describe it as a code and a name
        type = type.toObject().value(QStringLiteral("nazev"));
    if (!type.isString() || type.toString().isEmpty())
        badAnswer(QStringLiteral("řízení bez typu"));
    // The office code is padded with zeros to three digits, so an office 7 ends the number in
    // -007.
    return QStringLiteral("%1-%2/%3-%4")
        .arg(type.toString())
        .arg(whole(p, "poradoveCislo"))
        .arg(whole(p, "rok"))
        .arg(whole(p, "kodPracoviste"), 3, 10, QLatin1Char('0'));
}

QString text(const WatchedRecord& record, const char* column) {
    return record.value(name(column)).trimmed();
}

bool sameNumber(const QJsonValue& value, const QString& number) {
    // A null or absent number matches only an empty record field. Any other number is compared as
    // its integer text, so 12.0 in the JSON matches "12".
    if (value.isNull() || value.isUndefined())
        return number.isEmpty();
    return value.isDouble() && QString::number(static_cast<qint64>(value.toDouble())) == number;
}

/// The building's numbers of a building, or of the building a unit lies in.
bool inBuilding(const QJsonObject& building, const QString& number) {
    const QJsonArray numbers = arrayOf(building, "cislaDomovni");
    // A building may have several house numbers, and a match with any one of them is enough.
    return std::ranges::any_of(numbers, [&](const QJsonValue& n) { return sameNumber(n, number); });
}

} // namespace

// ---------------------------------------------------------------------------
// Values

QString ApiAccount::text() const {
    QString result = QStringLiteral("Provedeno %1 z %2 dotazů dnešního limitu, zbývá %3.")
                         .arg(calls)
                         .arg(limit)
                         .arg(left());
    if (keyExpires.isValid())
        result += QStringLiteral(" Klíč platí do %1.")
                      .arg(keyExpires.date().toString(QStringLiteral("d. M. yyyy")));
    return result;
}

QString ApiObject::proceedingsText() const {
    // Duplicate numbers are dropped and the rest sorted, so the text does not depend on the order
    // the API lists them in.
    QStringList numbers;
    for (const ApiProceedingRef& p : proceedings)
        if (!numbers.contains(p.number))
            numbers.append(p.number);
    numbers.sort();
    return numbers.join(QStringLiteral(", "));
}

namespace {

/// A parcel's designation; nothing for a body that lacks one (a reading needs none).
std::optional<ApiParcel> parcelOf(const QJsonObject& o) {
    const QJsonValue territory = o.value(QStringLiteral("katastralniUzemi"));
    const QJsonValue stem = o.value(QStringLiteral("kmenoveCisloParcely"));
    const QJsonValue numbering = o.value(QStringLiteral("druhCislovaniParcely"));
    // The territory code, the stem, the numbering and the id must all be numbers; otherwise the
    // body gets no designation at all rather than a partial one.
    if (!territory.isObject() || !territory[QStringLiteral("kod")].isDouble() || !stem.isDouble() ||
        !numbering.isDouble() || !o.value(QStringLiteral("id")).isDouble())
        return std::nullopt;
    ApiParcel p;
    p.id = static_cast<qint64>(o.value(QStringLiteral("id")).toDouble());
    p.territory = static_cast<qint64>(territory[QStringLiteral("kod")].toDouble());
    // A typParcely that is not a string keeps ApiParcel's default type.
    p.type = o.value(QStringLiteral("typParcely")).toString(p.type);
    p.numbering = numbering.toInt();
    p.stem = static_cast<qint64>(stem.toDouble());
    // The subdivision is set only when the API gives it as a number; otherwise it keeps its
    // default.
    if (const QJsonValue sub = o.value(QStringLiteral("poddeleniCislaParcely")); sub.isDouble())
        p.subdivision = static_cast<qint64>(sub.toDouble());
    return p;
}

std::optional<ApiPoint> pointOf(const QJsonObject& o) {
    const QJsonValue point = o.value(QStringLiteral("definicniBod"));
    if (!point.isObject())
        return std::nullopt;
    const QJsonObject xy = point.toObject();
    // Both coordinates must be numbers; a point that lacks either gives nothing.
    if (!xy.value(QStringLiteral("x")).isDouble() || !xy.value(QStringLiteral("y")).isDouble())
        return std::nullopt;
    return ApiPoint{xy.value(QStringLiteral("x")).toDouble(),
                    xy.value(QStringLiteral("y")).toDouble()};
}

} // namespace

ApiObject apiObject(RecordKind kind, const QJsonValue& json) {
    const QJsonObject o = objectOf(json, "data");
    ApiObject result;
    result.id = whole(o, "id");
    // Each protection entry must be an object with a string nazev. The names are sorted, so the
    // same set in another order yields the same list.
    for (const QJsonValue p : arrayOf(o, "zpusobyOchrany")) {
        const QJsonValue nazev = objectOf(p, "zpusobyOchrany").value(QStringLiteral("nazev"));
        if (!nazev.isString())
            badAnswer(QStringLiteral("způsob ochrany bez názvu"));
        result.protection.append(nazev.toString());
    }
    result.protection.sort();
    for (const QJsonValue p : arrayOf(o, "rizeniPlomby")) {
        const QJsonObject proceeding = objectOf(p, "rizeniPlomby");
        result.proceedings.push_back({whole(proceeding, "id"), proceedingNumber(proceeding)});
    }
    // lv must be present. A null lv leaves result.lv as it was; otherwise its cislo becomes the
    // text.
    if (const std::optional<QJsonObject> lv = nullableObject(o, "lv"))
        result.lv = QString::number(whole(*lv, "cislo"));
    switch (kind) {
    case RecordKind::Parcel:
        // Only parcels carry an area and a designation, and only units carry a share, written as
        // numerator/denominator, for example 1/4.
        result.area = QString::number(whole(o, "vymera"));
        result.parcel = parcelOf(o);
        break;
    case RecordKind::Unit:
        if (const std::optional<QJsonObject> share =
                nullableObject(o, "podilNaSpolecnychCastechDomu"))
            result.share = QStringLiteral("%1/%2")
                               .arg(whole(*share, "citatel"))
                               .arg(whole(*share, "jmenovatel"));
        break;
    case RecordKind::Building:
        break;
    }
    result.point = pointOf(o);
    // The whole body is kept as compact JSON, with its keys in QJsonObject's sorted order.
    result.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return result;
}

// ---------------------------------------------------------------------------
// Calls

ApiClient::ApiClient(ApiSettings settings)
    : m_settings(std::move(settings))
    , m_network(std::make_unique<QNetworkAccessManager>()) {}

ApiClient::~ApiClient() = default;

void ApiClient::interrupt() {
    m_interrupted = true;
    if (m_stop)
        m_stop();
}

void ApiClient::pace() {
    // There is no pacing without a positive rate, and none before the first call. The gap is 1000
    // / perSecond whole milliseconds: a rate of 4 waits until 250 ms after the last call was sent,
    // and any rate above 1000 gives a gap of 0, so it never waits.
    if (m_settings.perSecond <= 0 || m_calls == 0)
        return;
    const auto next = m_lastCall + std::chrono::milliseconds(1000 / m_settings.perSecond);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        next - std::chrono::steady_clock::now());
    if (wait.count() <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    // While the wait runs, interrupt() can end it through m_stop. The guard clears m_stop before
    // the loop it points to is destroyed.
    m_stop = [&loop] { loop.quit(); };
    const auto done = qScopeGuard([this] { m_stop = {}; });
    loop.exec();
}

ApiClient::Answer ApiClient::get(const QUrl& url) {
    // A flag left over from an earlier interrupted call is cleared first. An interrupt during the
    // pacing wait is caught by the check right after it.
    m_interrupted = false;
    pace();
    const auto interrupted = [this] {
        if (m_interrupted)
            throw ApiError(QStringLiteral("Kontrola byla přerušena."),
                           ApiError::Cause::Interrupted);
    };
    interrupted();
    QNetworkRequest request(url);
    request.setRawHeader("ApiKey", m_settings.key.toUtf8());
    request.setRawHeader("Accept", "application/json");
    // setTransferTimeout takes milliseconds, so m_timeLimit's count is read as milliseconds.
    request.setTransferTimeout(static_cast<int>(m_timeLimit.count()));
    // The key goes to the API's own host alone: a redirect elsewhere is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // The pace of the next call is measured from the moment this one is sent; m_calls also lets
    // pace() skip the very first call.
    m_lastCall = std::chrono::steady_clock::now();
    ++m_calls;
    std::unique_ptr<QNetworkReply> reply(m_network->get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QUrl elsewhere;
    // A redirect is followed only to the same scheme, host and port, where -1 stands for a port
    // given on neither. Any other target is recorded and the reply aborted, so the key header
    // never goes there.
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        if (target.scheme() == url.scheme() && target.host() == url.host() &&
            target.port(-1) == url.port(-1)) {
            emit reply->redirectAllowed();
            return;
        }
        elsewhere = target;
        reply->abort();
    });
    // interrupt() aborts the reply, which ends the loop through finished. The guard is declared
    // after reply, so it clears m_stop before reply is destroyed.
    m_stop = [&reply] { reply->abort(); };
    const auto done = qScopeGuard([this] { m_stop = {}; });
    // A reply that has already finished would never signal again, so the loop is entered only for
    // a pending one.
    if (!reply->isFinished())
        loop.exec();
    // An interrupt is reported before the redirect and status checks, because the aborted reply
    // holds no answer.
    interrupted();
    if (!elsewhere.isEmpty())
        throw ApiError(QStringLiteral("API katastru přesměrovalo dotaz na jinou adresu (%1); "
                                      "klíč k API se jinam než na %2 neposílá. Zkontrolujte "
                                      "adresu API v nastaveni.ini ([api] adresa).")
                           .arg(elsewhere.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo),
                                url.host()),
                       ApiError::Cause::Redirected);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // Status 0 means no HTTP answer came back, for example after a network error, a timeout or a
    // refused redirect's abort; the last was already reported above.
    if (answer.status == 0)
        throw ApiError(QStringLiteral("API katastru není dostupné: %1 (%2).")
                           .arg(reply->errorString(), url.host()),
                       ApiError::Cause::Unreachable);
    return answer;
}

namespace {

/// Every status but 200 and 404 as the error the user reads.
void throwForStatus(int status) {
    // 200 and 404 pass, for the caller to tell apart: data() reads 404 as an object that does not
    // exist.
    switch (status) {
    case 200:
    case 404:
        return;
    case 401:
    case 403:
        throw ApiError(QStringLiteral("API katastru odmítlo klíč (HTTP %1): klíč chybí, je "
                                      "chybný nebo mu skončila platnost. Zadejte platný klíč "
                                      "v Nastavení → Klíč k API katastru…; nový získáte zdarma "
                                      "na %2.")
                           .arg(status)
                           .arg(ApiSettings::registrationPage()),
                       ApiError::Cause::KeyRefused);
    case 429:
        // The limit's period is the API's to say (its reset time is not known): no promise.
        throw ApiError(QStringLiteral("Denní limit dotazů API byl vyčerpán; co se nestihlo, "
                                      "zkontroluje příští kontrola."),
                       ApiError::Cause::Limit);
    case 400:
        throw ApiError(QStringLiteral("API katastru nepřijalo údaje záznamu (HTTP 400); "
                                      "zkontrolujte čísla a kódy záznamu."),
                       ApiError::Cause::BadRequest);
    default:
        throw ApiError(
            QStringLiteral("API katastru odpovědělo chybou HTTP %1; zkuste kontrolu později.")
                .arg(status),
            ApiError::Cause::Server);
    }
}

QJsonObject documentObject(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Both a syntax error and a well-formed document that is not an object, such as an array, are
    // refused.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        badAnswer(QStringLiteral("odpověď není objekt JSON"));
    return document.object();
}

} // namespace

std::optional<QJsonValue> ApiClient::data(const QUrl& url) {
    const Answer answer = get(url);
    throwForStatus(answer.status);
    // A 404 returns nothing without its body being read.
    if (answer.status == 404)
        return std::nullopt;
    const QJsonObject envelope = documentObject(answer.body);
    // The envelope must hold data, but its value may be of any type; each caller checks the type
    // it needs.
    if (!envelope.contains(QStringLiteral("data")))
        badAnswer(QStringLiteral("chybí pole data"));
    return envelope.value(QStringLiteral("data"));
}

ApiAccount ApiClient::account() {
    const Answer answer = get(m_settings.url(QStringLiteral("/AplikacniSluzby/StavUctu")));
    // This endpoint has no case of a missing object, so a 404 from it is reported as a server
    // error.
    throwForStatus(answer.status == 404 ? 500 : answer.status);
    const QJsonObject o = documentObject(answer.body); // not enveloped
    ApiAccount account;
    account.calls = static_cast<int>(whole(o, "provedenoVolani"));
    account.limit = static_cast<int>(whole(o, "limitVolani"));
    // An absent or unreadable expiry leaves keyExpires invalid, and text() then leaves the expiry
    // out.
    account.keyExpires =
        QDateTime::fromString(o.value(QStringLiteral("expiraceApiKey")).toString(), Qt::ISODate);
    return account;
}

std::optional<ApiObject> ApiClient::find(const WatchedRecord& record) {
    QUrlQuery query;
    QString path;
    QStringList needed;
    switch (record.kind) {
    case RecordKind::Parcel:
        path = QStringLiteral("/Parcely/Vyhledani");
        query.addQueryItem(QStringLiteral("KodKatastralnihoUzemi"), text(record, "uzemi"));
        query.addQueryItem(QStringLiteral("TypParcely"), text(record, "typ_parcely"));
        // A PKN search may refuse the ZE source.
        if (text(record, "typ_parcely") == QLatin1String("PZE"))
            query.addQueryItem(QStringLiteral("PuvodParcelyZE"), text(record, "puvod_parcely"));
        query.addQueryItem(QStringLiteral("DruhCislovaniParcely"), text(record, "druh_cislovani"));
        query.addQueryItem(QStringLiteral("KmenoveCisloParcely"), text(record, "cislo_1"));
        if (!text(record, "cislo_2").isEmpty())
            query.addQueryItem(QStringLiteral("PoddeleniCislaParcely"), text(record, "cislo_2"));
        needed = {QStringLiteral("uzemi"), QStringLiteral("typ_parcely"),
                  QStringLiteral("druh_cislovani"), QStringLiteral("cislo_1")};
        break;
    case RecordKind::Building:
    case RecordKind::Unit:
        path = record.kind == RecordKind::Unit ? QStringLiteral("/Jednotky/Vyhledani")
                                               : QStringLiteral("/Stavby/Vyhledani");
        query.addQueryItem(QStringLiteral("KodCastiObce"), text(record, "cast_obce"));
        query.addQueryItem(QStringLiteral("TypStavby"), text(record, "typ_stavby"));
        query.addQueryItem(QStringLiteral("CisloDomovni"), text(record, "cislo_stavby"));
        needed = {QStringLiteral("cast_obce"), QStringLiteral("typ_stavby"),
                  QStringLiteral("cislo_stavby")};
        if (record.kind == RecordKind::Unit) {
            query.addQueryItem(QStringLiteral("CisloJednotky"), text(record, "cislo_jednotky"));
            needed.append(QStringLiteral("cislo_jednotky"));
        }
        break;
    }
    // The required columns are checked after the query is built but before any call, so a record
    // with a blank one spends no call of the daily limit.
    for (const QString& column : needed)
        if (record.value(column).trimmed().isEmpty())
            throw ApiError(QStringLiteral("API hledá podle sloupce %1, který záznam nemá "
                                          "vyplněný; opravte záznam v zadávání záznamů.")
                               .arg(column),
                           ApiError::Cause::BadRequest);
    const std::optional<QJsonValue> found = data(m_settings.url(path, query));
    if (!found)
        return std::nullopt;
    if (!found->isArray())
        badAnswer(QStringLiteral("výsledek hledání není seznam"));
    // The API may answer more than the record names: other subdivisions, units of the same
    // number in other buildings of the part.
    std::vector<QJsonObject> matching;
    for (const QJsonValue item : found->toArray()) {
        const QJsonObject o = objectOf(item, "data");
        bool match = false;
        switch (record.kind) {
        case RecordKind::Parcel:
            // The stem must match as text. An empty cislo_2 matches only a result that has no
            // subdivision.
            match = QString::number(whole(o, "kmenoveCisloParcely")) == text(record, "cislo_1") &&
                    sameNumber(o.value(QStringLiteral("poddeleniCislaParcely")),
                               text(record, "cislo_2"));
            break;
        case RecordKind::Building:
            match = inBuilding(o, text(record, "cislo_stavby"));
            break;
        case RecordKind::Unit: {
            const QString building = text(record, "cislo_stavby");
            const QString unit = text(record, "cislo_jednotky");
            // 19370002 is unit 2 of building 1937.
            const QString encoded =
                QString::number(building.toLongLong() * 10000 + unit.toLongLong());
            const QString number = QString::number(whole(o, "cisloJednotky"));
            match = inBuilding(
                        objectOf(o.value(QStringLiteral("vymezenaVeStavbe")), "vymezenaVeStavbe"),
                        building) &&
                    (number == unit || number == encoded);
            break;
        }
        }
        if (match)
            matching.push_back(o);
    }
    // No match means the object is missing; more than one match is refused rather than guessed.
    if (matching.empty())
        return std::nullopt;
    if (matching.size() > 1)
        badAnswer(QStringLiteral("hledání našlo %1 objekty místo jednoho").arg(matching.size()));
    return apiObject(record.kind, matching.front());
}

namespace {

std::vector<ApiParcel> parcelsIn(const QJsonValue& found) {
    if (!found.isArray())
        badAnswer(QStringLiteral("výsledek hledání není seznam"));
    std::vector<ApiParcel> parcels;
    // Results that lack a full designation are skipped, not refused.
    for (const QJsonValue item : found.toArray())
        if (const std::optional<ApiParcel> p = parcelOf(objectOf(item, "data")))
            parcels.push_back(*p);
    return parcels;
}

} // namespace

std::vector<ApiParcel> ApiClient::parcelsOfStem(const WatchedRecord& record) {
    QUrlQuery query;
    // This is the same search as find() makes for a parcel, but without the subdivision, so that
    // every parcel of the stem can come back.
    query.addQueryItem(QStringLiteral("KodKatastralnihoUzemi"), text(record, "uzemi"));
    query.addQueryItem(QStringLiteral("TypParcely"), text(record, "typ_parcely"));
    query.addQueryItem(QStringLiteral("DruhCislovaniParcely"), text(record, "druh_cislovani"));
    query.addQueryItem(QStringLiteral("KmenoveCisloParcely"), text(record, "cislo_1"));
    const std::optional<QJsonValue> found =
        data(m_settings.url(QStringLiteral("/Parcely/Vyhledani"), query));
    if (!found)
        return {};
    std::vector<ApiParcel> parcels = parcelsIn(*found);
    // Whether the API answers every subdivision or only the stem alone is not documented.
    std::erase_if(parcels, [&](const ApiParcel& p) {
        return QString::number(p.stem) != text(record, "cislo_1");
    });
    return parcels;
}

std::vector<ApiParcel> ApiClient::parcelsAround(const ApiPoint& point, double side) {
    // The corners make a square of the given side around the point, rounded to hundredths. For
    // example, the point (100, 200) with side 10 gives (95, 195), (105, 195), (105, 205) and (95,
    // 205).
    const double half = side / 2;
    QJsonArray corners;
    for (const auto& [dx, dy] : {std::pair{-half, -half}, std::pair{half, -half},
                                 std::pair{half, half}, std::pair{-half, half}})
        corners.append(QJsonObject{{QStringLiteral("x"), std::round((point.x + dx) * 100) / 100},
                                   {QStringLiteral("y"), std::round((point.y + dy) * 100) / 100}});
    QUrlQuery query;
    // The four corners go as a single query item that holds their compact JSON array.
    query.addQueryItem(QStringLiteral("SeznamSouradnic"),
                       QString::fromUtf8(QJsonDocument(corners).toJson(QJsonDocument::Compact)));
    const std::optional<QJsonValue> found =
        data(m_settings.url(QStringLiteral("/Parcely/Polygon"), query));
    return found ? parcelsIn(*found) : std::vector<ApiParcel>();
}

std::optional<ApiObject> ApiClient::read(RecordKind kind, qint64 id) {
    // The index needs RecordKind's values 0, 1 and 2 to be Parcel, Building and Unit, in that
    // order.
    static const QString groups[] = {QStringLiteral("/Parcely/"), QStringLiteral("/Stavby/"),
                                     QStringLiteral("/Jednotky/")};
    const std::optional<QJsonValue> found =
        data(m_settings.url(groups[static_cast<int>(kind)] + QString::number(id)));
    if (!found)
        return std::nullopt;
    return apiObject(kind, *found);
}

namespace {

ApiProceeding proceedingOf(const QJsonObject& o) {
    ApiProceeding result;
    result.id = whole(o, "id");
    result.number = proceedingNumber(o);
    // A date, or a date and time.
    result.received =
        QDate::fromString(o.value(QStringLiteral("datumPrijeti")).toString().left(10), Qt::ISODate);
    result.state = o.value(QStringLiteral("stav")).toString();
    static const std::map<QString, QString> kPayment = {
        {QStringLiteral("U"), QStringLiteral("uhrazeno")},
        {QStringLiteral("N"), QStringLiteral("neuhrazeno")},
        {QStringLiteral("O"), QStringLiteral("osvobozeno")}};
    // A payment code outside these three leaves payment at its default.
    if (const auto payment = kPayment.find(o.value(QStringLiteral("stavUhrady")).toString());
        payment != kPayment.end())
        result.payment = payment->second;
    // A missing provedeneOperace reads as an empty list, and each operation's name and date are
    // taken without checks.
    for (const QJsonValue operation : o.value(QStringLiteral("provedeneOperace")).toArray())
        result.operations.push_back(
            {operation[QStringLiteral("nazev")].toString(),
             QDate::fromString(operation[QStringLiteral("datumProvedeni")].toString().left(10),
                               Qt::ISODate)});
    for (const QJsonValue linked : o.value(QStringLiteral("navazanaRizeni")).toArray())
        if (linked.isObject())
            result.linked.append(proceedingNumber(linked.toObject()));
    return result;
}

} // namespace

std::optional<ApiProceeding> ApiClient::proceeding(qint64 id) {
    const std::optional<QJsonValue> found =
        data(m_settings.url(QStringLiteral("/Rizeni/") + QString::number(id)));
    if (!found)
        return std::nullopt;
    return proceedingOf(objectOf(*found, "data"));
}

std::optional<ApiProceeding> ApiClient::findProceeding(const QString& number) {
    const std::optional<ProceedingNumber> parts = ProceedingNumber::parse(number);
    // A number that does not parse is refused before any call is spent.
    if (!parts)
        throw ApiError(
            QStringLiteral("Číslo řízení %1 nemá tvar typ-číslo/rok-pracoviště.").arg(number),
            ApiError::Cause::BadRequest);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("TypRizeni"), parts->type);
    query.addQueryItem(QStringLiteral("Cislo"), QString::number(parts->number));
    query.addQueryItem(QStringLiteral("Rok"), QString::number(parts->year));
    query.addQueryItem(QStringLiteral("KodPracoviste"), QString::number(parts->office));
    const std::optional<QJsonValue> found =
        data(m_settings.url(QStringLiteral("/Rizeni/Vyhledani"), query));
    if (!found)
        return std::nullopt;
    if (!found->isArray())
        badAnswer(QStringLiteral("výsledek hledání není seznam"));
    // The search may answer several proceedings. The first whose formatted number equals the given
    // text exactly is returned, so the text must be written as proceedingNumber writes it, with
    // the office padded to three digits.
    for (const QJsonValue item : found->toArray()) {
        ApiProceeding p = proceedingOf(objectOf(item, "data"));
        if (p.number == number)
            return p;
    }
    return std::nullopt;
}

} // namespace veritam
