#pragma once

#include "check/WatchSource.h"

#include <functional>

namespace veritam {

class PortalSession;
struct PortalPage;
class TDM1;

/// The portal's pages as a source: a login, then each record's page (by the object's
/// direct address where its id is known, else through the search form), recognised before
/// it is read. When the portal shows the login gone, the source logs in once more and looks
/// again; a page that is no object's page is never read. One source serves one operation:
/// what it learnt of the login lasts that long.
class PortalSource : public WatchSource {
public:
    enum class Login {
        Anew,       ///< a run and a single check log in afresh
        UnlessHeld, ///< the editor's lookup uses a login the session holds
    };

    PortalSource(TDM1& dm, PortalSession& session, Login login = Login::Anew);

    SourceKind kind() const override { return SourceKind::Portal; }
    std::optional<CheckOutcome> prepare() override;
    std::variant<SourceReading, CheckOutcome> read(const WatchedRecord& record) override;
    void interrupt() override;

    /// A line for the run log ("přihlašuji znovu", the wait for the user's login).
    std::function<void(const QString&)> onNote;
    /// Before each record's lookup: the run's pause; false when the run was interrupted in it.
    std::function<bool()> beforeLookup;
    /// The record's page came and is read (the run log says so).
    std::function<void(const WatchedRecord&)> onPageRead;

private:
    std::optional<CheckOutcome> logIn();
    using Read = std::variant<SourceReading, CheckOutcome>;
    /// One lookup; nothing when the page shows the login gone.
    std::optional<Read> once(const WatchedRecord& record);
    /// The title deed watched through the record, after its page: in `read`, or why this
    /// source's part ends (a refusal, an interruption); a page that fails leaves it unread.
    std::optional<CheckOutcome> readTitleDeed(const WatchedRecord& record, const PortalPage& page,
                                              SourceReading& read);

    TDM1& m_dm;
    PortalSession& m_session;
    Login m_login;
    bool m_renewing = false;
    /// A page without owners came again after a new login: such pages are no sign of an
    /// expired login here.
    bool m_reloginUseless = false;
};

} // namespace veritam
