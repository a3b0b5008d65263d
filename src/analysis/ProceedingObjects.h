#pragma once

#include <QStringList>

namespace veritam {

class TDM1;

/// The watched records a proceeding touches, as a notice names them ("parcela 123/4
/// Zahrada"); `markGone`: those whose page no longer shows it say so. Throws DatabaseError.
QStringList proceedingObjectNames(TDM1& dm, int proceedingId, bool markGone = false);

} // namespace veritam
