#pragma once

#include <QDateTime>

namespace veritam {

class TDM1;

/// Removes what a kill while a change was being recorded left in the snapshot tree: a
/// snapshot still staged, and one that took its name just before its transaction would
/// have committed, which no change row names. A file a change row names stays, and so do
/// files modified since `before`; when the change rows cannot be read, every snapshot
/// stays. Only while no other copy of the program records. Returns how many it removed.
int removeSnapshotLeftovers(TDM1& dm, const QDateTime& before);

} // namespace veritam
