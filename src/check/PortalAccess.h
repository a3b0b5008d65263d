#pragma once

#include <functional>

namespace veritam {

class PortalSession;

/// The portal session of a run, made when it is first needed: a run through the API alone
/// starts no browser.
class PortalAccess {
public:
    using Maker = std::function<PortalSession&()>;

    /// A session that exists already (the main window's).
    PortalAccess(PortalSession& session) // NOLINT: a session is an access to itself
        : m_session(&session) {}
    /// A session `make` makes at the first need; what it makes must outlive the access.
    explicit PortalAccess(Maker make)
        : m_make(std::move(make)) {}

    PortalSession& session() {
        if (!m_session)
            m_session = &m_make();
        return *m_session;
    }
    /// The session if it has been made; nothing otherwise.
    PortalSession* made() const { return m_session; }

private:
    PortalSession* m_session = nullptr;
    Maker m_make;
};

} // namespace veritam
