#pragma once

#include <QStringList>

#include <vector>

namespace veritam {

class TDM1;

/// What became of the possible successors a ceased parcel keeps.
struct SuccessorsWatched {
    bool known = false;    ///< the record keeps successors
    std::vector<int> made; ///< the IDs of the parcels made, their first values still unread
    QStringList already;   ///< those watched already, as the lists write them
};

/// Makes a record of each possible successor a ceased parcel keeps ("nastupci") that is not
/// watched yet: marked for checking, named after the ceased one. Throws DatabaseError.
SuccessorsWatched WatchSuccessors(TDM1& dm, int parcelId);

} // namespace veritam
