#pragma once

#include <QString>

namespace veritam {

/// News a run tells besides a record's change, once: a proceeding's step or end, what
/// appeared on a watched title deed or left it.
struct RunNewsItem {
    QString title;    ///< as a notice names it: "řízení V-1234/2026-101 (parcela 123/4 Zahrada)"
    QString what;     ///< what is new: "Rozhodnutí o povolení vkladu 10. 12. 2026"
    QString text;     ///< the line of the run log and the summary
    QString snapshot; ///< the page recorded with it; empty when none
};

} // namespace veritam
