#include "analysis/ChangeRecorder.h"

#include "analysis/Fingerprint.h"
#include "analysis/HistoryLog.h"
#include "analysis/LogLines.h"
#include "platform/DataFolder.h"
#include "platform/DurableFile.h"
#include "store/DatabaseError.h"
#include "store/Journal.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace veritam {

RecordingError::RecordingError(const QString& cause, bool committed)
    : std::runtime_error(
          (committed ? QStringLiteral("Změna je zaznamenána, ale řádek do history_log.txt se "
                                      "nepodařilo zapsat: %1")
                     : QStringLiteral("Změnu se nepodařilo zaznamenat, zjistí ji příští "
                                      "kontrola: %1"))
              .arg(cause)
              .toStdString())
    , m_cause(cause)
    , m_committed(committed) {}

bool Comparison::has(Section section) const {
    return std::find(changed.begin(), changed.end(), section) != changed.end();
}

namespace ChangeRecorder {

namespace {

const QString kSnapshotHeader = QStringLiteral(
    "<!DOCTYPE html><html><head><link href=\"../../../cascade1.css\" rel=\"stylesheet\"/>"
    "<link href=\"../../../cascade2.css\" rel=\"stylesheet\"/></head><body>");

using Values = std::vector<std::pair<QString, QVariant>>;

/// The snapshot's name: the moment of the change; a name already taken (a second change in
/// the same second, the hour repeated when summer time ends) gets a number after it.
QString freeName(const QString& dataFolder, const QString& folder, const QDateTime& time) {
    const QString stem = folder + u'/' + time.toString(QStringLiteral("yyyy.MM.dd,HH.mm.ss"));
    QString name = stem + QStringLiteral(".html");
    for (int n = 2; QFileInfo::exists(dataFolder + name); ++n)
        name = stem + u'-' + QString::number(n) + QStringLiteral(".html");
    return name;
}

} // namespace

Snapshot StageSnapshot(TDM1& dm, const QString& folder, const QByteArray& content) {
    const QString dataFolder = dm.dataFolder();
    if (!DataFolder::createWithParents(dataFolder + folder))
        throw FileError(FileError::Action::Write, dataFolder + folder,
                        QStringLiteral("složku nelze vytvořit"));
    const QDateTime now = dm.now();
    const QDateTime time(now.date(),
                         QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QString relative = freeName(dataFolder, folder, time);
    return {time, relative, DurableFile::Staged(dataFolder + relative, content)};
}

namespace {

Snapshot stageSnapshot(TDM1& dm, const WatchedRecord& record, const QByteArray& content) {
    return StageSnapshot(dm, kindTable(record.kind).snapshotFolder + QString::number(record.id),
                         content);
}

/// The kind's sections that the source gives.
std::vector<Section> compared(RecordKind kind, const std::vector<Section>& given) {
    std::vector<Section> result;
    for (Section s : kindTable(kind).compared)
        if (given.empty() || std::ranges::find(given, s) != given.end())
            result.push_back(s);
    return result;
}

Values storedValues(const WatchedRecord& record, const Reading& reading) {
    Values values;
    for (Section s : compared(record.kind, reading.given))
        values.emplace_back(sectionRow(s).stored, storedValue(s, reading.sections[s]));
    values.insert(values.end(), reading.alsoStored.begin(), reading.alsoStored.end());
    return values;
}

/// The numbers of the proceedings pending on the object once `values` are stored.
QString proceedingsAfter(const WatchedRecord& record, const Values& values) {
    const QString column = sectionRow(Section::Proceedings).stored;
    for (const auto& [name, value] : values)
        if (name == column)
            return value.toString();
    return record.storedText(Section::Proceedings);
}

/// Records one change as a whole: the snapshot is written and synced; `values` and the
/// change row go in one transaction, and the snapshot takes its name just before that
/// commits; then `recorded` and the change-log line. When the database part fails, the
/// transaction is rolled back and the snapshot removed, so the stored values are as before.
void recordChange(TDM1& dm, const WatchedRecord& record, const QString& page, const Values& values,
                  Journal::Entry entry,
                  const std::function<void(const QString& snapshot)>& recorded) {
    const KindTable& k = kindTable(record.kind);
    std::optional<Snapshot> snapshot;
    try {
        const QByteArray content = MakeSnapshotText(page);
        snapshot.emplace(stageSnapshot(dm, record, content));
        SqliteTransaction transaction(dm.ADOConnection);
        dm.UpdateFields(record.id, k.recordTable, values);
        dm.InsertChange(k.changeTable, k.referenceColumn, QString::number(record.id),
                        snapshot->time, snapshot->relativePath, entry.source,
                        proceedingsAfter(record, values));
        // The change row as stored, for the journal to hold it.
        SqliteStatement row(dm.ADOConnection,
                            QStringLiteral("SELECT ID, datum, filename FROM %1 WHERE ID = "
                                           "last_insert_rowid()")
                                .arg(k.changeTable));
        if (row.step()) {
            entry.changeId = row.value(0).toLongLong();
            entry.changeTime = row.value(1).toString();
            entry.changeFile = row.value(2).toString();
        }
        entry.snapshotHash = Journal::sha256(content);
        Journal::append(dm, entry);
        // Named only now: a kill before this leaves no snapshot without its change row.
        snapshot->file.publish();
        transaction.commit();
    } catch (const std::exception& e) {
        if (snapshot)
            snapshot->file.withdraw();
        throw RecordingError(errorText(e), false);
    }
    if (recorded)
        recorded(snapshot->file.path());
    try {
        HistoryLog::AppendHistoryLog(dm.dataFolder(),
                                     LogLines::history(record.kind, QString::number(record.id),
                                                       record.name, snapshot->file.path()));
    } catch (const FileError& e) {
        throw RecordingError(e.message(), true);
    }
}

/// A reading of every section, as a page of the portal gives them.
Reading wholePage(const TParseKatastr& sections) {
    Reading reading;
    reading.sections = sections;
    return reading;
}

/// The journal's entry of a check of `record`: the stored sections among `values`.
Journal::Entry journalEntry(const WatchedRecord& record, Journal::Outcome outcome,
                            const QString& source, const Values& values) {
    Journal::Entry entry;
    entry.kind = record.kind;
    entry.recordId = record.id;
    entry.description = LogLines::named(record);
    entry.source = source;
    entry.outcome = outcome;
    for (Section s : kindTable(record.kind).compared)
        for (const auto& [column, value] : values)
            if (column == sectionRow(s).stored)
                entry.values.emplace_back(column, value.toString());
    return entry;
}

/// A check that came to its end: its time, and no failure of an earlier one.
void checkedNow(TDM1& dm, Values& values) {
    values.emplace_back(QStringLiteral("posledni_kontrola"), dm.now());
    values.emplace_back(QStringLiteral("chyba_kontroly"), QVariant());
    values.emplace_back(QStringLiteral("chyba_datum"), QVariant());
}

} // namespace

QByteArray MakeSnapshotText(const QString& page) {
    return (kSnapshotHeader + page).toUtf8();
}

QString storedValue(Section section, const QString& text) {
    return sectionRow(section).fingerprinted ? Fingerprint(text) : text;
}

Comparison Compare(const WatchedRecord& record, const Reading& reading) {
    const TParseKatastr& sections = reading.sections;
    Comparison result;
    // A record checked before: a section it never read (an item added since, or one the
    // other source does not give) has no earlier value to differ from; its first reading
    // is stored as it is, unless it is news of its own (a proceeding under way).
    const bool checkedBefore =
        std::ranges::any_of(record.stored, [](const auto& v) { return v.has_value(); });
    for (Section s : compared(record.kind, reading.given)) {
        const bool neverRead = !record.stored[WatchedRecord::index(s)];
        if (neverRead && checkedBefore && !sectionRow(s).newsWhenFirstRead)
            continue;
        const QString stored = record.storedText(s);
        if (storedValue(s, sections[s]) == stored)
            continue;
        if (const auto earlier = reading.earlierForms.find(s);
            !neverRead && earlier != reading.earlierForms.end() &&
            storedValue(s, earlier->second) == stored)
            result.restated.push_back(s);
        else
            result.changed.push_back(s);
    }
    if (result.has(Section::Proceedings)) {
        const QStringList before = listItems(record.storedText(Section::Proceedings));
        const QStringList now = listItems(sections.rizeni);
        result.proceedingsAdded = itemsWithout(now, before);
        result.proceedingsRemoved = itemsWithout(before, now);
        for (const QString& number : result.proceedingsAdded)
            if (const auto note = reading.proceedingNotes.find(number);
                note != reading.proceedingNotes.end())
                result.proceedingNotes.insert(*note);
    }
    return result;
}

Comparison CompareAndRecord(TDM1& dm, const WatchedRecord& record, const TParseKatastr& sections,
                            const QString& page,
                            const std::function<void(const Comparison&)>& recorded) {
    return CompareAndRecord(dm, record, wholePage(sections), page, recorded);
}

Comparison CompareAndRecord(TDM1& dm, const WatchedRecord& record, const Reading& reading,
                            const QString& page,
                            const std::function<void(const Comparison&)>& recorded) {
    const KindTable& k = kindTable(record.kind);
    const TParseKatastr& sections = reading.sections;
    const Comparison comparison = Compare(record, reading);
    // A flag stays until the user has seen the change; a check without change keeps it.
    Values values;
    for (Section s : comparison.changed)
        values.emplace_back(sectionRow(s).flag, true);
    if (!comparison.any()) {
        // A section never read before (NULL) is now read; one stored in an earlier form
        // takes this one.
        for (Section s : compared(record.kind, reading.given))
            if (!record.stored[WatchedRecord::index(s)] ||
                std::ranges::find(comparison.restated, s) != comparison.restated.end())
                values.emplace_back(sectionRow(s).stored, storedValue(s, sections[s]));
        values.insert(values.end(), reading.alsoStored.begin(), reading.alsoStored.end());
        checkedNow(dm, values);
        SqliteTransaction transaction(dm.ADOConnection);
        dm.UpdateFields(record.id, k.recordTable, values);
        Journal::append(dm, journalEntry(record, Journal::Outcome::Unchanged, reading.source,
                                         storedValues(record, reading)));
        transaction.commit();
        return comparison;
    }
    const Values stored = storedValues(record, reading);
    values.insert(values.end(), stored.begin(), stored.end());
    checkedNow(dm, values);
    recordChange(dm, record, page, values,
                 journalEntry(record, Journal::Outcome::Changed, reading.source, values),
                 [&](const QString& snapshot) {
                     if (!recorded)
                         return;
                     Comparison told = comparison;
                     told.snapshot = snapshot;
                     recorded(told);
                 });
    return comparison;
}

void StoreFirstValues(TDM1& dm, const WatchedRecord& record, const Reading& reading,
                      const QString& page) {
    Values values = storedValues(record, reading);
    checkedNow(dm, values);
    recordChange(dm, record, page, values,
                 journalEntry(record, Journal::Outcome::FirstValues, reading.source, values), {});
}

Comparison RecordCeased(TDM1& dm, const WatchedRecord& record, const QString& said,
                        const QString& source, const QString& successors,
                        const std::function<void(const Comparison&)>& recorded) {
    const KindTable& k = kindTable(record.kind);
    // What the record's page last showed, under the notice.
    QString last;
    try {
        const auto row = dm.OpenStatement(QStringLiteral("SELECT filename FROM %1 WHERE %2 = %3 "
                                                         "ORDER BY datum DESC, ID DESC")
                                              .arg(k.changeTable, k.referenceColumn)
                                              .arg(record.id));
        if (row->recordCount() > 0)
            last = QString::fromUtf8(
                DurableFile::read(dm.dataFolder() + row->text(QStringLiteral("filename"))));
        if (last.startsWith(kSnapshotHeader))
            last.remove(0, kSnapshotHeader.size());
    } catch (const std::exception&) {
        last.clear(); // the notice alone
    }
    const QString page =
        QStringLiteral("<p class=\"zaniklo\"><b>%1</b></p>\n").arg(said.toHtmlEscaped()) + last;
    Values values = {{QStringLiteral("zaniklo"), dm.now()},
                     {QStringLiteral("zaniklo_overeno"), dm.now()},
                     {QStringLiteral("nenalezeno"), 0},
                     {QStringLiteral("zmeny"), true}};
    if (record.kind == RecordKind::Parcel)
        values.emplace_back(QStringLiteral("nastupci"),
                            successors.isEmpty() ? QVariant() : QVariant(successors));
    checkedNow(dm, values);
    Comparison comparison;
    comparison.ceased = said;
    Journal::Entry entry = journalEntry(record, Journal::Outcome::Changed, source, {});
    entry.cause = said;
    recordChange(dm, record, page, values, entry, [&](const QString& snapshot) {
        comparison.snapshot = snapshot;
        if (recorded)
            recorded(comparison);
    });
    return comparison;
}

void RecordFailure(TDM1& dm, const WatchedRecord& record, const QString& cause) {
    SqliteTransaction transaction(dm.ADOConnection);
    dm.UpdateFields(
        record.id, kindTable(record.kind).recordTable,
        {{QStringLiteral("chyba_kontroly"), cause}, {QStringLiteral("chyba_datum"), dm.now()}});
    Journal::Entry entry = journalEntry(record, Journal::Outcome::Failed, {}, {});
    entry.cause = cause;
    Journal::append(dm, entry);
    transaction.commit();
}

void RecordRefusal(TDM1& dm, const WatchedRecord& record, const QString& cause) {
    Journal::Entry entry = journalEntry(record, Journal::Outcome::Refused, {}, {});
    entry.cause = cause;
    SqliteTransaction transaction(dm.ADOConnection);
    Journal::append(dm, entry);
    transaction.commit();
}

void StoreBaseline(TDM1& dm, const WatchedRecord& record, const TParseKatastr& sections) {
    dm.UpdateFields(record.id, kindTable(record.kind).recordTable,
                    storedValues(record, wholePage(sections)));
}

} // namespace ChangeRecorder
} // namespace veritam
