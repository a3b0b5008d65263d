#pragma once

#include "portal/PortalSession.h"

#include <functional>
#include <optional>

namespace veritam {

class TBrowser_Form;

/// The portal session on the embedded browser of the portal browser window: the login and
/// the search drivers in its browser, each lookup's page recognised before anyone reads it.
/// The window is shown and hidden once at every login, so that its browser is ready.
///
/// A user who logs in in the portal window is asked only when the portal no longer holds
/// the login that the browser's lasting profile keeps, and at most once more in one
/// operation after its start: a login that expires again ends it.
class BrowserSession : public PortalSession {
public:
    BrowserSession(TBrowser_Form& form, QString dataFolder);

    /// Reads the portal's settings anew, then logs in the way the user chose.
    LoginOutcome login() override;
    /// Whether a user is at the screen to log in in the portal window; without one, a login
    /// gone in that mode is Expired. `asked` runs each time the user is asked.
    void setUserAtScreen(bool present, std::function<void()> asked = {}) {
        m_userAtScreen = present;
        m_userAsked = std::move(asked);
    }
    /// Ends the portal's session: its logout, then every cookie of the browser deleted.
    /// Returns what to tell the user. Throws PortalError (Busy) while an operation runs.
    QString logOut();
    PortalPage lookup(const WatchedRecord& record) override;
    /// The object's page by its direct address when it shows that object (or a refusal, or
    /// the login gone); nothing when the search form is to be used instead.
    std::optional<PortalPage> objectPage(const WatchedRecord& record) override;
    std::optional<PortalPage> titleDeedPage(const PortalPage& objectPage) override;
    void interrupt() override;
    /// Shows the portal window and leaves the record's page in it.
    void showObject(const WatchedRecord& record) override;
    bool loggedIn() const override { return m_loggedIn; }
    /// Runs once, before the first login or shown page of the process: the notice about the
    /// portal's terms.
    void setBeforeFirstUse(std::function<void()> beforeFirstUse) {
        m_beforeFirstUse = std::move(beforeFirstUse);
    }

private:
    void search(const WatchedRecord& record);
    void firstUse();
    LoginOutcome loginInWindow();
    void operationBegins() override {
        m_loginsInOperation = 0;
        m_askedAgain = false;
    }

    TBrowser_Form& m_form;
    QString m_dataFolder;
    bool m_loggedIn = false;
    std::function<void()> m_beforeFirstUse;
    bool m_userAtScreen = false;
    std::function<void()> m_userAsked;
    int m_loginsInOperation = 0;
    bool m_askedAgain = false;
};

} // namespace veritam
