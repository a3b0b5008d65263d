#pragma once

#include "store/TitleDeedBook.h"
#include <QString>

#include <QStringList>

#include <optional>

namespace veritam {

class TDM1;
struct TitleDeed;

/// What a reading of a watched title deed found against the last one.
struct DeedComparison {
    bool first = false; ///< its first reading: stored, nothing to tell
    bool owners = false;
    QStringList appeared; ///< the keys of the objects that came onto it ("parcela 125/1")
    QStringList left;
    QString label;    ///< "LV 1001 (Nové Město)"
    QString what;     ///< what changed: "přibyla parcela 125/1"; empty without a change
    QString news;     ///< the line that tells it; empty without a change
    QString snapshot; ///< the snapshot's file, when one was recorded

    bool any() const { return owners || !appeared.isEmpty() || !left.isEmpty(); }
};

/// A record made for an object that appeared on a watched title deed.
struct DeedObjectRecord {
    std::optional<RecordKind> kind; ///< none: no record was made, `why` says why
    int id = 0;
    QString why;
};

namespace TitleDeedRecorder {

/// Compares the deed's page with its stored reading and records what it found as a whole:
/// its first reading or a change (the page's snapshot, a row in "zmeny_lv" with the news,
/// the flags and the new reading), or only the time of the check. Throws RecordingError.
DeedComparison CompareAndRecord(TDM1& dm, const WatchedDeed& deed, const TitleDeed& read,
                                const QString& page);

/// Watches the title deed of record `id` of the kind, reached through it (TitleDeedBook::
/// watch); nothing when there is no such record. Throws DatabaseError.
std::optional<TitleDeedBook::WatchResult> WatchTitleDeed(TDM1& dm, RecordKind kind, int id);

/// Watches an object of the deed by its key ("parcela 125/1"): a record filled from the
/// deed's row and territory (a building's or unit's place taken from a watched building or
/// unit on the same deed), marked for checking, without its first values yet. An object
/// already watched, a right of construction or a place unknown makes none. Throws
/// DatabaseError.
DeedObjectRecord WatchObject(TDM1& dm, const WatchedDeed& deed, const QString& key);

} // namespace TitleDeedRecorder

} // namespace veritam
