#pragma once

#include "store/RecordKind.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace veritam {

class SqliteConnection;

/// A proceeding's number taken apart: "V-1234/2026-101" is of type V, number 1234, year
/// 2026, office 101.
struct ProceedingNumber {
    QString type;
    qint64 number = 0;
    int year = 0;
    int office = 0;
    /// Nothing for a text of another form.
    static std::optional<ProceedingNumber> parse(const QString& text);
};

/// A step of a proceeding: what was done and on which day.
struct ProceedingStep {
    QString name; ///< "Rozhodnutí o povolení vkladu"
    QDate done;
    friend bool operator==(const ProceedingStep&, const ProceedingStep&) = default;
};

/// A proceeding on watched objects, as last read.
struct StoredProceeding {
    int id = 0;
    QString number; ///< "V-1234/2026-101"
    std::optional<qint64> isknId;
    QDate received;
    QString state;
    QString payment; ///< "uhrazeno", "neuhrazeno", "osvobozeno"
    std::vector<ProceedingStep> steps;
    QStringList linked;
    QDateTime read;       ///< the detail's last reading; invalid: never read
    QDateTime plombaGone; ///< the plomba left the last object it touched; invalid while shown
    QDateTime closed;     ///< followed no more
    QString closing;      ///< how its following ended
    bool unseen = false;  ///< news the user has not opened yet

    bool followed() const { return !closed.isValid(); }
};

/// An object a proceeding touches.
struct ProceedingObject {
    RecordKind kind;
    int recordId;
    bool plomba; ///< the object's page still shows the proceeding
};

/// The proceedings seen on watched objects and which objects each touches: one row per
/// proceeding however many objects show it. Only objects still watched count; a deleted
/// record's proceedings are nobody's. Every function throws DatabaseError.
namespace ProceedingBook {

/// The record's page shows `numbers` now: a number never seen is added (with the API's id
/// where `ids` names it), the record's link to a number it no longer shows loses its
/// plomba, and a proceeding whose plomba has left every object it touched is marked with
/// `now`.
void sighted(SqliteConnection& db, RecordKind kind, int recordId, const QStringList& numbers,
             const std::map<QString, qint64>& ids, const QDateTime& now);

/// Every proceeding on watched objects, the newest number first.
std::vector<StoredProceeding> all(SqliteConnection& db);
/// Those still followed.
std::vector<StoredProceeding> followed(SqliteConnection& db);
std::vector<ProceedingObject> objectsOf(SqliteConnection& db, int proceedingId);

/// Stores a reading of the detail; `news`: it told something new, unseen until opened.
void storeReading(SqliteConnection& db, const StoredProceeding& reading, bool news);
/// Follows the proceeding no more; `closing` says how it ended.
void close(SqliteConnection& db, int proceedingId, const QString& closing, const QDateTime& now,
           bool news);
void markSeen(SqliteConnection& db, int proceedingId);
/// The records of the kind with unseen news of a proceeding.
std::set<int> recordsWithNews(SqliteConnection& db, RecordKind kind);

} // namespace ProceedingBook

} // namespace veritam
