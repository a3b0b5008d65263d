#pragma once

#include "check/RunNewsItem.h"
#include "portal/ApiClient.h"
#include "store/ProceedingBook.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace veritam {

class TDM1;

/// Follows the proceedings on watched objects through the API, each read once per run: a
/// new step, state or payment state against the last reading is news, the first reading is
/// the baseline. Once the plomba has left every object a proceeding touched, the end its
/// detail shows is told with its last steps and the proceeding is closed; without an end it
/// is followed `days` more days. A detail the API gives no more closes it without an outcome.
class ProceedingWatch {
public:
    /// Reads a proceeding's detail, by its id or else by its number; nothing when the API
    /// gives none. Throws ApiError.
    using Reader = std::function<std::optional<ApiProceeding>(const StoredProceeding&)>;

    struct Result {
        std::vector<RunNewsItem> news;
        QStringList notes; ///< lines for the log alone
        QString stopped;   ///< the API refused or the user interrupted: the rest unread
        bool interrupted = false;
    };

    ProceedingWatch(TDM1& dm, int days);

    /// The proceedings a run reads: their calls come first in the day's budget.
    static int toRead(TDM1& dm);
    /// Reads each of the proceedings still followed (ProceedingBook::followed) once and stores
    /// what it read. Throws DatabaseError.
    Result follow(const std::vector<StoredProceeding>& proceedings, const Reader& read);

    /// Whether the detail shows the proceeding ended.
    static bool showsEnd(const ApiProceeding& detail);

private:
    TDM1& m_dm;
    int m_days;
};

} // namespace veritam
