#include "check/SingleCheck.h"

#include "analysis/ChangeRecorder.h"
#include "check/CheckStep.h"
#include "platform/UserMessages.h"
#include "portal/PortalSession.h"
#include "store/Dataset.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

namespace veritam {

namespace {

/// An outcome that is no check of the record, as the error box shows it.
[[noreturn]] void raise(const CheckOutcome& outcome) {
    using Result = CheckOutcome::Result;
    throw PortalError(outcome.cause, outcome.result == Result::Refused ? PortalError::Cause::Refused
                                     : outcome.result == Result::Interrupted
                                         ? PortalError::Cause::Interrupted
                                         : PortalError::Cause::Page);
}

} // namespace

void Kontrola_JednohoClick(TDM1& dm, PortalSession& session, std::optional<RecordKind> kind) {
    const SourcePlan plan = SourcePlan::load(dm.dataFolder());
    std::optional<PortalSession::Operation> operation;
    if (plan.readsPortal())
        operation.emplace(session);
    // R: the record the button was pressed on, read now, so that moving or editing the list
    // during the login's and the lookup's waits cannot change what is compared.
    std::optional<WatchedRecord> record;
    if (kind && dm.recordQuery(*kind).currentRow() >= 0)
        record =
            WatchedRecord::load(dm, *kind, dm.recordQuery(*kind).integer(QStringLiteral("ID")));
    CheckStep step = makeCheckStep(dm, plan, session);
    QStringList news; // a title deed read with the record
    step.onNews = [&news](const RunNewsItem& item) { news.append(item.text); };
    if (const std::optional<CheckOutcome> end = step.begin()) {
        if (end->told)
            return; // the login has told the user where to enter the account
        raise(*end);
    }
    if (record) {
        const CheckOutcome outcome = step.check(*record);
        if (outcome.told)
            return; // the portal's login has told the user where to enter the account
        if (outcome.result == CheckOutcome::Result::Failed)
            ChangeRecorder::RecordFailure(dm, *record, outcome.cause); // shown in the list
        if (!outcome.checked())
            raise(outcome);
        dm.Obnovit_Query(dm.recordQuery(*kind));
        dm.Obnovit_Query(dm.Lv_Query);
    }
    news.prepend(QStringLiteral("Kontrola je u konce."));
    dm.messages().showMessage(news.join(u'\n'));
}

} // namespace veritam
