/*
 * Checks one record through up to two sources, API then portal, and turns what they read into a
 * single recorded result. Each source sits in a Part, is prepared on first use through `ready`,
 * and is ended for the operation when it refuses; onPartEnded is told once per source. `check`
 * prefers the portal's reading and carries the API's proceeding notes and ids into it. Without any
 * reading it tries ceasing, then a failure, then an ended operation, then deferral. After
 * recording, proceedings and any title deed are noted; their errors go only to the log.
 */
#include "check/CheckStep.h"

#include "analysis/LogLines.h"
#include "analysis/TitleDeedRecorder.h"
#include "check/ApiSource.h"
#include "check/PortalSource.h"
#include "store/DatabaseError.h"
#include "store/ProceedingBook.h"
#include "store/SectionTable.h"
#include "store/TDM1.h"
#include "store/WatchedParcels.h"
#include "store/WatchedRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace veritam {

CheckStep::CheckStep(TDM1& dm, SourcePlan plan, std::unique_ptr<WatchSource> api,
                     std::unique_ptr<WatchSource> portal)
    : m_dm(dm)
    , m_plan(std::move(plan)) {
    m_api.source = std::move(api);
    m_portal.source = std::move(portal);
}

CheckStep::~CheckStep() = default;

std::optional<CheckOutcome> CheckStep::begin() {
    // A missing key refuses the whole operation before either source is asked.
    if (const QString missing = m_plan.missingKey(); !missing.isEmpty())
        return CheckOutcome::refused(missing);
    // The API is readied first. If it refuses here, its part ends, m_api.open() turns false, and
    // the portal is readied in the same call.
    for (Part* p : {&m_api, &m_portal}) {
        // Through both sources the portal logs in when a record first needs it.
        if (!p->open() || (p == &m_portal && m_api.open()))
            continue;
        // A refusal ends only that source's part. The operation ends on interruption or when no
        // source remains. A failed prepare is returned but leaves the source unprepared, to be
        // tried again.
        if (std::optional<CheckOutcome> end = ready(*p)) {
            if (end->result == CheckOutcome::Result::Interrupted || allEnded())
                return end;
        }
    }
    return std::nullopt;
}

void CheckStep::endPart(SourceKind source, const CheckOutcome& why) {
    Part& p = part(source);
    // An absent source or an already ended one is left as it is, so the first cause stands and the
    // callback fires at most once.
    if (!p.source || p.ended)
        return;
    p.ended = why;
    if (onPartEnded)
        onPartEnded(source, why);
}

const std::optional<CheckOutcome>& CheckStep::partEnded(SourceKind source) const {
    return part(source).ended;
}

bool CheckStep::allEnded() const {
    return !m_api.open() && !m_portal.open();
}

void CheckStep::interrupt() {
    for (Part* p : {&m_api, &m_portal})
        if (p->source)
            p->source->interrupt();
}

std::optional<CheckOutcome> CheckStep::ready(Part& p) {
    // `prepared` is set only on success, so a failed prepare is retried at the next record's read.
    if (p.prepared)
        return std::nullopt;
    std::optional<CheckOutcome> end = p.source->prepare();
    if (!end) {
        p.prepared = true;
        return std::nullopt;
    }
    if (end->result == CheckOutcome::Result::Refused)
        endPart(p.source->kind(), *end);
    return end;
}

std::variant<SourceReading, CheckOutcome> CheckStep::readFrom(Part& p,
                                                              const WatchedRecord& record) {
    if (std::optional<CheckOutcome> end = ready(p))
        return *end;
    std::variant<SourceReading, CheckOutcome> read = p.source->read(record);
    // Only a refusal ends the part; an ordinary failure concerns this record alone.
    if (const auto* o = std::get_if<CheckOutcome>(&read);
        o && o->result == CheckOutcome::Result::Refused)
        endPart(p.source->kind(), *o);
    return read;
}

CheckOutcome CheckStep::check(const WatchedRecord& record, Mode mode,
                              const std::function<void(const Comparison&)>& recorded,
                              bool apiAllowed) {
    using Result = CheckOutcome::Result;
    using Verdict = SourcePlan::ApiVerdict;
    std::optional<SourceReading> fromApi;
    std::optional<CheckOutcome> apiFailure;
    Verdict verdict = Verdict::CouldNotRead;
    // With `apiAllowed` false or the API ended, the verdict stays CouldNotRead and the plan
    // decides the portal from that.
    if (m_api.open() && apiAllowed) {
        std::variant<SourceReading, CheckOutcome> read = readFrom(m_api, record);
        if (auto* reading = std::get_if<SourceReading>(&read)) {
            note(QStringLiteral("Načteno z API katastru."));
            // The verdict records whether the API's values differ from the stored ones; portalDue
            // uses it to decide whether the portal must also look.
            verdict = ChangeRecorder::Compare(record, reading->reading).any() ? Verdict::Differs
                                                                              : Verdict::Same;
            fromApi = std::move(*reading);
        } else {
            apiFailure = std::get<CheckOutcome>(read);
            if (apiFailure->result == Result::Interrupted)
                return *apiFailure;
            // The API's failure is logged only when the portal may still read the record;
            // otherwise it is returned as the outcome further down.
            if (m_portal.open())
                note(QStringLiteral("API katastru: ") + apiFailure->cause);
        }
    }

    // The id the API has just named opens the object's page on the portal directly.
    WatchedRecord known = record;
    if (fromApi && fromApi->objectId)
        known.isknId = fromApi->objectId;
    std::optional<SourceReading> fromPortal;
    std::optional<CheckOutcome> portalFailure;
    bool portalAsked = false;
    // Any outcome except interruption falls through, so the portal can still read the record after
    // an API failure.
    if (m_portal.open() && m_plan.portalDue(record, verdict, m_dm.now())) {
        if (fromApi || apiFailure)
            note(QStringLiteral("Ověřuji na portálu."));
        portalAsked = true;
        std::variant<SourceReading, CheckOutcome> read = readFrom(m_portal, known);
        if (auto* reading = std::get_if<SourceReading>(&read)) {
            // A first lookup needs the owners, which only the portal gives. A page without them
            // counts as a failure, and the API's reading, if any, is stored instead.
            if (mode == Mode::FirstValues && reading->reading.sections.vlastnici.isEmpty())
                portalFailure = CheckOutcome::failed(
                    QStringLiteral("Stránka objektu neukazuje vlastníky."), true);
            else
                fromPortal = std::move(*reading);
        } else {
            portalFailure = std::get<CheckOutcome>(read);
            if (portalFailure->result == Result::Interrupted)
                return *portalFailure;
        }
    }

    CheckOutcome outcome;
    outcome.portalAsked = portalAsked;
    // Set before choosing the reading, so every return below carries whether the portal was asked
    // and unreachable.
    outcome.portalUnreachable = portalFailure && portalFailure->unreachable;
    // The portal's reading stands where it came; what only the API knows goes with it.
    std::optional<SourceReading> standing = std::move(fromPortal);
    // Only notes and ids are taken from the API; its sections and page give way to the portal's.
    if (standing && fromApi) {
        standing->reading.proceedingNotes = fromApi->reading.proceedingNotes;
        standing->proceedingIds = fromApi->proceedingIds;
    } else if (!standing) {
        standing = std::move(fromApi);
        if (standing && portalFailure && portalFailure->result == Result::Failed)
            note(QStringLiteral("Portál: ") + portalFailure->cause);
    }
    // Differs only when the API named a new or first id, which is then stored with the record.
    if (standing && known.isknId != record.isknId)
        standing->reading.alsoStored.emplace_back(QStringLiteral("iskn_id"), *known.isknId);
    // Resetting these in the same write clears the missing count and the ceased marks of an object
    // that was read again.
    if (standing && (record.notFound > 0 || record.ceased)) {
        // Found again: neither missing nor ceased any more.
        if (record.ceased)
            note(QStringLiteral("Objekt je v katastru znovu."));
        standing->reading.alsoStored.emplace_back(QStringLiteral("nenalezeno"), 0);
        standing->reading.alsoStored.emplace_back(QStringLiteral("zaniklo"), QVariant());
        standing->reading.alsoStored.emplace_back(QStringLiteral("zaniklo_overeno"), QVariant());
    }
    if (!standing) {
        // Order of precedence: ceasing first, then a record failure (portal before API), then an
        // ended operation, then deferral.
        if (std::optional<CheckOutcome> c =
                ceasing(record, apiFailure, portalFailure, mode, recorded)) {
            c->portalAsked = outcome.portalAsked;
            return *c;
        }
        // Nobody read the record: the portal's word where it was asked, else the API's.
        for (const std::optional<CheckOutcome>& failure : {portalFailure, apiFailure})
            if (failure && failure->result == Result::Failed) {
                CheckOutcome o = *failure;
                o.portalAsked = outcome.portalAsked;
                o.portalUnreachable = outcome.portalUnreachable;
                return o;
            }
        if (allEnded()) {
            // When every source has ended, the most specific cause is returned, this record's own
            // failures before a part's end. The plan's missing key is the last resort.
            CheckOutcome o = portalFailure    ? *portalFailure
                             : apiFailure     ? *apiFailure
                             : m_portal.ended ? *m_portal.ended
                             : m_api.ended    ? *m_api.ended
                                              : CheckOutcome::refused(m_plan.missingKey());
            o.portalAsked = outcome.portalAsked;
            return o;
        }
        // Deferred: a source is still open but none read the record, e.g. the API was not allowed
        // today and the portal was not due.
        outcome.result = Result::Deferred;
        return outcome;
    }

    if (mode == Mode::FirstValues) {
        ChangeRecorder::StoreFirstValues(m_dm, record, standing->reading, standing->page);
        outcome.result = Result::Changed;
        // Every section the reading gives is stored; an empty `given` is all of them.
        const std::vector<Section>& given = standing->reading.given;
        // For example, an API reading gives only its own sections, while a portal reading with an
        // empty `given` reports every compared section of the kind.
        outcome.comparison.changed = given.empty() ? kindTable(record.kind).compared : given;
    } else {
        outcome.comparison = ChangeRecorder::CompareAndRecord(m_dm, record, standing->reading,
                                                              standing->page, recorded);
        outcome.result = outcome.comparison.any() ? Result::Changed : Result::Unchanged;
    }
    // Runs only after a reading was recorded; a ceased or failed record notes neither proceedings
    // nor title deed.
    noteProceedings(record, *standing);
    noteTitleDeed(record, *standing);
    return outcome;
}

std::optional<CheckOutcome>
CheckStep::ceasing(const WatchedRecord& record, const std::optional<CheckOutcome>& apiFailure,
                   const std::optional<CheckOutcome>& portalFailure, Mode mode,
                   const std::function<void(const Comparison&)>& recorded) {
    using Result = CheckOutcome::Result;
    // The API: its id answers 404 and no search finds it. The portal: its search says
    // nothing is found, twice in a row, for an object it showed before.
    const bool gone = apiFailure && apiFailure->gone;
    const bool notFound = portalFailure && portalFailure->result == Result::Failed &&
                          !portalFailure->portalMessage.isEmpty();
    const bool hadValues =
        std::ranges::any_of(record.stored, [](const auto& v) { return v.has_value(); });
    // Ceasing is judged only in Compare mode and only for a record that had stored values, so a
    // new record that is not found simply fails.
    if (mode != Mode::Compare || (!gone && !notFound) || !hadValues)
        return std::nullopt;
    const QString table = kindTable(record.kind).recordTable;
    CheckOutcome outcome;
    outcome.result = Result::Unchanged; // no failure: known to have ceased
    // An object already recorded as ceased only gets its verification stamp updated; it is not
    // recorded again.
    if (record.ceased) {
        m_dm.UpdateFields(record.id, table, {{QStringLiteral("zaniklo_overeno"), m_dm.now()}});
        note(QStringLiteral("Objekt v katastru stále není; znovu se zkusí za týden."));
        return outcome;
    }
    // A portal-only not-found counts first. With notFound 0 it becomes 1 and the check fails; with
    // notFound 1, 1 + 1 < 2 is false and the object is recorded as ceased. An API `gone` records
    // at once.
    if (!gone && record.notFound + 1 < 2) {
        m_dm.UpdateFields(record.id, table, {{QStringLiteral("nenalezeno"), record.notFound + 1}});
        return std::nullopt; // a failure this time
    }
    std::vector<SuccessorParcel> successors;
    // Successors need the open API. Its error is only logged, and ceasing is still recorded
    // without them.
    if (record.kind == RecordKind::Parcel && m_api.open())
        try {
            successors = m_api.source->successors(record);
        } catch (const ApiError& e) {
            note(QStringLiteral("Možné nástupce se nepodařilo zjistit: ") + e.message());
        }
    // Not the parcel itself, nor one watched already.
    std::erase_if(successors, [&](const SuccessorParcel& s) {
        return WatchedParcels::find(m_dm.ADOConnection, s.parcel).has_value();
    });
    QStringList names;
    // Each successor is kept as a small JSON object; none at all stores an empty string.
    QJsonArray kept;
    bool stem = false;
    bool place = false;
    for (const SuccessorParcel& s : successors) {
        names.append(s.parcel.text());
        stem = stem || s.sameStem;
        place = place || s.samePlace;
        kept.append(
            QJsonObject{{QStringLiteral("uzemi"), s.parcel.territory},
                        {QStringLiteral("typ"), s.parcel.type},
                        {QStringLiteral("druh"), s.parcel.numbering},
                        {QStringLiteral("kmen"), s.parcel.stem},
                        {QStringLiteral("poddeleni"),
                         s.parcel.subdivision ? QJsonValue(*s.parcel.subdivision) : QJsonValue()}});
    }
    QStringList why;
    if (stem)
        why.append(QStringLiteral("stejné kmenové číslo"));
    if (place)
        why.append(QStringLiteral("v místě původní parcely"));
    // For example "A, B (stejné kmenové číslo, v místě původní parcely)", with the reasons taken
    // from the flags of any successor.
    const QString list = names.isEmpty()
                             ? QString()
                             : names.join(QStringLiteral(", ")) +
                                   QStringLiteral(" (%1)").arg(why.join(QStringLiteral(", ")));
    // `!gone` tells the log line that the portal, not the API, found the object missing; the
    // source is named accordingly.
    outcome.comparison = ChangeRecorder::RecordCeased(
        m_dm, record, LogLines::ceased(record, !gone, list),
        gone ? QStringLiteral("API") : QStringLiteral("portál"),
        kept.isEmpty() ? QString()
                       : QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)),
        recorded);
    outcome.result = Result::Changed;
    return outcome;
}

void CheckStep::noteProceedings(const WatchedRecord& record, const SourceReading& read) {
    const std::vector<Section>& given = read.reading.given;
    // An empty `given` means every section, so such a reading always notes its proceedings.
    if (!given.empty() && std::ranges::find(given, Section::Proceedings) == given.end())
        return;
    try {
        ProceedingBook::sighted(m_dm.ADOConnection, record.kind, record.id,
                                listItems(read.reading.sections.rizeni), read.proceedingIds,
                                m_dm.now());
    } catch (const DatabaseError& e) {
        // The check itself is recorded; the next one notes its proceedings again.
        note(QStringLiteral("Řízení na objektu se nepodařilo zapsat: ") + e.message());
    }
}

void CheckStep::noteTitleDeed(const WatchedRecord& record, const SourceReading& read) {
    try {
        // When the record has left a watched deed, the deed is linked to another watched record on
        // it if one exists. The news is told either way, with an empty way in when none is found.
        if (read.deedLeft) {
            const WatchedDeed& deed = *read.deedLeft;
            QString through;
            if (const auto other = TitleDeedBook::anotherWayIn(m_dm, deed))
                if (const auto r = WatchedRecord::load(m_dm, other->first, other->second)) {
                    through = LogLines::named(*r);
                    TitleDeedBook::reachFrom(m_dm.ADOConnection, deed.id, r->kind, r->id, through);
                }
            const QString label = LogLines::titleDeed(deed.number, {});
            const QString what = LogLines::titleDeedWayIn(LogLines::named(record), through);
            tell({label, what, LogLines::titleDeedLine(label, what), {}});
        }
        if (!read.titleDeed)
            return;
        const DeedReading& deed = *read.titleDeed;
        const DeedComparison c =
            TitleDeedRecorder::CompareAndRecord(m_dm, deed.deed, deed.read, deed.page);
        if (c.any())
            tell({c.label, c.what, c.news, c.snapshot});
        // New objects on the deed become records only when the deed is set to watch new ones.
        if (!deed.deed.watchNew)
            return;
        for (const QString& key : c.appeared) {
            const DeedObjectRecord added = TitleDeedRecorder::WatchObject(m_dm, deed.deed, key);
            // A missing kind means no record was made; the reason goes to the log and the other
            // keys continue.
            if (!added.kind) {
                note(QStringLiteral("Z LV %1 se nesleduje %2: %3")
                         .arg(deed.deed.number, key, added.why));
                continue;
            }
            note(QStringLiteral("Z LV %1 se nově sleduje %2.").arg(deed.deed.number, key));
            if (onRecordAdded)
                onRecordAdded(*added.kind, added.id);
        }
    } catch (const RecordingError& e) {
        note(e.message());
    } catch (const DatabaseError& e) {
        note(QStringLiteral("Sledovaný list vlastnictví se nepodařilo zapsat: ") + e.message());
    }
}

// A source the plan does not read is passed as null and its Part never opens. `loginUnlessHeld`
// chooses whether the portal reuses a held login or logs in anew.
CheckStep makeCheckStep(TDM1& dm, const SourcePlan& plan, PortalSession& session,
                        bool loginUnlessHeld) {
    return CheckStep(dm, plan, plan.readsApi() ? std::make_unique<ApiSource>(plan.api()) : nullptr,
                     plan.readsPortal() ? std::make_unique<PortalSource>(
                                              dm, session,
                                              loginUnlessHeld ? PortalSource::Login::UnlessHeld
                                                              : PortalSource::Login::Anew)
                                        : nullptr);
}

} // namespace veritam
