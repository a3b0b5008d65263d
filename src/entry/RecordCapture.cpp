/*
 * Checks a parsed portal page against a record kind and writes the page's identity fields into
 * that kind's record query. CaptureRefusal gives the reason a page cannot be captured, and is
 * empty when it can be. CaptureFromPage reads the page's fields, converts each through
 * RecordValues and sets it on the query's current row, calling `written` for each column set.
 */
#include "entry/RecordCapture.h"

#include "analysis/PageIdentity.h"
#include "analysis/PageRecognition.h"
#include "store/DatabaseError.h"
#include "store/Dataset.h"
#include "store/RecordKind.h"
#include "store/RecordValues.h"
#include "store/TDM1.h"

#include <QStringList>

#include <algorithm>

namespace veritam {

QString CaptureRefusal(RecordKind kind, const ParsedPage& page) {
    const KindTable& t = kindTable(kind);
    // A page that shows another kind of object is reported first, naming the menu item for that
    // kind.
    if (const std::optional<RecordKind> shown = objectKind(page); shown && *shown != kind)
        return QStringLiteral("Stránka ukazuje %1, ne %2. Zvolte Uložit → %3.")
            .arg(kindTable(*shown).pageObject, t.pageObject, kindTable(*shown).captureItem);
    if (!showsObject(page))
        return QStringLiteral("Stránka neukazuje žádnou nemovitost. Otevřete na portálu stránku "
                              "s informacemi o objektu a zvolte Uložit → %1 znovu.")
            .arg(t.captureItem);
    return {};
}

QString CaptureFromPage(TDM1& dm, RecordKind kind, const ParsedPage& page,
                        const std::function<void(const QString& column)>& written) {
    const KindTable& t = kindTable(kind);
    Dataset& q = dm.recordQuery(kind);
    const PageIdentity::Fields fields = PageIdentity::read(kind, page);
    QStringList notes;
    for (const auto& [column, value] : fields) {
        const auto place = std::ranges::find(t.places, column, &PlaceColumn::column);
        // A place the lists cannot show is said once: the places after it depend on it.
        if (place != t.places.end() && !dm.Rules.putOnPlace(*place, value) && notes.isEmpty())
            notes.append((value.isEmpty() ? QStringLiteral("Stránka neuvádí %1.").arg(place->noun)
                                          : place->unknownText(value, fields)) +
                         QStringLiteral(" Vyberte %1 v seznamu.").arg(place->noun));
        const RecordValues::Reading reading = RecordValues::read(kind, column, value, q);
        // A refused value throws, leaving the columns before it written and the ones after it
        // unset.
        if (!reading.refused.isEmpty())
            throw DatabaseError(reading.refused);
        q.setValue(column, reading.value);
        written(column);
    }
    if (!t.captureNote.isEmpty())
        notes.append(t.captureNote);
    // Notes are joined with single spaces; the result is empty when there are none.
    return notes.join(u' ');
}

} // namespace veritam
