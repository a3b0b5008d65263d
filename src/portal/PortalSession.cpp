/*
 * Builds recognised page values and keeps portal operations from overlapping: an Operation sets
 * the session's busy flag for as long as it exists.
 */
#include "portal/PortalSession.h"

namespace veritam {

PortalPage PortalPage::read(const QString& markup, const QString& address) {
    // The page is parsed once and the parse is shared, so copies of the page reuse it.
    auto parsed = std::make_shared<const ParsedPage>(markup);
    return {recognisePage(*parsed), markup, address, std::move(parsed)};
}

PortalSession::Operation::Operation(PortalSession& session)
    : m_session(session) {
    if (session.m_busy)
        throw PortalError(QStringLiteral("Prohlížeč katastru právě pracuje na jiné operaci. "
                                         "Zkuste to prosím znovu, až skončí."),
                          PortalError::Cause::Busy);
    session.m_busy = true;
    session.operationBegins();
}

PortalSession::Operation::~Operation() {
    m_session.m_busy = false;
}

} // namespace veritam
