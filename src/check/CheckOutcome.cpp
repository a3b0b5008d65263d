/*
 * Named constructors for outcomes with a cause. Each starts from a default CheckOutcome, sets the
 * result and the cause, and sets only the flag that kind uses: notShown for Failed, told for
 * Refused.
 */
#include "check/CheckOutcome.h"

namespace veritam {

namespace {

CheckOutcome outcome(CheckOutcome::Result result, const QString& cause) {
    CheckOutcome o;
    o.result = result;
    o.cause = cause;
    return o;
}

} // namespace

CheckOutcome CheckOutcome::failed(const QString& cause, bool notShown) {
    CheckOutcome o = outcome(Result::Failed, cause);
    o.notShown = notShown;
    return o;
}

CheckOutcome CheckOutcome::interrupted(const QString& cause) {
    return outcome(Result::Interrupted, cause);
}

CheckOutcome CheckOutcome::refused(const QString& cause, bool told) {
    CheckOutcome o = outcome(Result::Refused, cause);
    o.told = told;
    return o;
}

} // namespace veritam
