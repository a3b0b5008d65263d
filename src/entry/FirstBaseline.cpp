#include "entry/FirstBaseline.h"

#include "check/ApiCheckStep.h"
#include "check/CheckStep.h"
#include "portal/ApiClient.h"
#include "portal/CheckSettings.h"
#include "portal/PortalSession.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

namespace veritam {

QString objectNotShownText() {
    return QStringLiteral(
        "Nemovitá věc je zřejmě špatně zadána. Zkontrolujte údaje o nemovitosti.");
}

FirstBaseline StoreFirstBaseline(TDM1& dm, PortalSession& session, RecordKind kind, int id) {
    using Result = FirstBaseline::Result;
    dm.UpdateFields(
        id, kindTable(kind).recordTable,
        {{QStringLiteral("posledni_kontrola"), dm.now()}, {QStringLiteral("zmeny"), false}});
    const std::optional<WatchedRecord> record = WatchedRecord::load(dm, kind, id);
    if (!record)
        return {Result::NotLookedUp, QStringLiteral("Záznam se po uložení nenašel.")};

    std::optional<CheckOutcome> outcome;
    const ApiSettings api = ApiSettings::load(dm.dataFolder());
    if (CheckSettings::load(dm.dataFolder()).source == CheckSettings::Source::Api &&
        !api.key.isEmpty()) {
        // No login and no portal: the API's values are the first ones.
        ApiClient client(api);
        outcome = ApiCheckStep(dm, client).check(*record, CheckStep::Mode::FirstValues);
    } else {
        try {
            const PortalSession::Operation operation(session);
            CheckStep step(dm, session);
            outcome = step.logInUnlessLoggedIn();
            if (!outcome)
                outcome = step.check(*record, CheckStep::Mode::FirstValues);
        } catch (const PortalError& e) { // another operation under way
            return {Result::NotLookedUp, e.message()};
        }
    }
    switch (outcome->result) {
    case CheckOutcome::Result::Changed:
    case CheckOutcome::Result::Unchanged:
        break;
    case CheckOutcome::Result::Failed:
        if (outcome->notShown)
            return {Result::NotShown,
                    outcome->portalMessage.isEmpty()
                        ? objectNotShownText()
                        : QStringLiteral("Portál odpověděl: „%1“ ").arg(outcome->portalMessage) +
                              objectNotShownText()};
        return {Result::NotLookedUp, outcome->cause};
    case CheckOutcome::Result::Refused:
        return {Result::Refused, outcome->told ? QString() : outcome->cause};
    case CheckOutcome::Result::Interrupted:
        return {Result::NotLookedUp, outcome->cause};
    }
    return {Result::Stored, {}};
}

} // namespace veritam
