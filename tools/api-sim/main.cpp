// veritam-api-sim: plays the authority's REST API (API KN) on loopback, serving the objects
// of the portal simulator's state file, read anew on every request, so that the portal and
// the API agree. Every request is logged as one JSON line.
//
//   veritam-api-sim --state FILE [--port N] [--log FILE] [--until-stdin-closes]
//
// Paths below /api/v1 as the authority documents them: the searches and details of
// parcels, buildings and units, the detail of a proceeding, the account's state. The key
// is the header "ApiKey"; every call with a good key counts against the daily limit (from the
// calls the state says were made, counted anew whenever the state file changes), and a call
// beyond it gets 429. The first line printed is "listening on PORT".
#include "PortalState.h"
#include "Serve.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

using namespace portalsim;

namespace {

// The {kod, nazev} pair the API uses for every coded value; the parcel, building and unit answers
// take their codes and names through it.
QJsonObject kodNazev(qint64 kod, const QString& nazev) {
    return {{QStringLiteral("kod"), kod}, {QStringLiteral("nazev"), nazev}};
}

/// A stable code for a protection's name.
qint64 codeOf(const QString& name) {
    // Hashes the name character by character, and the modulo keeps the running value below 997, so
    // results lie from 1 to 997. For "A": (0*31+65)%997 = 65, returned as 66. Equal names give
    // equal codes, but different names may share one.
    qint64 code = 0;
    for (const QChar c : name)
        code = (code * 31 + c.unicode()) % 997;
    return code + 1;
}

// Returns JSON null when the object has no title deed number (zero or negative). Otherwise it
// returns an LV object whose id is the number plus 990000, so lv 42 gives id 990042, carrying the
// given territory object unchanged.
QJsonValue lvOf(const Object& o, const QJsonObject& territory) {
    if (o.lv <= 0)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("id"), 990000 + o.lv},
                       {QStringLiteral("cislo"), o.lv},
                       {QStringLiteral("katastralniUzemi"), territory}};
}

// Maps each protection row to a coded entry from its first cell; empty rows are skipped and
// further cells are unused.
QJsonArray protectionOf(const Object& o) {
    QJsonArray result;
    for (const QStringList& row : o.protection)
        if (!row.isEmpty())
            result.append(kodNazev(codeOf(row.first()), row.first()));
    return result;
}

/// A proceeding's detail as /Rizeni/{id} gives it.
QJsonObject proceedingJson(const PortalState& st, const Proceeding& p) {
    // Splits a proceeding number into its four parts after turning every '/' into '-', so
    // "V-123/2024-101" gives V, 123, 2024 and 101. A missing or non-numeric part becomes 0 through
    // toLongLong. The id comes from looking the number up in the state, so linked proceedings get
    // their ids the same way.
    const auto definition = [&st](const QString& number) {
        const QStringList n = QString(number).replace(u'/', u'-').split(u'-');
        return QJsonObject{{QStringLiteral("id"), st.proceeding(number).id},
                           {QStringLiteral("typRizeni"), n.value(0)},
                           {QStringLiteral("poradoveCislo"), n.value(1).toLongLong()},
                           {QStringLiteral("rok"), n.value(2).toLongLong()},
                           {QStringLiteral("kodPracoviste"), n.value(3).toLongLong()}};
    };
    QJsonObject detail = definition(p.number);
    QJsonArray operations;
    for (const auto& [name, date] : p.operations)
        operations.append(
            QJsonObject{{QStringLiteral("nazev"), name}, {QStringLiteral("datumProvedeni"), date}});
    // A proceeding without recorded operations still shows one, its founding, dated with the day
    // it was received, so the list is never empty.
    if (p.operations.isEmpty())
        operations.append(QJsonObject{{QStringLiteral("nazev"), QStringLiteral("Založení řízení")},
                                      {QStringLiteral("datumProvedeni"), p.received}});
    QJsonArray linked;
    for (const QString& number : p.linked)
        linked.append(definition(number));
    detail.insert(QStringLiteral("datumPrijeti"), p.received);
    detail.insert(QStringLiteral("stav"), p.state);
    detail.insert(QStringLiteral("stavUhrady"), p.payment);
    detail.insert(QStringLiteral("provedeneOperace"), operations);
    detail.insert(QStringLiteral("navazanaRizeni"), linked);
    detail.insert(QStringLiteral("poznamky"), QJsonArray{});
    return detail;
}

// Unlike proceedingJson, this leaves out numbers that don't split into exactly four parts, instead
// of filling them with empty parts and zeros.
QJsonArray proceedingsOf(const Object& o, const PortalState& state) {
    QJsonArray result;
    for (const QString& number : o.proceedings) {
        const Proceeding p = state.proceeding(number);
        const QStringList parts = QString(number).replace(u'/', u'-').split(u'-');
        if (parts.size() != 4)
            continue;
        result.append(QJsonObject{{QStringLiteral("id"), p.id},
                                  {QStringLiteral("typRizeni"), parts[0]},
                                  {QStringLiteral("poradoveCislo"), parts[1].toLongLong()},
                                  {QStringLiteral("rok"), parts[2].toLongLong()},
                                  {QStringLiteral("kodPracoviste"), parts[3].toLongLong()}});
    }
    return result;
}

// Finds the object's part among its municipality's parts by code; returns "?" when the
// municipality is unknown or has no part with that code.
QString partName(const PortalState& state, const Object& o) {
    if (const Municipality* m = state.municipality(QString::number(o.municipality)))
        for (const Place& p : m->parts)
            if (p.code == o.part)
                return p.name;
    return QStringLiteral("?");
}

// The building definition shared by buildings and units. buildingType 2 is named as a building
// with an evidence number and every other value as one with a descriptive number. The house number
// is read with toLongLong, so a non-numeric one becomes 0. The id is the iskn plus 500000; a
// building's own answer replaces it with the plain iskn.
QJsonObject buildingDef(const PortalState& state, const Object& o) {
    return {{QStringLiteral("id"), o.iskn + 500000},
            {QStringLiteral("typStavby"),
             kodNazev(o.buildingType, o.buildingType == 2 ? QStringLiteral("Budova s číslem "
                                                                           "evidenčním")
                                                          : QStringLiteral("Budova s číslem "
                                                                           "popisným"))},
            {QStringLiteral("cislaDomovni"), QJsonArray{o.building.toLongLong()}},
            {QStringLiteral("castObce"), kodNazev(o.part, partName(state, o))}};
}

/// The object as the API's detail gives it: the documented fields and some noise.
QJsonObject objectJson(const PortalState& state, const Object& o) {
    // Every kind gets the same definition point from the object's coordinates.
    const QJsonObject point{{QStringLiteral("x"), o.x}, {QStringLiteral("y"), o.y}};
    // Parcels carry their cadastral territory, named from the state or "?". Fields the state does
    // not hold, such as the measuring method, land kind and map sheet, are constants.
    if (o.kind == QLatin1String("parcel")) {
        const Place* t = state.territory(QString::number(o.territory));
        const QJsonObject territory = kodNazev(o.territory, t ? t->name : QStringLiteral("?"));
        return {
            {QStringLiteral("id"), o.iskn},
            {QStringLiteral("typParcely"), o.type},
            {QStringLiteral("druhCislovaniParcely"), o.numbering},
            {QStringLiteral("kmenoveCisloParcely"), o.number.toLongLong()},
            {QStringLiteral("poddeleniCislaParcely"),
             o.subdivision.isEmpty() ? QJsonValue::Null : QJsonValue(o.subdivision.toLongLong())},
            {QStringLiteral("dilParcely"), QJsonValue::Null},
            {QStringLiteral("katastralniUzemi"), territory},
            {QStringLiteral("zdrojParcelyZE"),
             o.type == QLatin1String("PZE") ? QJsonValue(o.source.toLongLong()) : QJsonValue::Null},
            {QStringLiteral("vymera"), o.area.toLongLong()},
            {QStringLiteral("zpusobUrceniVymery"), kodNazev(2, QStringLiteral("Graficky"))},
            {QStringLiteral("druhPozemku"), kodNazev(2, QStringLiteral("Orná půda"))},
            {QStringLiteral("zpusobVyuziti"), QJsonValue::Null},
            {QStringLiteral("lv"), lvOf(o, territory)},
            {QStringLiteral("mapovyList"),
             QJsonObject{{QStringLiteral("kod"), 12345},
                         {QStringLiteral("oznaceni"), QStringLiteral("PRAHA 9-1/2")}}},
            {QStringLiteral("stavba"), QJsonValue::Null},
            {QStringLiteral("pravoStavby"), QJsonValue::Null},
            {QStringLiteral("definicniBod"), point},
            {QStringLiteral("zpusobyOchrany"), protectionOf(o)},
            {QStringLiteral("bpej"), QJsonArray{}},
            {QStringLiteral("rizeniPlomby"), proceedingsOf(o, state)}};
    }
    // Buildings and units give the LV object their municipality's code and name as its territory.
    const Municipality* m = state.municipality(QString::number(o.municipality));
    const QJsonObject territory =
        kodNazev(o.municipality, m ? m->name : QStringLiteral("?")); // the LV's, roughly
    // Starts from the shared definition, overwrites its id with the plain iskn, then adds the
    // building-only fields, mostly constants and empty lists.
    if (o.kind == QLatin1String("building")) {
        QJsonObject b = buildingDef(state, o);
        b[QStringLiteral("id")] = o.iskn;
        b.insert(QStringLiteral("obec"), territory);
        b.insert(QStringLiteral("docasna"), false);
        b.insert(QStringLiteral("typyVazby"), QStringLiteral("PostavenaNaPozemku"));
        b.insert(QStringLiteral("lv"), lvOf(o, territory));
        b.insert(QStringLiteral("pravoStavby"), QJsonValue::Null);
        b.insert(QStringLiteral("definicniBod"), point);
        b.insert(QStringLiteral("jednotky"), QJsonArray{});
        b.insert(QStringLiteral("zpusobVyuziti"), kodNazev(6, QStringLiteral("Rodinný dům")));
        b.insert(QStringLiteral("zpusobyOchrany"), protectionOf(o));
        b.insert(QStringLiteral("parcely"), QJsonArray{});
        b.insert(QStringLiteral("adresniMista"), QJsonArray{});
        b.insert(QStringLiteral("rizeniPlomby"), proceedingsOf(o, state));
        return b;
    }
    // Any kind other than parcel and building is answered as a unit. A share of "3/100" gives
    // numerator 3 and denominator 100; a share without exactly one '/' gives null.
    const QStringList share = o.share.split(u'/');
    return {{QStringLiteral("id"), o.iskn},
            {QStringLiteral("cisloJednotky"), o.unit.toLongLong()},
            {QStringLiteral("typJednotky"), kodNazev(2, QStringLiteral("Byt"))},
            {QStringLiteral("zpusobVyuziti"), kodNazev(7, QStringLiteral("Bydlení"))},
            {QStringLiteral("zpusobyOchrany"), protectionOf(o)},
            {QStringLiteral("podilNaSpolecnychCastechDomu"),
             share.size() == 2
                 ? QJsonValue(QJsonObject{{QStringLiteral("citatel"), share[0].toLongLong()},
                                          {QStringLiteral("jmenovatel"), share[1].toLongLong()}})
                 : QJsonValue::Null},
            {QStringLiteral("lv"), lvOf(o, territory)},
            {QStringLiteral("vymezenaVeStavbe"), buildingDef(state, o)},
            {QStringLiteral("rizeniPlomby"), proceedingsOf(o, state)}};
}

// Holds what all requests share: the state file and log paths, the count of served calls and the
// digest of the state last seen. handle is the entry point. It reads the state, checks the key and
// the limit, and passes on to answer, which dispatches to polygon and search.
struct Simulator {
    QString statePath;
    QString logPath;
    // Guards stateDigest and the appends to the log file; served is atomic and also changes
    // outside the lock.
    std::mutex mutex;
    std::atomic<int> served{0}; ///< calls with a good key since the state was written
    // MD5 of the state file's bytes as last read; a different digest means the file has changed.
    QByteArray stateDigest;

    /// The state as the file holds it now; a new one starts the count of calls anew.
    PortalState state() {
        // A missing or unreadable file reads as empty bytes, which are hashed and parsed like any
        // other content.
        QFile file(statePath);
        const QByteArray json = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const QByteArray digest = QCryptographicHash::hash(json, QCryptographicHash::Md5);
        {
            const std::lock_guard lock(mutex);
            // Compared and reset under the lock, so of several requests that see the same new
            // file, only the first resets the count.
            if (digest != stateDigest) {
                stateDigest = digest;
                served = 0;
            }
        }
        // Parsed anew on every call, outside the lock, so each request answers from the file as it
        // is at that moment.
        return PortalState::parse(json);
    }

    // One line per request: the time in milliseconds since the epoch, the method, the path, the
    // query parameters and the status. For a repeated parameter key, the last value inserted is
    // kept.
    void log(const httplib::Request& req, int status) {
        QJsonObject params;
        for (const auto& [key, value] : req.params)
            params.insert(QString::fromStdString(key), QString::fromStdString(value));
        const QJsonObject entry{{QStringLiteral("time"), QDateTime::currentMSecsSinceEpoch()},
                                {QStringLiteral("method"), QString::fromStdString(req.method)},
                                {QStringLiteral("path"), QString::fromStdString(req.path)},
                                {QStringLiteral("params"), params},
                                {QStringLiteral("status"), status}};
        // The lock keeps appends from concurrent handlers from interleaving. With no log path,
        // nothing is written.
        const std::lock_guard lock(mutex);
        QFile file(logPath);
        if (!logPath.isEmpty() && file.open(QIODevice::Append))
            file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    }

    // Arrays and objects are written as compact JSON; any other value goes through toObject and is
    // sent as an empty object.
    static void json(httplib::Response& res, const QJsonValue& body, int status = 200) {
        res.status = status;
        const QByteArray text = body.isArray()
                                    ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
        res.set_content(text.toStdString(), "application/json; charset=utf-8");
    }

    // An error body is a small problem object whose status repeats the response's status.
    static void problem(httplib::Response& res, int status, const QString& title) {
        json(res, QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("status"), status}},
             status);
    }

    // The count the API reports: the calls the state says were made before, plus those served
    // since the state file last changed.
    int calls(const PortalState& st) const { return st.api.usedBefore + served; }

    // Wraps every successful answer with the data, an empty message list, a fixed currency date
    // and the call count, which already includes the current call.
    QJsonObject envelope(const PortalState& st, const QJsonValue& data) const {
        return {{QStringLiteral("data"), data},
                {QStringLiteral("zpravy"), QJsonArray{}},
                {QStringLiteral("aktualnostDatK"), QStringLiteral("2026-12-01T23:59:00")},
                {QStringLiteral("provedenoVolani"), calls(st)}};
    }

    // An absent parameter and an empty one both give an empty string.
    static QString param(const httplib::Request& req, const char* name) {
        return req.has_param(name) ? QString::fromStdString(req.get_param_value(name)) : QString();
    }

    /// One object's answer with its faults; false when the fault answered already.
    static bool faulty(const Object& o, httplib::Response& res) {
        if (o.apiFault == QLatin1String("http500")) {
            problem(res, 500, QStringLiteral("Internal Server Error"));
            return true;
        }
        if (o.apiFault.startsWith(QLatin1String("delay:")))
            std::this_thread::sleep_for(std::chrono::milliseconds(o.apiFault.mid(6).toInt()));
        return false;
    }

    QJsonValue objectOrFault(const PortalState& st, const Object& o) const {
        // With "badbody", the envelope and status 200 stay, but the data has a non-numeric id and
        // a field the API lacks.
        if (o.apiFault == QLatin1String("badbody"))
            return QJsonObject{{QStringLiteral("id"), QStringLiteral("nečíslo")},
                               {QStringLiteral("neznamePole"), true}};
        return objectJson(st, o);
    }

    // Checks run in this order: key, account state, limit, answer. A missing key is refused even
    // when the state sets none. When the state sets a key, only that key passes; otherwise any
    // non-empty key does.
    void handle(const httplib::Request& req, httplib::Response& res) {
        const PortalState st = state();
        const QString path = QString::fromStdString(req.path);
        const QString key = QString::fromStdString(req.get_header_value("ApiKey"));
        if (key.isEmpty() || (!st.api.key.isEmpty() && key != st.api.key)) {
            problem(res, 401, QStringLiteral("Unauthorized"));
            return log(req, res.status);
        }
        // The account state comes before the limit check, so it still answers past the limit, and
        // it still counts as a call.
        if (path == QLatin1String("/api/v1/AplikacniSluzby/StavUctu")) {
            ++served;
            json(res, QJsonObject{{QStringLiteral("aktualniObdobi"), QStringLiteral("den")},
                                  {QStringLiteral("provedenoVolani"), calls(st)},
                                  {QStringLiteral("limitVolani"), st.api.limit},
                                  {QStringLiteral("expiraceApiKey"), st.api.expires}});
            return log(req, res.status);
        }
        // With usedBefore 98 and limit 100, the third call after the state was written sees 98 + 2
        // = 100 and gets 429. A positive refuseAfter also refuses once that many calls have been
        // served since the last change, whatever the limit.
        if (calls(st) >= st.api.limit || (st.api.refuseAfter > 0 && served >= st.api.refuseAfter)) {
            problem(res, 429, QStringLiteral("Too Many Requests"));
            return log(req, res.status);
        }
        // Counted before answering, so calls that end in 404 or 400 also use up the limit.
        ++served;
        answer(st, path, req, res);
        log(req, res.status);
    }

    void answer(const PortalState& st, const QString& path, const httplib::Request& req,
                httplib::Response& res) {
        // "/api/v1/Parcely/123" leaves "Parcely/123", which splits into the group and one segment;
        // longer or shorter paths get 404.
        static const QString base = QStringLiteral("/api/v1/");
        if (!path.startsWith(base))
            return problem(res, 404, QStringLiteral("Not Found"));
        const QStringList parts = path.mid(base.size()).split(u'/');
        if (parts.size() != 2)
            return problem(res, 404, QStringLiteral("Not Found"));
        const QString& group = parts[0];
        static const std::map<QString, QString> kinds = {
            {QStringLiteral("Parcely"), QStringLiteral("parcel")},
            {QStringLiteral("Stavby"), QStringLiteral("building")},
            {QStringLiteral("Jednotky"), QStringLiteral("unit")}};
        // Proceedings are handled apart from the object kinds: Vyhledani searches by number, and
        // any other segment is taken as an id.
        if (group == QLatin1String("Rizeni")) {
            if (parts[1] == QLatin1String("Vyhledani")) {
                // All four are required; the answer is a list of none or one.
                QStringList given;
                for (const char* name : {"TypRizeni", "Cislo", "Rok", "KodPracoviste"}) {
                    if (!req.has_param(name))
                        return problem(res, 400,
                                       QStringLiteral("Chybí %1").arg(QLatin1String(name)));
                    given.append(QString::fromStdString(req.get_param_value(name)));
                }
                // The four parameters are put back into the state's number form, e.g.
                // "V-123/2024-101".
                const QString number =
                    QStringLiteral("%1-%2/%3-%4").arg(given[0], given[1], given[2], given[3]);
                QJsonArray found;
                // The number is turned into an id first, and the proceeding is then fetched by
                // that id. An empty number or one marked gone gives an empty list, not 404.
                const Proceeding p = st.proceeding(st.proceeding(number).id);
                if (!p.number.isEmpty() && !p.gone)
                    found.append(proceedingJson(st, p));
                return json(res, envelope(st, found));
            }
            // A segment that isn't a number reads as id 0 through toLongLong.
            const Proceeding p = st.proceeding(parts[1].toLongLong());
            if (p.number.isEmpty() || p.gone)
                return problem(res, 404, QStringLiteral("Not Found"));
            return json(res, envelope(st, proceedingJson(st, p)));
        }
        const auto kind = kinds.find(group);
        if (kind == kinds.end())
            return problem(res, 404, QStringLiteral("Not Found"));
        // Polygon is checked before the id branch, so it never reaches the number parse.
        if (parts[1] == QLatin1String("Polygon"))
            return polygon(st, kind->second, req, res);
        if (parts[1] != QLatin1String("Vyhledani")) {
            bool number = false;
            const qint64 id = parts[1].toLongLong(&number);
            // A non-numeric id, an unknown id and an object of a kind other than the path's group
            // all get 404.
            const Object* o = number ? st.objectByIskn(id) : nullptr;
            if (!o || o->kind != kind->second)
                return problem(res, 404, QStringLiteral("Not Found"));
            if (faulty(*o, res))
                return;
            return json(res, envelope(st, objectOrFault(st, *o)));
        }
        // search answers errors itself and returns nothing, so only a found list is wrapped here;
        // an empty list is a normal 200 answer.
        const std::optional<QJsonArray> found = search(st, kind->second, req, res);
        if (found)
            json(res, envelope(st, *found));
    }

    /// The objects whose definition points lie inside the polygon of "SeznamSouradnic" (at
    /// least three points, at most 5,000 m²).
    void polygon(const PortalState& st, const QString& kind, const httplib::Request& req,
                 httplib::Response& res) {
        // A parameter that isn't a JSON array gives an empty array, which then fails the
        // three-point check.
        const QJsonArray corners =
            QJsonDocument::fromJson(param(req, "SeznamSouradnic").toUtf8()).array();
        double area = 0;
        // Shoelace formula: the cross products of consecutive corners, wrapping to the first, sum
        // to twice the signed area. The square (0,0), (10,0), (10,10), (0,10) sums 0 + 100 + 100 +
        // 0 = 200, an area of 100 m². With no corners the loop doesn't run, so the modulo never
        // divides by zero.
        for (qsizetype i = 0; i < corners.size(); ++i) {
            const QJsonValue a = corners[i];
            const QJsonValue b = corners[(i + 1) % corners.size()];
            area += a[QStringLiteral("x")].toDouble() * b[QStringLiteral("y")].toDouble() -
                    b[QStringLiteral("x")].toDouble() * a[QStringLiteral("y")].toDouble();
        }
        // The sign follows the corners' direction, so the absolute value is taken before comparing
        // with the 5,000 m² bound.
        if (corners.size() < 3 || std::abs(area) / 2 > 5000)
            return problem(res, 400, QStringLiteral("Bad Request"));
        // Casts a ray from the point towards positive x and flips the result at each edge it
        // crosses; an odd number of crossings means inside.
        const auto inside = [&](double x, double y) { // ray casting
            bool in = false;
            for (qsizetype i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const double xi = corners[i][QStringLiteral("x")].toDouble();
                const double yi = corners[i][QStringLiteral("y")].toDouble();
                const double xj = corners[j][QStringLiteral("x")].toDouble();
                const double yj = corners[j][QStringLiteral("y")].toDouble();
                // The first test holds only when the edge's ends lie on different sides of y, so
                // yj - yi is never zero in the division.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                    in = !in;
            }
            return in;
        };
        QJsonArray found;
        // Objects here go straight through objectJson, so their apiFault settings have no effect
        // on polygon answers.
        for (const Object& o : st.objects)
            if (o.kind == kind && inside(o.x, o.y))
                found.append(objectJson(st, o));
        json(res, envelope(st, found));
    }

    /// The objects a search finds; nothing when the request was answered with an error.
    std::optional<QJsonArray> search(const PortalState& st, const QString& kind,
                                     const httplib::Request& req, httplib::Response& res) {
        // True when any of the named parameters is absent or empty.
        const auto missing = [&](std::initializer_list<const char*> names) {
            for (const char* name : names)
                if (param(req, name).isEmpty())
                    return true;
            return false;
        };
        QJsonArray found;
        if (kind == QLatin1String("parcel")) {
            // A parcel search needs the territory, type, numbering and stem number; a PKN search
            // that also sends a ZE source gets 400.
            if (missing({"KodKatastralnihoUzemi", "TypParcely", "DruhCislovaniParcely",
                         "KmenoveCisloParcely"}) ||
                (param(req, "TypParcely") == QLatin1String("PKN") &&
                 req.has_param("PuvodParcelyZE"))) {
                problem(res, 400, QStringLiteral("Bad Request"));
                return std::nullopt;
            }
            // Each given field must match as text. A ZE source narrows only PZE parcels and is
            // ignored for other types.
            for (const Object& o : st.objects)
                if (o.kind == kind &&
                    QString::number(o.territory) == param(req, "KodKatastralnihoUzemi") &&
                    o.type == param(req, "TypParcely") &&
                    QString::number(o.numbering) == param(req, "DruhCislovaniParcely") &&
                    o.number == param(req, "KmenoveCisloParcely") &&
                    // Without a subdivision, every parcel of the stem (undocumented).
                    (!req.has_param("PoddeleniCislaParcely") ||
                     o.subdivision == param(req, "PoddeleniCislaParcely")) &&
                    (o.type != QLatin1String("PZE") || !req.has_param("PuvodParcelyZE") ||
                     o.source == param(req, "PuvodParcelyZE"))) {
                    // A faulty match can end the search: a 500 answers the whole request, and a
                    // delay holds it before the object is added.
                    if (faulty(o, res))
                        return std::nullopt;
                    found.append(objectOrFault(st, o));
                }
            return found;
        }
        const bool unit = kind == QLatin1String("unit");
        if (missing({"KodCastiObce", "TypStavby", "CisloDomovni"}) ||
            (unit && missing({"CisloJednotky"}))) {
            problem(res, 400, QStringLiteral("Bad Request"));
            return std::nullopt;
        }
        // A missing unit number reads as 0, which buildings never look at.
        const qint64 wanted = param(req, "CisloJednotky").toLongLong();
        // Only objects of the requested kind, part and building type are considered. Units compare
        // the last four digits: asking for 10005 matches units 5 or 20005 only in the given house,
        // while asking for 5 matches units 5 or 10005 in any building of the part.
        for (const Object& o : st.objects) {
            if (o.kind != kind || QString::number(o.part) != param(req, "KodCastiObce") ||
                QString::number(o.buildingType) != param(req, "TypStavby"))
                continue;
            // A unit number below 10000 matches in every building of the part.
            const bool match =
                unit ? o.unit.toLongLong() % 10000 == wanted % 10000 &&
                           (wanted < 10000 || o.building == param(req, "CisloDomovni"))
                     : o.building == param(req, "CisloDomovni");
            if (!match)
                continue;
            if (faulty(o, res))
                return std::nullopt;
            found.append(objectOrFault(st, o));
        }
        return found;
    }
};

} // namespace

// Returns 2 when the options don't parse, 1 when the server can't bind, and otherwise the result
// of serve.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::optional<Options> options = parseOptions(
        app.arguments(), "usage: veritam-api-sim --state FILE [--port N] [--log FILE]\n");
    if (!options)
        return 2;
    // sim lives on main's stack for as long as the server runs; the handler captures it by
    // reference.
    Simulator sim;
    sim.statePath = options->statePath;
    sim.logPath = options->logPath;
    httplib::Server server;
    configure(server, 8);
    // Every GET path reaches handle, which does its own routing, 404s included; no other method
    // has a handler here.
    server.Get(".*",
               [&](const httplib::Request& req, httplib::Response& res) { sim.handle(req, res); });
    return bind(server, *options) ? serve(server, *options) : 1;
}
