#include "check/SingleCheck.h"

#include "check/ApiCheckStep.h"
#include "check/CheckStep.h"
#include "platform/UserMessages.h"
#include "portal/ApiClient.h"
#include "portal/CheckSettings.h"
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
    const PortalSession::Operation operation(session);
    // R: the record the button was pressed on, read now, so that moving or editing the list
    // during the login's and the lookup's waits cannot change what is compared.
    std::optional<WatchedRecord> record;
    if (kind && dm.recordQuery(*kind).currentRow() >= 0)
        record =
            WatchedRecord::load(dm, *kind, dm.recordQuery(*kind).integer(QStringLiteral("ID")));
    const auto checked = [](const CheckOutcome& outcome) {
        if (outcome.result != CheckOutcome::Result::Unchanged &&
            outcome.result != CheckOutcome::Result::Changed)
            raise(outcome);
    };
    const CheckSettings::Source source = CheckSettings::load(dm.dataFolder()).source;
    // The user asked for this record: through every source the settings name.
    if (source != CheckSettings::Source::Portal) {
        const ApiSettings settings = ApiSettings::load(dm.dataFolder());
        if (settings.key.isEmpty())
            throw PortalError(settings.noKeyText(), PortalError::Cause::Refused);
        ApiClient api(settings);
        if (record)
            checked(ApiCheckStep(dm, api).check(*record));
    }
    if (source != CheckSettings::Source::Api) {
        CheckStep step(dm, session);
        if (const std::optional<CheckOutcome> refused = step.logIn()) {
            if (refused->told)
                return; // the login has told the user where to enter the account
            raise(*refused);
        }
        // The record as the API check left it, when one ran.
        if (source == CheckSettings::Source::Both && record)
            record = WatchedRecord::load(dm, *kind, record->id);
        if (record)
            checked(step.check(*record));
    }
    if (record)
        dm.Obnovit_Query(dm.recordQuery(*kind));
    dm.messages().showMessage(QStringLiteral("Kontrola je u konce."));
}

} // namespace veritam
