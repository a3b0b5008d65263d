/*
 * Reads one record through the API client and turns the answer into a SourceReading: the object by
 * its remembered id, else by search, its sections, notes on newly appeared proceedings and a
 * snapshot page. `prepare` runs first; it refuses without a key and reads the account. outcomeOf
 * maps each ApiError to a refusal, an interruption or a failure of this record alone. Proceeding
 * details are cached by id in m_details for the source's lifetime. `successors` searches by stem
 * number and around the stored definition point.
 */
#include "check/ApiSource.h"

#include "analysis/SectionExtractor.h"
#include "check/ApiPage.h"
#include "store/RecordKind.h"
#include "store/WatchedRecord.h"

#include <algorithm>

namespace veritam {

namespace {

// Key refused, limit and redirect become Refused, which makes CheckStep end this source's part.
// BadRequest fails with notShown, and Unreachable fails flagged unreachable. BadAnswer and Server
// fall through to a plain failure that affects this record only.
CheckOutcome outcomeOf(const ApiError& e) {
    switch (e.cause()) {
    case ApiError::Cause::KeyRefused:
    case ApiError::Cause::Limit:
    case ApiError::Cause::Redirected:
        return CheckOutcome::refused(e.message());
    case ApiError::Cause::Interrupted:
        return CheckOutcome::interrupted(e.message());
    case ApiError::Cause::BadRequest:
        return CheckOutcome::failed(e.message(), true);
    case ApiError::Cause::Unreachable: {
        CheckOutcome o = CheckOutcome::failed(e.message());
        o.unreachable = true;
        return o;
    }
    case ApiError::Cause::BadAnswer:
    case ApiError::Cause::Server:
        break;
    }
    return CheckOutcome::failed(e.message());
}

} // namespace

ApiSource::ApiSource(ApiSettings settings)
    : m_api(std::move(settings)) {}

std::optional<CheckOutcome> ApiSource::prepare() {
    // An empty key refuses before any call, with the settings' own text for the user.
    if (m_api.settings().key.isEmpty())
        return CheckOutcome::refused(m_api.settings().noKeyText());
    try {
        m_account = m_api.account();
    } catch (const ApiError& e) {
        return outcomeOf(e);
    }
    return std::nullopt;
}

// An empty optional is cached too, so a detail the API no longer gives is not requested again. The
// right side of the assignment is evaluated first, so a throwing call leaves no entry.
std::optional<ApiProceeding> ApiSource::detail(qint64 id) {
    if (const auto known = m_details.find(id); known != m_details.end())
        return known->second;
    return m_details[id] = m_api.proceeding(id);
}

std::map<QString, QString> ApiSource::notesOnNew(const WatchedRecord& record,
                                                 const Reading& reading, const ApiObject& object) {
    std::map<QString, QString> notes;
    // Only numbers that Compare reports as added against the stored values get a note. For
    // example, stored A and read A, B gives a note only for B.
    for (const QString& number : ChangeRecorder::Compare(record, reading).proceedingsAdded) {
        // A number not among the object's references has no id to ask for and is skipped.
        const auto ref = std::ranges::find(object.proceedings, number, &ApiProceedingRef::number);
        if (ref == object.proceedings.end())
            continue;
        // A failed detail call leaves the number without a note. A refusal or interruption
        // propagates out of `read`, which turns it into the source's outcome.
        try {
            const std::optional<ApiProceeding> detail = this->detail(ref->id);
            if (!detail)
                continue;
            const ApiProceeding& p = *detail;
            QStringList said;
            if (p.received.isValid())
                said.append(QStringLiteral("přijato ") +
                            p.received.toString(QStringLiteral("d. M. yyyy")));
            if (!p.state.isEmpty())
                said.append(p.state);
            // The note joins the parts that exist, e.g. "přijato <received>, <state>"; with
            // neither part the number stays unnoted.
            if (!said.isEmpty())
                notes[number] = said.join(QStringLiteral(", "));
        } catch (const ApiError& e) {
            // The number is news enough; a refusal of the API is not.
            if (outcomeOf(e).result != CheckOutcome::Result::Failed)
                throw;
        }
    }
    return notes;
}

std::vector<SuccessorParcel> ApiSource::successors(const WatchedRecord& record) {
    // Only parcels have successors; other kinds make no call.
    if (record.kind != RecordKind::Parcel)
        return {};
    // A square of 70 m a side: 4,900 m², within the API's 5,000.
    constexpr double kSide = 70;
    std::vector<SuccessorParcel> found;
    // Deduplicates by parcel id, so a parcel found by both searches appears once with both flags
    // set.
    const auto add = [&found](const ApiParcel& p, bool stem) {
        auto known =
            std::ranges::find(found, p.id, [](const SuccessorParcel& s) { return s.parcel.id; });
        if (known == found.end())
            known = found.insert(found.end(), {p, false, false});
        (stem ? known->sameStem : known->samePlace) = true;
    };
    for (const ApiParcel& p : m_api.parcelsOfStem(record))
        add(p, true);
    // The point is stored as "x y", as `read` writes it with two decimals. If either part does not
    // parse, for instance an empty point, the search around it is skipped.
    const QStringList xy = record.point.split(u' ', Qt::SkipEmptyParts);
    bool x = false;
    bool y = false;
    const ApiPoint point{xy.value(0).toDouble(&x), xy.value(1).toDouble(&y)};
    if (x && y)
        for (const ApiParcel& p : m_api.parcelsAround(point, kSide))
            add(p, false);
    return found;
}

std::variant<SourceReading, CheckOutcome> ApiSource::read(const WatchedRecord& record) {
    try {
        std::optional<ApiObject> object;
        if (record.isknId)
            object = m_api.read(record.kind, *record.isknId);
        if (!object)
            object = m_api.find(record); // the first time, or the id is gone: once more
        // `gone` is set only when a remembered id stopped answering and the search failed too;
        // `ceasing` uses it to record the object as ceased at once.
        if (!object) {
            CheckOutcome o = CheckOutcome::failed(
                record.isknId ? QStringLiteral("Objekt už v katastru není pod tímto označením.")
                              : QStringLiteral("API katastru objekt s údaji záznamu nenašlo; "
                                               "zkontrolujte čísla a kódy záznamu."),
                true);
            o.gone = record.isknId.has_value();
            return o;
        }
        SourceReading read;
        Reading& reading = read.reading;
        // `given` comes from the kind's table for the API source; the portal-only sections stay
        // empty in this reading.
        reading.given = kindTable(record.kind).givenBy(SourceKind::Api);
        reading.source = QStringLiteral("API");
        reading.sections.vymera = object->area;
        reading.sections.podil = object->share;
        reading.sections.ochrana = object->protection.join(u'\n');
        reading.sections.rizeni = object->proceedingsText();
        reading.sections.lv = object->lv;
        reading.earlierForms[Section::Protection] = earlierNamesForm(reading.sections.ochrana);
        read.objectId = object->id;
        // Where a parcel lay, should it cease: its successors are looked for there.
        if (object->point && record.kind == RecordKind::Parcel)
            reading.alsoStored.emplace_back(QStringLiteral("definicni_bod"),
                                            QStringLiteral("%1 %2")
                                                .arg(object->point->x, 0, 'f', 2)
                                                .arg(object->point->y, 0, 'f', 2));
        // The id for each number lets the proceeding book link the number to its API id.
        for (const ApiProceedingRef& p : object->proceedings)
            read.proceedingIds[p.number] = p.id;
        // The reading must be filled first, because the added proceedings come from comparing it
        // with the stored values. The notes are then placed on the page.
        reading.proceedingNotes = notesOnNew(record, reading, *object);
        read.page = ApiPage(record.kind, *object, reading.given, reading.proceedingNotes);
        return read;
    } catch (const ApiError& e) {
        return outcomeOf(e);
    }
}

} // namespace veritam
