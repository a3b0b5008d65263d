/*
 * Builds the simulator's world from the bytes of a JSON state file and answers lookups on it. load
 * reads the file and hands its bytes to parse, which fills the territories, municipalities,
 * objects, API account and proceeding details, taking the header's defaults for absent keys. A
 * file that cannot be opened, or JSON whose root is not an object, gives the default state. The
 * lookups scan the vectors in order and return pointers into them, valid only while that state
 * lives unchanged. A proceeding the state does not list gets details derived from its number by
 * proceedingOf.
 */
#include "PortalState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace portalsim {

namespace {

// Numbers become whole digits, truncated (101.7 gives "101"); strings pass as they are, and
// anything else, missing values included, gives an empty string.
QString text(const QJsonValue& v) {
    if (v.isDouble())
        return QString::number(static_cast<qint64>(v.toDouble()));
    return v.toString();
}

// Each array element is one row: an inner array gives its cells, a scalar gives a row of one cell.
// A value that is not an array gives no rows.
Rows rows(const QJsonValue& v) {
    Rows result;
    for (const QJsonValue row : v.toArray()) {
        QStringList cells;
        if (row.isArray()) {
            for (const QJsonValue cell : row.toArray())
                cells.append(text(cell));
        } else {
            cells.append(text(row));
        }
        result.push_back(cells);
    }
    return result;
}

// A missing code gives 0 and a missing name an empty string.
std::vector<Place> places(const QJsonValue& v) {
    std::vector<Place> result;
    for (const QJsonValue p : v.toArray())
        result.push_back({static_cast<qint64>(p[QStringLiteral("code")].toDouble()),
                          p[QStringLiteral("name")].toString()});
    return result;
}

} // namespace

Proceeding proceedingOf(const QString& number) {
    // V-1234/2026-101: the type, the number, the year and the office give a stable id.
    static const QStringList types = {QStringLiteral("V"), QStringLiteral("Z"),
                                      QStringLiteral("PGP"), QStringLiteral("PD"),
                                      QStringLiteral("ZPV")};
    // "V-1234/2026-101" becomes "V-1234-2026-101", split into V, 1234, 2026 and 101; any other
    // count of parts leaves id at 0.
    const QStringList parts = QString(number).replace(u'/', u'-').split(u'-');
    Proceeding p;
    p.number = number;
    if (parts.size() == 4) {
        // An unknown type has index -1, raised to 0, so it counts as V (type 1).
        const qint64 type = std::max<qint64>(types.indexOf(parts[0]), 0) + 1;
        // For V-1234/2026-101: ((1*1000 + 101)*10000 + 2026)*100000 + 1234 = 1101202601234.
        p.id = ((type * 1000 + parts[3].toLongLong()) * 10000 + parts[2].toLongLong()) * 100000 +
               parts[1].toLongLong();
    }
    p.received = QStringLiteral("2026-12-01");
    p.state = QStringLiteral("Probíhá zpracování");
    return p;
}

namespace {

// Both sides are compared trimmed: " 600001 " matches code 600001, and "praha" matches the name
// "Praha".
bool matches(const Place& p, const QString& codeOrName) {
    return QString::number(p.code) == codeOrName.trimmed() ||
           p.name.compare(codeOrName.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

// An unreadable file gives a default-constructed state: the login step on, visitors "code", no
// objects.
PortalState PortalState::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

PortalState PortalState::parse(const QByteArray& json) {
    PortalState state;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    state.loginStep = root.value(QStringLiteral("loginStep")).toBool(true);
    const QJsonObject account = root.value(QStringLiteral("account")).toObject();
    state.accountName = account.value(QStringLiteral("name")).toString();
    state.accountPassword = account.value(QStringLiteral("password")).toString();
    state.visitors = root.value(QStringLiteral("visitors")).toString(QStringLiteral("code"));
    state.loginExpiresAfter = root.value(QStringLiteral("loginExpiresAfter")).toInt(0);
    state.loginRedirect = root.value(QStringLiteral("loginRedirect")).toString();
    state.loginAction = root.value(QStringLiteral("loginAction")).toString();
    state.territories = places(root[QStringLiteral("territories")]);
    for (const QJsonValue m : root[QStringLiteral("municipalities")].toArray())
        state.municipalities.push_back(
            {static_cast<qint64>(m[QStringLiteral("code")].toDouble()),
             m[QStringLiteral("name")].toString(), places(m[QStringLiteral("parts")]),
             m.toObject().value(QStringLiteral("partList")).toBool(true)});
    // Counts only the objects without an "id", so if the first has id "a" the second without one
    // gets "1".
    int n = 0;
    for (const QJsonValue o : root[QStringLiteral("objects")].toArray()) {
        Object object;
        const QJsonObject j = o.toObject();
        object.id =
            j.contains(QStringLiteral("id")) ? text(j[QStringLiteral("id")]) : QString::number(++n);
        object.kind = j[QStringLiteral("kind")].toString();
        object.territory = static_cast<qint64>(j[QStringLiteral("territory")].toDouble());
        object.type = j.value(QStringLiteral("type")).toString(QStringLiteral("PKN"));
        object.source = text(j[QStringLiteral("source")]);
        object.numbering = j.value(QStringLiteral("numbering")).toInt(2);
        object.number = text(j[QStringLiteral("number")]);
        object.subdivision = text(j[QStringLiteral("subdivision")]);
        object.municipality = static_cast<qint64>(j[QStringLiteral("municipality")].toDouble());
        object.part = static_cast<qint64>(j[QStringLiteral("part")].toDouble());
        object.buildingType = j.value(QStringLiteral("buildingType")).toInt(1);
        object.building = text(j[QStringLiteral("building")]);
        object.unit = text(j[QStringLiteral("unit")]);
        object.area = text(j[QStringLiteral("area")]);
        object.share = text(j[QStringLiteral("share")]);
        object.owners = rows(j[QStringLiteral("owners")]);
        object.protection = rows(j[QStringLiteral("protection")]);
        object.restrictions = rows(j[QStringLiteral("restrictions")]);
        object.other = rows(j[QStringLiteral("other")]);
        for (const QJsonValue number : j[QStringLiteral("proceedings")].toArray())
            object.proceedings.append(number.toString());
        object.fault = j[QStringLiteral("fault")].toString();
        // Uses the count of objects already read, so the third object gets 1000003 whatever the
        // earlier ones gave.
        object.iskn = j.contains(QStringLiteral("iskn"))
                          ? static_cast<qint64>(j[QStringLiteral("iskn")].toDouble())
                          : 1000001 + static_cast<qint64>(state.objects.size());
        object.lv = static_cast<qint64>(j[QStringLiteral("lv")].toDouble());
        const QJsonArray point = j[QStringLiteral("point")].toArray();
        // The point is taken only with exactly two entries; otherwise the third object gets x
        // -743200 and every one y -1043000.
        object.x = point.size() == 2
                       ? point[0].toDouble()
                       : -743000.0 - 100.0 * static_cast<double>(state.objects.size());
        object.y = point.size() == 2 ? point[1].toDouble() : -1043000.0;
        object.apiFault = j[QStringLiteral("apiFault")].toString();
        state.objects.push_back(object);
    }
    const QJsonObject api = root.value(QStringLiteral("api")).toObject();
    // Absent keys keep the ApiAccount defaults; usedBefore and refuseAfter fall back to 0.
    state.api.key = api.value(QStringLiteral("key")).toString(state.api.key);
    state.api.limit = api.value(QStringLiteral("limit")).toInt(state.api.limit);
    state.api.usedBefore = api.value(QStringLiteral("usedBefore")).toInt(0);
    state.api.refuseAfter = api.value(QStringLiteral("refuseAfter")).toInt(0);
    state.api.expires = api.value(QStringLiteral("expires")).toString(state.api.expires);
    for (const QJsonValue p : root[QStringLiteral("proceedingDetails")].toArray()) {
        // Starts from the details derived from the number, so only the keys given override them; a
        // given id replaces the derived one.
        Proceeding d = proceedingOf(p[QStringLiteral("number")].toString());
        if (p.toObject().contains(QStringLiteral("id")))
            d.id = static_cast<qint64>(p[QStringLiteral("id")].toDouble());
        d.received = p.toObject().value(QStringLiteral("received")).toString(d.received);
        d.state = p.toObject().value(QStringLiteral("state")).toString(d.state);
        d.payment = p.toObject().value(QStringLiteral("payment")).toString(d.payment);
        for (const QJsonValue o : p[QStringLiteral("operations")].toArray())
            d.operations.append({o[0].toString(), o[1].toString()});
        for (const QJsonValue linked : p[QStringLiteral("linked")].toArray())
            d.linked.append(linked.toString());
        d.gone = p[QStringLiteral("gone")].toBool();
        state.proceedings.push_back(d);
    }
    return state;
}

// The first object with that id wins; none gives nullptr.
const Object* PortalState::objectByIskn(qint64 iskn) const {
    for (const Object& o : objects)
        if (o.iskn == iskn)
            return &o;
    return nullptr;
}

// An unlisted number still gets a detail, derived from the number, with the number kept.
Proceeding PortalState::proceeding(const QString& number) const {
    for (const Proceeding& p : proceedings)
        if (p.number == number)
            return p;
    return proceedingOf(number);
}

// First the listed proceedings by id, then the numbers the objects carry whose derived id matches,
// each resolved by number so a listed detail for it is preferred; nothing matching gives a default
// Proceeding with empty number and id 0.
Proceeding PortalState::proceeding(qint64 id) const {
    for (const Proceeding& p : proceedings)
        if (p.id == id)
            return p;
    for (const Object& o : objects)
        for (const QString& number : o.proceedings)
            if (proceedingOf(number).id == id)
                return proceeding(number);
    return {};
}

// The first territory in file order that matches wins.
const Place* PortalState::territory(const QString& codeOrName) const {
    for (const Place& p : territories)
        if (matches(p, codeOrName))
            return &p;
    return nullptr;
}

const Municipality* PortalState::municipality(const QString& codeOrName) const {
    for (const Municipality& m : municipalities)
        if (matches({m.code, m.name}, codeOrName))
            return &m;
    return nullptr;
}

// Compares the id as a string, which for objects without one in the file is their position among
// those, counted from 1.
const Object* PortalState::object(const QString& id) const {
    for (const Object& o : objects)
        if (o.id == id)
            return &o;
    return nullptr;
}

} // namespace portalsim
