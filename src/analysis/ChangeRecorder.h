#pragma once

#include "platform/DurableFile.h"
#include "store/SectionTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace veritam {

class TDM1;
struct WatchedRecord;

/// A change was found but could not be recorded as a whole.
class RecordingError : public std::runtime_error {
public:
    /// `committed`: the change is in the database with its snapshot; only its change-log
    /// line is missing. Otherwise nothing of it stays and the next check finds it again.
    RecordingError(const QString& cause, bool committed);
    QString message() const { return QString::fromStdString(what()); }
    QString cause() const { return m_cause; }
    bool committed() const { return m_committed; }

private:
    QString m_cause;
    bool m_committed;
};

/// What one source read of an object.
struct Reading {
    TParseKatastr sections;
    /// The sections the source gives; the others keep their stored values. Empty: all.
    std::vector<Section> given;
    /// What is known of a proceeding, by its number: "přijato 1. 12. 2026, Probíhá zpracování".
    std::map<QString, QString> proceedingNotes;
    /// Sections as an earlier version read the same thing: a stored value of that form is
    /// no change, and is replaced by this reading's form without a word.
    std::map<Section, QString> earlierForms;
    /// Written with the check's values in the same statement: the time a source read the
    /// record, the object's id it found.
    std::vector<std::pair<QString, QVariant>> alsoStored;
    /// Where the reading came from, as the history names it.
    QString source = QStringLiteral("portál");
};

/// What one check found against the values stored at the last one.
struct Comparison {
    std::vector<Section> changed; ///< the sections that differ, in the kind's order
    QStringList proceedingsAdded;
    QStringList proceedingsRemoved;
    std::map<QString, QString> proceedingNotes; ///< of those added, where the source said
    /// Sections stored in an earlier version's form of the same reading: stored anew, no
    /// change.
    std::vector<Section> restated;
    QString snapshot; ///< the recorded change's snapshot file, as told to `recorded`
    /// The object exists no more: "Parcela 777 už v katastru není", with its possible
    /// successors; empty otherwise.
    QString ceased;

    bool any() const { return !changed.empty() || !ceased.isEmpty(); }
    bool has(Section section) const;
};

/// Compares an object's freshly read sections with those stored at its last check and
/// records a change: snapshot, stored values, flags, change row, change-log line.
namespace ChangeRecorder {

/// A change's snapshot, written under a hidden name until its change commits.
struct Snapshot {
    QDateTime time;       ///< the moment of the change, to the second
    QString relativePath; ///< under the data folder, as the change row names it
    DurableFile::Staged file;
};

/// Stages a change's snapshot in `folder` (under the data folder), named by the moment of
/// the change. Throws FileError.
Snapshot StageSnapshot(TDM1& dm, const QString& folder, const QByteArray& content);

/// The snapshot file's content: the header referring to the two style sheets in the data
/// folder, then the page, in UTF-8 with every character of the page kept.
QByteArray MakeSnapshotText(const QString& page);

/// The record's object exists no more: recorded once as a change of its own (`said` tells
/// it) with a snapshot of the page last recorded under the notice, and the record marked as
/// ceased; `successors`: what the record keeps of its possible successors. Throws
/// RecordingError.
Comparison RecordCeased(TDM1& dm, const WatchedRecord& record, const QString& said,
                        const QString& source, const QString& successors,
                        const std::function<void(const Comparison&)>& recorded);

/// What a section stores of its text: the fingerprint or the text itself.
QString storedValue(Section section, const QString& text);

/// The kind's sections of `reading` (as the source read them) against the record's stored
/// values. A section never stored (NULL) reads as the empty text in a record never checked;
/// in a record checked before it is no change unless it is news when first read.
Comparison Compare(const WatchedRecord& record, const Reading& reading);

/// The check of one object. `record` is as read before the check; `sections` were just cut
/// out of `page`, whose markup becomes the snapshot when something changed. No difference:
/// the flags are cleared and the time stamped. A difference: the snapshot, the new stored
/// values with each flag by its section, the change row, then `recorded`, then the
/// change-log line. Throws RecordingError when a change was found but not recorded, and the
/// database's error when the check could not be written.
Comparison CompareAndRecord(TDM1& dm, const WatchedRecord& record, const Reading& reading,
                            const QString& page,
                            const std::function<void(const Comparison&)>& recorded = {});
Comparison CompareAndRecord(TDM1& dm, const WatchedRecord& record, const TParseKatastr& sections,
                            const QString& page,
                            const std::function<void(const Comparison&)>& recorded = {});

/// The first values of a new record: snapshot, stored values, change row, change-log line;
/// no comparison and no flags. Throws RecordingError.
void StoreFirstValues(TDM1& dm, const WatchedRecord& record, const Reading& reading,
                      const QString& page);

/// The record's check failed (not found, the portal's or the API's word on it): the cause and
/// the time stay on the record until a check of it succeeds; its last check's time stays.
/// Throws the database's error.
void RecordFailure(TDM1& dm, const WatchedRecord& record, const QString& cause);
/// The source refused at the record: no failure of the record's own, but a check that did
/// not take place, in the journal. Throws the database's error.
void RecordRefusal(TDM1& dm, const WatchedRecord& record, const QString& cause);

/// Writes the kind's stored values from `sections` (as read off the page), for a fixture
/// or a migration; nothing else.
void StoreBaseline(TDM1& dm, const WatchedRecord& record, const TParseKatastr& sections);

} // namespace ChangeRecorder
} // namespace veritam
