/*
 * Runs the first lookup of a record just saved and turns its CheckOutcome into a FirstBaseline
 * result with a text for the user. StoreFirstBaseline sets the record's "zmeny" flag to false and
 * reloads the record. It then loads the source plan, holds a portal operation only when the plan
 * reads the portal, and checks the record in FirstValues mode. StoreFirstBaselineSaid wraps the
 * result into the tail of a sentence and catches any std::exception.
 */
#include "entry/FirstBaseline.h"

#include "analysis/ChangeRecorder.h"
#include "check/CheckStep.h"
#include "portal/PortalSession.h"
#include "store/DatabaseError.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

namespace veritam {

QString objectNotShownText() {
    return QStringLiteral(
        "Nemovitá věc je zřejmě špatně zadána. Zkontrolujte údaje o nemovitosti.");
}

FirstBaseline StoreFirstBaseline(TDM1& dm, PortalSession& session, RecordKind kind, int id) {
    using Result = FirstBaseline::Result;
    // "Poslední kontrola" is written by a lookup that comes to its end, not by the save.
    dm.UpdateFields(id, kindTable(kind).recordTable, {{QStringLiteral("zmeny"), false}});
    const std::optional<WatchedRecord> record = WatchedRecord::load(dm, kind, id);
    if (!record)
        return {Result::NotLookedUp, QStringLiteral("Záznam se po uložení nenašel.")};

    std::optional<CheckOutcome> outcome;
    try {
        const SourcePlan plan = SourcePlan::load(dm.dataFolder());
        // The operation lasts for the whole check and ends when it leaves scope, also when
        // something throws.
        std::optional<PortalSession::Operation> operation;
        if (plan.readsPortal())
            operation.emplace(session);
        CheckStep step = makeCheckStep(dm, plan, session, true);
        // begin() can end the step before any record is read. Only when it returns nothing is the
        // record checked, so outcome holds a value on every path past the try.
        outcome = step.begin();
        if (!outcome)
            outcome = step.check(*record, CheckStep::Mode::FirstValues);
    } catch (const PortalError& e) { // another operation under way
        return {Result::NotLookedUp, e.message()};
    }
    switch (outcome->result) {
    case CheckOutcome::Result::Changed:
    case CheckOutcome::Result::Unchanged:
        break;
    case CheckOutcome::Result::Failed:
        ChangeRecorder::RecordFailure(dm, *record, outcome->cause); // shown in the list
        // With a portal message, the text is that message in quotes followed by
        // objectNotShownText.
        if (outcome->notShown)
            return {Result::NotShown,
                    outcome->portalMessage.isEmpty()
                        ? objectNotShownText()
                        : QStringLiteral("Portál odpověděl: „%1“ ").arg(outcome->portalMessage) +
                              objectNotShownText()};
        return {Result::NotLookedUp, outcome->cause};
    case CheckOutcome::Result::Refused:
        // `told` means the user has already seen the cause, so `why` stays empty.
        return {Result::Refused, outcome->told ? QString() : outcome->cause};
    case CheckOutcome::Result::Interrupted:
    case CheckOutcome::Result::Deferred:
        return {Result::NotLookedUp, outcome->cause};
    }
    // Reached only for Changed and Unchanged.
    return {Result::Stored, {}};
}

QString StoreFirstBaselineSaid(TDM1& dm, PortalSession& session, RecordKind kind, int id) {
    try {
        const FirstBaseline first = StoreFirstBaseline(dm, session, kind, id);
        return first.result == FirstBaseline::Result::Stored
                   ? QStringLiteral(", výchozí stav uložen.")
                   : QStringLiteral(", výchozí stav uloží příští kontrola. ") + first.why;
    } catch (const std::exception& e) {
        // errorText gives the exception's text, which follows the colon.
        return QStringLiteral(", výchozí stav uloží příští kontrola: ") + errorText(e);
    }
}

} // namespace veritam
