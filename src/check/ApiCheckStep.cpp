/*
 * Checks one watched record against the cadastre's API and turns the answer into a change check.
 * check finds the object, builds a Reading from its area, share, protection, proceedings and title
 * deed, and hands it to ChangeRecorder, either as first values or as a comparison to record. given
 * limits the compared sections to those the API can supply, and notesOnNew adds details of newly
 * appeared proceedings. API errors become refused, interrupted or failed outcomes.
 */
#include "check/ApiCheckStep.h"

#include "check/ApiPage.h"
#include "portal/ApiClient.h"
#include "store/RecordKind.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

#include <QLocale>

#include <algorithm>

namespace veritam {

ApiCheckStep::ApiCheckStep(TDM1& dm, ApiClient& api)
    : m_dm(dm)
    , m_api(api) {}

// Keeps the kind table's compared sections in their own order, dropping any section not among the
// five below.
std::vector<Section> ApiCheckStep::given(RecordKind kind) {
    static const Section fromApi[] = {Section::Area, Section::Share, Section::Protection,
                                      Section::Proceedings, Section::TitleDeed};
    std::vector<Section> result;
    for (Section s : kindTable(kind).compared)
        if (std::ranges::find(fromApi, s) != std::end(fromApi))
            result.push_back(s);
    return result;
}

std::map<QString, QString> ApiCheckStep::notesOnNew(const WatchedRecord& record,
                                                    const Reading& reading,
                                                    const ApiObject& object) {
    std::map<QString, QString> notes;
    // For each proceeding number the comparison finds added and the object lists, one more API
    // call fetches its details; numbers missing from the object's references get no note.
    for (const QString& number : ChangeRecorder::Compare(record, reading).proceedingsAdded) {
        const auto ref = std::ranges::find(object.proceedings, number, &ApiProceedingRef::number);
        if (ref == object.proceedings.end())
            continue;
        try {
            const ApiProceeding p = m_api.proceeding(ref->id);
            QStringList said;
            if (p.received.isValid())
                said.append(QStringLiteral("přijato ") +
                            p.received.toString(QStringLiteral("d. M. yyyy")));
            if (!p.state.isEmpty())
                said.append(p.state);
            // The note is the received date, written as day, month and year, followed by the
            // state, joined by a comma; a proceeding with neither gets no entry.
            if (!said.isEmpty())
                notes[number] = said.join(QStringLiteral(", "));
        } catch (const ApiError& e) {
            // The number is news enough; a refusal of the API is not.
            if (e.cause() == ApiError::Cause::Limit || e.cause() == ApiError::Cause::KeyRefused ||
                e.cause() == ApiError::Cause::Interrupted)
                throw;
        }
    }
    return notes;
}

CheckOutcome ApiCheckStep::check(const WatchedRecord& record, CheckStep::Mode mode,
                                 const std::function<void(const Comparison&)>& recorded) {
    const KindTable& k = kindTable(record.kind);
    try {
        std::optional<ApiObject> object;
        // Reads by the stored id first; with no id, or when that read returns nothing, searches by
        // the record's own data.
        if (record.isknId)
            object = m_api.read(record.kind, *record.isknId);
        if (!object)
            object = m_api.find(record); // the first time, or the id is gone: once more
        if (!object)
            return CheckOutcome::failed(
                record.isknId ? QStringLiteral("Objekt už v katastru není pod tímto označením.")
                              : QStringLiteral("API katastru objekt s údaji záznamu nenašlo; "
                                               "zkontrolujte čísla a kódy záznamu."),
                true);
        // Storing the id that was found lets the next check read the object directly instead of
        // searching.
        if (record.isknId != object->id)
            m_dm.UpdateFields(record.id, k.recordTable, {{QStringLiteral("iskn_id"), object->id}});

        Reading reading;
        reading.given = given(record.kind);
        reading.sections.vymera = object->area;
        reading.sections.podil = object->share;
        reading.sections.ochrana = object->protection.join(u'\n');
        reading.sections.rizeni = object->proceedingsText();
        reading.sections.lv = object->lv;
        CheckOutcome outcome;
        // First values store the baseline, and every given section is reported as changed, without
        // proceeding notes.
        if (mode == CheckStep::Mode::FirstValues) {
            ChangeRecorder::StoreFirstValues(m_dm, record, reading,
                                             ApiPage(record.kind, *object, reading.given, {}));
            outcome.result = CheckOutcome::Result::Changed;
            outcome.comparison.changed = reading.given;
            return outcome;
        }
        reading.proceedingNotes = notesOnNew(record, reading, *object);
        outcome.comparison = ChangeRecorder::CompareAndRecord(
            m_dm, record, reading,
            ApiPage(record.kind, *object, reading.given, reading.proceedingNotes), recorded);
        // Changed when the comparison holds any difference, otherwise unchanged.
        outcome.result = outcome.comparison.any() ? CheckOutcome::Result::Changed
                                                  : CheckOutcome::Result::Unchanged;
        return outcome;
    } catch (const ApiError& e) {
        // Key refusal and limit give a refused outcome and interruption an interrupted one; a bad
        // request fails with the same true flag as a record that was not found; an unreachable API
        // is flagged as such; a bad answer or a server error falls through to a plain failure.
        switch (e.cause()) {
        case ApiError::Cause::KeyRefused:
        case ApiError::Cause::Limit:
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
}

} // namespace veritam
