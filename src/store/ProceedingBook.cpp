/*
 * Stores proceedings by number, and their links to watched records, in tables rizeni and
 * rizeni_objekty, and reads them back. sighted records which proceedings a record's check showed:
 * it creates rows and links and sets plomba flags and times on links and proceedings that
 * disappeared. storeReading, close and markSeen update a proceeding's read details, its closing
 * and its news flag. The reads are all, followed, objectsOf and recordsWithNews, and each except
 * recordsWithNews goes through liveLink, so links to records no longer in their tables are ignored
 * without being removed.
 */
#include "store/ProceedingBook.h"

#include "store/SqliteConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace veritam {

std::optional<ProceedingNumber> ProceedingNumber::parse(const QString& text) {
    // Example: "V-1234/2023-101" gives type "V", number 1234, year 2023 and office 101. The text
    // is trimmed first, and any other shape gives nothing.
    static const QRegularExpression parts(QStringLiteral("^(\\p{Lu}+)-(\\d+)/(\\d{4})-(\\d+)$"));
    const QRegularExpressionMatch m = parts.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return ProceedingNumber{m.captured(1), m.captured(2).toLongLong(), m.captured(3).toInt(),
                            m.captured(4).toInt()};
}

} // namespace veritam

namespace veritam::ProceedingBook {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

/// A link whose record is still watched, for a link row named `o`.
QString liveLink() {
    // There is one clause per record kind, joined by OR, and each requires the link's kind and
    // that its record still exists in that kind's table. The text refers to alias o, so every
    // query using it must name rizeni_objekty o.
    QStringList kinds;
    for (RecordKind kind : kAllRecordKinds)
        kinds.append(QStringLiteral("(o.druh = %1 AND o.zaznam IN (SELECT ID FROM %2))")
                         .arg(static_cast<int>(kind))
                         .arg(kindTable(kind).recordTable));
    return u'(' + kinds.join(QStringLiteral(" OR ")) + u')';
}

QString stepsText(const std::vector<ProceedingStep>& steps) {
    QJsonArray array;
    for (const ProceedingStep& s : steps)
        array.append(QJsonArray{s.name, s.done.toString(Qt::ISODate)});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::vector<ProceedingStep> stepsOf(const QString& text) {
    std::vector<ProceedingStep> steps;
    for (const QJsonValue s : QJsonDocument::fromJson(text.toUtf8()).array())
        steps.push_back({s[0].toString(), QDate::fromString(s[1].toString(), Qt::ISODate)});
    return steps;
}

QDateTime timeOf(const QVariant& value) {
    // A NULL or unparsable value gives an invalid QDateTime.
    return QDateTime::fromString(value.toString(), kTimeFormat);
}

QVariant orNull(const QDateTime& time) {
    return time.isValid() ? QVariant(time) : QVariant();
}

// condition is pasted after the EXISTS clause, so it must be empty or begin with AND. Rows come
// newest received first, with ties broken by higher ID; in SQLite a NULL prijato sorts last in
// descending order.
std::vector<StoredProceeding> select(SqliteConnection& db, const QString& condition) {
    SqliteStatement rows(db,
                         QStringLiteral("SELECT ID, cislo, iskn_id, prijato, stav, stav_uhrady, "
                                        "operace, navazana, nacteno, plomba_zmizela, "
                                        "ukonceno, zaver, novinky FROM rizeni r WHERE EXISTS "
                                        "(SELECT 1 FROM rizeni_objekty o WHERE o.rizeni = "
                                        "r.ID AND %1) %2 ORDER BY prijato DESC, ID DESC")
                             .arg(liveLink(), condition));
    std::vector<StoredProceeding> result;
    while (rows.step()) {
        StoredProceeding p;
        p.id = rows.value(0).toInt();
        p.number = rows.value(1).toString();
        if (!rows.value(2).isNull())
            p.isknId = rows.value(2).toLongLong();
        p.received = QDate::fromString(rows.value(3).toString(), Qt::ISODate);
        p.state = rows.value(4).toString();
        p.payment = rows.value(5).toString();
        p.steps = stepsOf(rows.value(6).toString());
        // storeReading joins the linked numbers with ", " and this splits them back.
        p.linked = rows.value(7).toString().split(QStringLiteral(", "), Qt::SkipEmptyParts);
        p.read = timeOf(rows.value(8));
        p.plombaGone = timeOf(rows.value(9));
        p.closed = timeOf(rows.value(10));
        p.closing = rows.value(11).toString();
        p.unseen = rows.value(12).toBool();
        result.push_back(std::move(p));
    }
    return result;
}

} // namespace

void sighted(SqliteConnection& db, RecordKind kind, int recordId, const QStringList& numbers,
             const std::map<QString, qint64>& ids, const QDateTime& now) {
    // Everything below runs in one transaction, committed only after vanished links are handled.
    SqliteTransaction transaction(db);
    // OR IGNORE leaves an existing row as it is when the insert conflicts, and a number that does
    // not parse gets NULL parts.
    SqliteStatement add(db, QStringLiteral("INSERT OR IGNORE INTO rizeni (cislo, typ, "
                                           "poradove_cislo, rok, pracoviste) VALUES (?1, ?2, "
                                           "?3, ?4, ?5)"));
    // The given id is stored only when none is set yet, so an existing iskn_id is never
    // overwritten here.
    SqliteStatement identify(db, QStringLiteral("UPDATE rizeni SET iskn_id = ?2 WHERE cislo = ?1 "
                                                "AND iskn_id IS NULL"));
    // A proceeding shown again loses its plomba_zmizela time.
    SqliteStatement shown(db, QStringLiteral("UPDATE rizeni SET plomba_zmizela = NULL WHERE "
                                             "cislo = ?1"));
    // A new link starts with plomba 1 and od set to now. An existing link gets plomba 1 again and
    // zmizela cleared, and keeps its first od.
    SqliteStatement link(db, QStringLiteral("INSERT INTO rizeni_objekty (rizeni, druh, zaznam, "
                                            "plomba, od) SELECT ID, ?2, ?3, 1, ?4 FROM rizeni "
                                            "WHERE cislo = ?1 ON CONFLICT (rizeni, druh, zaznam) "
                                            "DO UPDATE SET plomba = 1, zmizela = NULL"));
    for (const QString& number : numbers) {
        const std::optional<ProceedingNumber> parts = ProceedingNumber::parse(number);
        add.bind(1, number);
        add.bind(2, parts ? QVariant(parts->type) : QVariant());
        add.bind(3, parts ? QVariant(parts->number) : QVariant());
        add.bind(4, parts ? QVariant(parts->year) : QVariant());
        add.bind(5, parts ? QVariant(parts->office) : QVariant());
        add.run();
        if (const auto id = ids.find(number); id != ids.end()) {
            identify.bind(1, number);
            identify.bind(2, id->second);
            identify.run();
        }
        shown.bind(1, number);
        shown.run();
        link.bind(1, number);
        link.bind(2, static_cast<int>(kind));
        link.bind(3, recordId);
        link.bind(4, now);
        link.run();
    }
    // The proceedings the record showed and shows no more.
    std::vector<std::pair<int, QString>> left;
    {
        // Links still flagged plomba 1 whose number this check did not list are the ones that
        // disappeared. Numbers linked just above are in numbers, so they are excluded.
        SqliteStatement before(db, QStringLiteral("SELECT o.rizeni, r.cislo FROM rizeni_objekty o "
                                                  "JOIN rizeni r ON r.ID = o.rizeni WHERE o.druh "
                                                  "= ?1 AND o.zaznam = ?2 AND o.plomba = 1"));
        before.bind(1, static_cast<int>(kind));
        before.bind(2, recordId);
        while (before.step())
            if (!numbers.contains(before.value(1).toString()))
                left.emplace_back(before.value(0).toInt(), before.value(1).toString());
    }
    SqliteStatement unlink(db, QStringLiteral("UPDATE rizeni_objekty SET plomba = 0, zmizela = ?4 "
                                              "WHERE rizeni = ?1 AND druh = ?2 AND zaznam = ?3"));
    // The proceeding gets its plomba_zmizela time only when no live link of any record still has
    // plomba 1. A time already set is kept.
    SqliteStatement gone(db, QStringLiteral("UPDATE rizeni SET plomba_zmizela = ?2 WHERE ID = ?1 "
                                            "AND plomba_zmizela IS NULL AND NOT EXISTS (SELECT 1 "
                                            "FROM rizeni_objekty o WHERE o.rizeni = ?1 AND "
                                            "o.plomba = 1 AND %1)")
                                 .arg(liveLink()));
    for (const auto& [id, number] : left) {
        unlink.bind(1, id);
        unlink.bind(2, static_cast<int>(kind));
        unlink.bind(3, recordId);
        unlink.bind(4, now);
        unlink.run();
        gone.bind(1, id);
        gone.bind(2, now);
        gone.run();
    }
    transaction.commit();
}

std::vector<StoredProceeding> all(SqliteConnection& db) {
    return select(db, {});
}

std::vector<StoredProceeding> followed(SqliteConnection& db) {
    // Only proceedings not closed yet.
    return select(db, QStringLiteral("AND ukonceno IS NULL"));
}

std::vector<ProceedingObject> objectsOf(SqliteConnection& db, int proceedingId) {
    // Only live links are returned, including those with plomba 0.
    SqliteStatement rows(db, QStringLiteral("SELECT druh, zaznam, plomba FROM rizeni_objekty o "
                                            "WHERE rizeni = ?1 AND %1 ORDER BY druh, zaznam")
                                 .arg(liveLink()));
    rows.bind(1, proceedingId);
    std::vector<ProceedingObject> objects;
    while (rows.step())
        objects.push_back({static_cast<RecordKind>(rows.value(0).toInt()), rows.value(1).toInt(),
                           rows.value(2).toBool()});
    return objects;
}

void storeReading(SqliteConnection& db, const StoredProceeding& reading, bool news) {
    // novinky is ORed, so news already pending stays set until markSeen clears it. ukonceno, zaver
    // and the plomba columns are left untouched, and an invalid received date is stored as NULL.
    SqliteStatement store(db, QStringLiteral("UPDATE rizeni SET iskn_id = ?2, prijato = ?3, "
                                             "stav = ?4, stav_uhrady = ?5, operace = ?6, "
                                             "navazana = ?7, nacteno = ?8, novinky = novinky OR "
                                             "?9 WHERE ID = ?1"));
    store.bind(1, reading.id);
    store.bind(2, reading.isknId ? QVariant(*reading.isknId) : QVariant());
    store.bind(3, reading.received.isValid() ? QVariant(reading.received.toString(Qt::ISODate))
                                             : QVariant());
    store.bind(4, reading.state);
    store.bind(5, reading.payment);
    store.bind(6, stepsText(reading.steps));
    store.bind(7, reading.linked.join(QStringLiteral(", ")));
    store.bind(8, orNull(reading.read));
    store.bind(9, news ? 1 : 0);
    store.run();
}

void close(SqliteConnection& db, int proceedingId, const QString& closing, const QDateTime& now,
           bool news) {
    // Setting ukonceno drops the proceeding from followed, and news is ORed in as in storeReading.
    SqliteStatement store(db, QStringLiteral("UPDATE rizeni SET ukonceno = ?2, zaver = ?3, "
                                             "novinky = novinky OR ?4 WHERE ID = ?1"));
    store.bind(1, proceedingId);
    store.bind(2, now);
    store.bind(3, closing);
    store.bind(4, news ? 1 : 0);
    store.run();
}

void markSeen(SqliteConnection& db, int proceedingId) {
    SqliteStatement seen(db, QStringLiteral("UPDATE rizeni SET novinky = 0 WHERE ID = ?1"));
    seen.bind(1, proceedingId);
    seen.run();
}

std::set<int> recordsWithNews(SqliteConnection& db, RecordKind kind) {
    // This read does not go through liveLink and takes links whether or not plomba is set;
    // DISTINCT gives each record once.
    SqliteStatement rows(db, QStringLiteral("SELECT DISTINCT o.zaznam FROM rizeni_objekty o JOIN "
                                            "rizeni r ON r.ID = o.rizeni WHERE r.novinky = 1 AND "
                                            "o.druh = ?1"));
    rows.bind(1, static_cast<int>(kind));
    std::set<int> records;
    while (rows.step())
        records.insert(rows.value(0).toInt());
    return records;
}

} // namespace veritam::ProceedingBook
