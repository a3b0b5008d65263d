/*
 * Names the objects a proceeding touches: each object's watched record is loaded by its kind and
 * id and named as log lines name it.
 */
#include "analysis/ProceedingObjects.h"

#include "analysis/LogLines.h"
#include "store/ProceedingBook.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

namespace veritam {

QStringList proceedingObjectNames(TDM1& dm, int proceedingId, bool markGone) {
    QStringList names;
    // An object whose record does not load is skipped.
    for (const ProceedingObject& o : ProceedingBook::objectsOf(dm.ADOConnection, proceedingId))
        if (const std::optional<WatchedRecord> r = WatchedRecord::load(dm, o.kind, o.recordId))
            names.append(LogLines::named(*r) +
                         (markGone && !o.plomba ? QStringLiteral(" (plomba zmizela)") : QString()));
    return names;
}

} // namespace veritam
