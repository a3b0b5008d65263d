/*
 * Keeps the check journal in table denik as a hash chain and verifies it. append fills a Row,
 * reads the newest entry's hash with lastHash, hashes the row with hashOf and inserts it, so
 * appends run one at a time inside the caller's transaction for the chain to follow ID order.
 * openChain seeds an empty journal from existing change rows and records. unstampedHead and
 * keepStamp attach a time-stamp to the newest entry. verify walks every entry in ID order,
 * recomputing hashes and comparing change rows, snapshots and stored record values with what the
 * entries say.
 */
#include "store/Journal.h"

#include "platform/DataFolder.h"
#include "platform/DurableFile.h"
#include "platform/IniFile.h"
#include "platform/TimeStamp.h"
#include "store/RecordKind.h"
#include "store/SectionTable.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <set>

namespace veritam::Journal {

namespace {

// Each entry stores its outcome as text, and verify recognizes deletions by comparing against
// these two strings. Changing them would leave deletions already journaled unrecognized.
const QString kChangeDeleted = QStringLiteral("smazána změna");
const QString kRecordDeleted = QStringLiteral("smazán záznam");

// StartingState, and any value outside the enumeration, falls through the switch to the
// starting-state word.
QString word(Outcome outcome) {
    switch (outcome) {
    case Outcome::FirstValues:
        return QStringLiteral("první stav");
    case Outcome::Unchanged:
        return QStringLiteral("beze změny");
    case Outcome::Changed:
        return QStringLiteral("změna");
    case Outcome::Failed:
        return QStringLiteral("nezdařilo se");
    case Outcome::Refused:
        return QStringLiteral("odmítnuto");
    case Outcome::ChangeDeleted:
        return kChangeDeleted;
    case Outcome::RecordDeleted:
        return kRecordDeleted;
    case Outcome::EarlierChange:
        return QStringLiteral("dřívější změna");
    case Outcome::StartingState:
        break;
    }
    return QStringLiteral("výchozí stav");
}

/// The columns of one entry as the chain covers them.
struct Row {
    // id is not hashed, and own holds the stored hash, which is not part of its own input.
    qint64 id = 0;
    QString time;
    int kind = 0;
    qint64 record = 0;
    QString description;
    QString source;
    QString outcome;
    QString values; ///< compact JSON object
    std::optional<qint64> change;
    QByteArray snapshot;
    QByteArray previous;
    QByteArray own;
};

/// The entry's hash: its columns in a fixed form, the previous entry's hash among them.
QByteArray hashOf(const Row& r) {
    // The field order and form fix every stored hash, so any change here makes all existing
    // entries fail verification. The record and change id are strings, and an absent change is
    // JSON null. An empty snapshot or previous hash becomes empty hex text, and that is also what
    // a NULL column reads back as in verify.
    const QJsonArray fields = {
        r.time,
        r.kind,
        QString::number(r.record),
        r.description,
        r.source,
        r.outcome,
        r.values,
        r.change ? QJsonValue(QString::number(*r.change)) : QJsonValue(),
        QString::fromLatin1(r.snapshot.toHex()),
        QString::fromLatin1(r.previous.toHex()),
    };
    return sha256(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

/// A record as an entry names it where no description of the record is at hand.
QString recordText(const KindTable& k, qint64 id) {
    return QStringLiteral("%1 č. %2").arg(k.recordTable).arg(id);
}

QByteArray lastHash(TDM1& dm) {
    SqliteStatement last(dm.ADOConnection,
                         QStringLiteral("SELECT otisk FROM denik ORDER BY ID DESC LIMIT 1"));
    // An empty journal yields an empty hash, so the first entry's previous hash is empty, as
    // verify expects.
    return last.step() ? last.value(0).toByteArray() : QByteArray();
}

} // namespace

StampAuthority StampAuthority::load(const QString& dataFolder) {
    const QString file = DataFolder::settingsFile(dataFolder);
    const auto value = [&file](const char* key) {
        // Both keys are read from section "dukaz" and trimmed.
        return IniFile::read(file, QStringLiteral("dukaz"), QString::fromLatin1(key)).trimmed();
    };
    return {value("tsa_url"), value("tsa_ca")};
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

void append(TDM1& dm, const Entry& entry) {
    QJsonObject values;
    // QJsonObject keeps one value per key, so a repeated column keeps its last value. Keys with a
    // dot (change time and file, deleted change) and "příčina" are extra to the record's columns,
    // and verify leaves them out when tracking stored values.
    for (const auto& [column, value] : entry.values)
        values.insert(column, value);
    if (!entry.cause.isEmpty())
        values.insert(QStringLiteral("příčina"), entry.cause);
    if (entry.changeId) {
        values.insert(QStringLiteral("zmena.datum"), entry.changeTime);
        values.insert(QStringLiteral("zmena.filename"), entry.changeFile);
    }
    Row r;
    r.time = dm.now().toUTC().toString(Qt::ISODate); // the program's clock, in UTC
    r.kind = static_cast<int>(entry.kind);
    r.record = entry.recordId;
    r.description = entry.description;
    r.source = entry.source;
    r.outcome = word(entry.outcome);
    r.values = QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
    r.change = entry.changeId;
    r.snapshot = entry.snapshotHash;
    // The previous hash is the newest row's at this moment; the caller's transaction keeps this
    // read and the insert together.
    r.previous = lastHash(dm);
    r.own = hashOf(r);
    SqliteStatement insert(dm.ADOConnection,
                           QStringLiteral("INSERT INTO denik (cas, druh, zaznam, popis, zdroj, "
                                          "vysledek, hodnoty, zmena, snimek, predchozi, otisk) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Bind positions must follow the column list of the INSERT.
    int at = 0;
    insert.bind(++at, r.time);
    insert.bind(++at, r.kind);
    insert.bind(++at, r.record);
    insert.bind(++at, r.description);
    insert.bind(++at, r.source);
    insert.bind(++at, r.outcome);
    insert.bind(++at, r.values);
    insert.bind(++at, r.change ? QVariant(*r.change) : QVariant());
    // Empty snapshot and previous hashes are stored as NULL.
    insert.bind(++at, r.snapshot.isEmpty() ? QVariant() : QVariant(r.snapshot));
    insert.bind(++at, r.previous.isEmpty() ? QVariant() : QVariant(r.previous));
    insert.bind(++at, r.own);
    insert.run();
}

void appendDeletion(TDM1& dm, RecordKind kind, int recordId, std::optional<qint64> changeId) {
    Entry entry;
    entry.kind = kind;
    entry.recordId = recordId;
    entry.description = recordText(kindTable(kind), recordId);
    // A change deletion stores the deleted change id as text under "smazana.zmena", and verify
    // reads it back to exempt that change from its checks. A record deletion carries no values and
    // exempts every change of the record.
    entry.outcome = changeId ? Outcome::ChangeDeleted : Outcome::RecordDeleted;
    if (changeId)
        entry.values.emplace_back(QStringLiteral("smazana.zmena"), QString::number(*changeId));
    append(dm, entry);
}

QString openChain(TDM1& dm) {
    // Any existing entry means the chain is open; a SHA-256 hash is never empty.
    if (!lastHash(dm).isEmpty())
        return {};
    // One transaction covers all seed entries and is committed only after both loops.
    SqliteTransaction transaction(dm.ADOConnection);
    int changes = 0;
    int records = 0;
    for (RecordKind kind : kAllRecordKinds) {
        const KindTable& k = kindTable(kind);
        SqliteStatement rows(dm.ADOConnection,
                             QStringLiteral("SELECT ID, %1, datum, filename FROM %2 ORDER BY "
                                            "datum, ID")
                                 .arg(k.referenceColumn, k.changeTable));
        while (rows.step()) {
            Entry entry;
            entry.kind = kind;
            entry.recordId = rows.value(1).toInt();
            entry.description = recordText(k, entry.recordId);
            entry.outcome = Outcome::EarlierChange;
            entry.changeId = rows.value(0).toLongLong();
            entry.changeTime = rows.value(2).toString();
            entry.changeFile = rows.value(3).toString();
            // A snapshot gone already is kept without its hash: nothing to prove of it.
            try {
                // The snapshot path is the data folder joined with the stored file name. A missing
                // file leaves snapshotHash empty, so it is stored as NULL and verify skips the
                // snapshot's bytes.
                entry.snapshotHash = sha256(DurableFile::read(dm.dataFolder() + entry.changeFile));
            } catch (const FileError&) {
            }
            append(dm, entry);
            ++changes;
        }
    }
    for (RecordKind kind : kAllRecordKinds) {
        const KindTable& k = kindTable(kind);
        SqliteStatement rows(dm.ADOConnection,
                             QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(k.recordTable));
        while (rows.step()) {
            Entry entry;
            entry.kind = kind;
            entry.outcome = Outcome::StartingState;
            // Every column is scanned, so ID is found whatever its position. Only non-NULL columns
            // that store one of the kind's compared sections become values.
            for (int c = 0; c < rows.columnCount(); ++c) {
                const QString column = rows.columnName(c);
                if (column == QLatin1String("ID"))
                    entry.recordId = rows.value(c).toInt();
                for (Section s : k.compared)
                    if (column == sectionRow(s).stored && !rows.value(c).isNull())
                        entry.values.emplace_back(column, rows.value(c).toString());
            }
            if (entry.values.empty())
                continue; // never checked: it enters the chain at its first check
            entry.description = recordText(k, entry.recordId);
            append(dm, entry);
            ++records;
        }
    }
    transaction.commit();
    // Nothing seeded gives an empty result, the same as an open chain.
    if (changes + records == 0)
        return {};
    return QStringLiteral("Deník kontrol založen: výchozí stav záznamů %1 a dřívějších změn %2.")
        .arg(records)
        .arg(changes);
}

QStringList Verdict::summary() const {
    const auto day = [](const QDateTime& utc) {
        // Times are kept in UTC and shown in local time.
        return utc.toLocalTime().toString(QStringLiteral("d. M. yyyy H:mm"));
    };
    QStringList lines = {entries == 0 ? QStringLiteral("Deník kontrol je prázdný.")
                                      : QStringLiteral("Záznamů v deníku kontrol: %1, od %2 do %3.")
                                            .arg(entries)
                                            .arg(day(first), day(last))};
    if (stamped > 0)
        lines.append(QStringLiteral("Ověřených časových razítek: %1, poslední %2.")
                         .arg(stamped)
                         .arg(day(lastStamp)));
    return lines;
}

QString Verdict::conclusion() const {
    return problems.isEmpty() ? QStringLiteral("Vše souhlasí s deníkem.")
                              : QStringLiteral("S deníkem nesouhlasí: %1.").arg(problems.size());
}

std::optional<Head> unstampedHead(TDM1& dm) {
    SqliteStatement last(dm.ADOConnection,
                         QStringLiteral("SELECT ID, otisk, razitko FROM denik ORDER BY ID DESC "
                                        "LIMIT 1"));
    // Only the newest entry is considered: when it already has a stamp, nothing is returned even
    // if older entries lack one.
    if (!last.step() || !last.value(2).isNull())
        return std::nullopt;
    return Head{last.value(0).toLongLong(), last.value(1).toByteArray()};
}

void keepStamp(TDM1& dm, qint64 id, const QByteArray& answer) {
    SqliteStatement keep(dm.ADOConnection,
                         QStringLiteral("UPDATE denik SET razitko = ? WHERE ID = ?"));
    keep.bind(1, answer);
    keep.bind(2, id);
    keep.run();
}

Verdict verify(SqliteConnection& connection, const QString& dataFolder) {
    Verdict verdict;
    const QString caFile = StampAuthority::load(dataFolder).caFile;
    // What the user deleted: its change rows and snapshots are gone by right.
    std::set<std::pair<int, qint64>> deletedRecords;
    std::set<std::pair<int, qint64>> deletedChanges;
    {
        // Deletions are gathered over the whole journal before the walk, since a deletion entry
        // comes after the entries whose change rows it removed. Changes are keyed by kind and
        // change id, and records by kind and record id.
        SqliteStatement deletions(connection,
                                  QStringLiteral("SELECT druh, zaznam, vysledek, hodnoty FROM "
                                                 "denik WHERE vysledek IN (?, ?)"));
        deletions.bind(1, kChangeDeleted);
        deletions.bind(2, kRecordDeleted);
        while (deletions.step()) {
            const int kind = deletions.value(0).toInt();
            if (deletions.value(2).toString() == kRecordDeleted) {
                deletedRecords.insert({kind, deletions.value(1).toLongLong()});
                continue;
            }
            const QJsonObject values =
                QJsonDocument::fromJson(deletions.value(3).toString().toUtf8()).object();
            deletedChanges.insert(
                {kind, values.value(QStringLiteral("smazana.zmena")).toString().toLongLong()});
        }
    }
    SqliteStatement rows(connection,
                         QStringLiteral("SELECT ID, cas, druh, zaznam, popis, zdroj, vysledek, "
                                        "hodnoty, zmena, snimek, predchozi, otisk, razitko "
                                        "FROM denik ORDER BY ID"));
    QByteArray previous;
    // The latest value of each stored column, by record.
    std::map<std::pair<int, qint64>, std::map<QString, QString>> latest;
    while (rows.step()) {
        Row r;
        r.id = rows.value(0).toLongLong();
        r.time = rows.value(1).toString();
        r.kind = rows.value(2).toInt();
        r.record = rows.value(3).toLongLong();
        r.description = rows.value(4).toString();
        r.source = rows.value(5).toString();
        r.outcome = rows.value(6).toString();
        r.values = rows.value(7).toString();
        if (!rows.value(8).isNull())
            r.change = rows.value(8).toLongLong();
        r.snapshot = rows.value(9).toByteArray();
        r.previous = rows.value(10).toByteArray();
        r.own = rows.value(11).toByteArray();
        ++verdict.entries;
        const QDateTime time = QDateTime::fromString(r.time, Qt::ISODate);
        if (!verdict.first.isValid())
            verdict.first = time;
        verdict.last = time;
        const QString named =
            QStringLiteral("Záznam deníku č. %1 (%2, %3)")
                .arg(r.id)
                .arg(time.toLocalTime().toString(QStringLiteral("d. M. yyyy H:mm:ss")),
                     r.description);
        // A removed or reordered entry shows as a broken link on the entry after it. previous
        // starts empty, so the first entry must have an empty previous hash.
        if (r.previous != previous)
            verdict.problems.append(named + QStringLiteral(": nenavazuje na předchozí záznam "
                                                           "(záznam před ním chybí nebo byl "
                                                           "přesunut)."));
        if (hashOf(r) != r.own)
            verdict.problems.append(named + QStringLiteral(": byl dodatečně změněn."));
        // The stored hash carries on, not the recomputed one, so an edited entry is reported once
        // as changed and the next entry still links to it.
        previous = r.own;
        if (const QByteArray stamp = rows.value(12).toByteArray(); !stamp.isEmpty()) {
            // The stamp is checked against the entry's stored hash. lastStamp ends as the time of
            // the last valid stamp in ID order.
            const TimeStamp::Checked checked = TimeStamp::verify(stamp, r.own, caFile);
            if (checked.valid) {
                ++verdict.stamped;
                verdict.lastStamp = checked.time;
            } else {
                verdict.problems.append(named + QStringLiteral(": časové razítko neplatí: ") +
                                        checked.problem + u'.');
            }
        }

        const QJsonObject values = QJsonDocument::fromJson(r.values.toUtf8()).object();
        // Later entries overwrite earlier values column by column, so latest ends with what the
        // last check wrote. Every entry creates its record's key, even one with no values.
        auto& columns = latest[{r.kind, r.record}];
        for (auto it = values.begin(); it != values.end(); ++it)
            if (!it.key().contains(u'.') && it.key() != QLatin1String("příčina"))
                columns[it.key()] = it.value().toString();
        // Entries without a change row skip the change-row and snapshot checks, as do entries
        // whose change the user deleted or whose record was deleted.
        if (!r.change || deletedRecords.contains({r.kind, r.record}) ||
            deletedChanges.contains({r.kind, *r.change}))
            continue;
        const KindTable& k = kindTable(static_cast<RecordKind>(r.kind));
        SqliteStatement change(
            connection,
            QStringLiteral("SELECT datum, filename FROM %1 WHERE ID = ?").arg(k.changeTable));
        change.bind(1, *r.change);
        if (!change.step()) {
            verdict.problems.append(named +
                                    QStringLiteral(": řádek změny č. %1 chybí.").arg(*r.change));
            continue;
        }
        const QString file = change.value(1).toString();
        // The change row's time and file must equal what the entry's values recorded when it was
        // appended.
        if (change.value(0).toString() != values.value(QStringLiteral("zmena.datum")).toString() ||
            file != values.value(QStringLiteral("zmena.filename")).toString())
            verdict.problems.append(named + QStringLiteral(": řádek změny č. %1 byl změněn (datum "
                                                           "nebo soubor snímku).")
                                                .arg(*r.change));
        if (r.snapshot.isEmpty())
            continue; // gone before the journal began
        try {
            if (sha256(DurableFile::read(dataFolder + file)) != r.snapshot)
                verdict.problems.append(named +
                                        QStringLiteral(": snímek %1 byl změněn.").arg(file));
        } catch (const FileError&) {
            verdict.problems.append(named + QStringLiteral(": snímek %1 chybí.").arg(file));
        }
    }
    // What each record holds now is what its last check wrote.
    for (const auto& [key, columns] : latest) {
        const KindTable& k = kindTable(static_cast<RecordKind>(key.first));
        SqliteStatement record(connection,
                               QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(k.recordTable));
        record.bind(1, key.second);
        // A record no longer in its table is not compared.
        if (!record.step())
            continue; // deleted since
        std::map<QString, QString> stored;
        for (int c = 0; c < record.columnCount(); ++c)
            stored[record.columnName(c)] = record.value(c).toString();
        // Values are compared as text; a journaled column the table no longer has is skipped.
        for (const auto& [column, value] : columns)
            if (const auto it = stored.find(column); it != stored.end() && it->second != value)
                verdict.problems.append(QStringLiteral("Záznam %1 č. %2: uložená hodnota %3 "
                                                       "neodpovídá deníku.")
                                            .arg(k.recordTable)
                                            .arg(key.second)
                                            .arg(column));
    }
    return verdict;
}

} // namespace veritam::Journal
