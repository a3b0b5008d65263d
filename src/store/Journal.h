#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace veritam {

class SqliteConnection;
class TDM1;
enum class RecordKind;

/// The check journal ("denik"): one entry for every check of a record, whatever it came to,
/// written in the transaction of the check's values, each holding the SHA-256 of the entry
/// before it. An entry edited, removed or moved, a change row or a stored value edited, a
/// snapshot's bytes changed: verify() names it.
namespace Journal {

/// What a check came to, as the entry says it; or what the user deleted.
enum class Outcome {
    FirstValues,
    Unchanged,
    Changed,
    Failed,
    Refused, ///< the source refused at this record (a login, the traffic protection, a limit)
    ChangeDeleted,
    RecordDeleted,
    EarlierChange, ///< a change recorded before the journal was kept
    StartingState, ///< a record's stored values when the journal began
};

struct Entry {
    RecordKind kind;
    int recordId = 0;
    QString description; ///< "parcela 345/6 Louka"
    QString source;      ///< "portál", "API"
    Outcome outcome = Outcome::Unchanged;
    /// The record's columns the check wrote: the stored sections, fingerprints or values.
    std::vector<std::pair<QString, QString>> values;
    QString cause; ///< of a failure
    /// The change row the check wrote, its time and snapshot (with the SHA-256 of its bytes).
    std::optional<qint64> changeId;
    QString changeTime;
    QString changeFile;
    QByteArray snapshotHash;
};

/// The time-stamping authority of "[dukaz]" in the data folder's settings: its address
/// ("tsa_url"; empty: none) and the file of its CA's certificate ("tsa_ca"; empty: the
/// system's certificates).
struct StampAuthority {
    QString url;
    QString caFile;
    static StampAuthority load(const QString& dataFolder);
};

/// Appends the entry; the caller holds the transaction. Throws the database's error.
void append(TDM1& dm, const Entry& entry);
/// The user deleted change row `changeId` of the kind's record, or (none) the record with
/// all its changes: said in the chain, which is never rewritten. In the caller's transaction.
void appendDeletion(TDM1& dm, RecordKind kind, int recordId, std::optional<qint64> changeId);

/// SHA-256 of the bytes, as the journal keeps it.
QByteArray sha256(const QByteArray& bytes);

/// A data folder of a version without the journal: the chain is opened with an entry per
/// existing change row (its snapshot's SHA-256) and then one per record with its stored
/// values, the state it starts from. Returns the sentence that says so; empty when the chain
/// was open already or there is nothing to start from. Throws the database's error.
QString openChain(TDM1& dm);

/// The chain's last entry, for a time-stamp over its hash; nothing when the journal is empty
/// or that entry has one.
struct Head {
    qint64 id = 0;
    QByteArray hash;
};
std::optional<Head> unstampedHead(TDM1& dm);
/// Keeps the authority's answer with the entry it covers. Throws the database's error.
void keepStamp(TDM1& dm, qint64 id, const QByteArray& answer);

struct Verdict {
    int entries = 0;
    int stamped = 0;     ///< entries whose time-stamp was verified
    QDateTime lastStamp; ///< the authority's time of the latest, UTC
    QDateTime first;     ///< UTC
    QDateTime last;
    /// What does not agree, a sentence each; empty when everything does.
    QStringList problems;

    /// What was verified, a line each: the entries and their dates, the stamps.
    QStringList summary() const;
    /// The last word: all agrees, or how much does not.
    QString conclusion() const;
};

/// Recomputes the chain, every snapshot's SHA-256 (under `dataFolder`), compares the
/// change rows and the records' stored values with the entries, and checks every time-stamp
/// against the CA of "[dukaz] tsa_ca" (empty: the system's). Changes nothing. Throws the
/// database's error.
Verdict verify(SqliteConnection& connection, const QString& dataFolder);

} // namespace Journal
} // namespace veritam
