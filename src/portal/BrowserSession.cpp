/*
 * Drives the portal through the form's embedded browser. A login either runs the automatic portal
 * login or lets the user log in in the window. A lookup either runs the search driver for the
 * record's kind or goes straight to the object's address and classifies the page it reads back.
 * Each method that navigates first clears the browser's interrupt, so an interrupt left from an
 * earlier call does not end the new wait. `login` and `loginInWindow` share the per-operation
 * counters, which `operationBegins` resets.
 */
#include "portal/BrowserSession.h"

#include "analysis/PageIdentity.h"
#include "analysis/TitleDeedPage.h"
#include "portal/DomRoutines.h"
#include "portal/PortalCredentials.h"
#include "portal/PortalLogin.h"
#include "portal/SearchDrivers.h"
#include "portal/TBrowser_Form.h"
#include "portal/WindowLogin.h"
#include "store/WatchedRecord.h"

#include <QWebEngineView>

#include <utility>

namespace veritam {

BrowserSession::BrowserSession(TBrowser_Form& form, QString dataFolder)
    : m_form(form)
    , m_dataFolder(std::move(dataFolder)) {}

void BrowserSession::firstUse() {
    // `std::exchange` empties the callback before it runs, so it runs at most once, and a nested
    // call to `firstUse` finds it empty.
    if (const std::function<void()> once = std::exchange(m_beforeFirstUse, {}))
        once();
}

LoginOutcome BrowserSession::login() {
    firstUse();
    PortalBrowser& browser = m_form.browser();
    browser.clearInterrupt();
    // The settings are loaded again at each login, so a change in the data folder's settings
    // applies without a restart.
    browser.setSettings(PortalSettings::load(m_dataFolder));
    m_form.show();
    m_form.hide();
    // The flag stays false while the login runs, so if either login path throws, `loggedIn()`
    // reports false.
    m_loggedIn = false;
    // Counts the logins since `operationBegins`. The first login of an operation makes it 1 and
    // the next makes it 2, which `loginInWindow` reads as a second attempt.
    ++m_loginsInOperation;
    const LoginOutcome outcome =
        PortalCredentials::loginWay(m_dataFolder) == PortalCredentials::LoginWay::Window
            ? loginInWindow()
            : PortalLogin(browser, m_dataFolder);
    m_loggedIn = outcome == LoginOutcome::LoggedIn;
    return outcome;
}

LoginOutcome BrowserSession::loginInWindow() {
    // When the profile's stored login still holds on the portal, the user is not asked and
    // `m_askedAgain` is left as it is.
    if (portalShowsLoggedIn(m_form.browser()))
        return LoginOutcome::LoggedIn;
    // Asked at the start and once after it; a login that expires again ends the operation.
    const bool again = m_loginsInOperation > 1;
    // Worked case: at count 1 the user is asked. At count 2 the user is asked again and
    // `m_askedAgain` becomes true. At count 3 the result is Expired. Without a user at the screen,
    // the result is always Expired unless the portal already shows a login.
    if (!m_userAtScreen || (again && m_askedAgain))
        return LoginOutcome::Expired;
    m_askedAgain = again;
    if (m_userAsked)
        m_userAsked();
    return WindowLogin(m_form, onWaitForUser);
}

QString BrowserSession::logOut() {
    const Operation operation(*this);
    PortalBrowser& browser = m_form.browser();
    browser.clearInterrupt();
    browser.setSettings(PortalSettings::load(m_dataFolder));
    // Cleared before the attempt, so even a failed portal logout leaves the session reported as
    // logged out.
    m_loggedIn = false;
    QString told = QStringLiteral("Odhlášeno; přihlášení uložené v programu je smazáno.");
    try {
        // The portal's own logout link ends the session on its side too.
        if (portalShowsLoggedIn(browser) &&
            DomRoutines::ClickElementById(browser, QStringLiteral("ctl00_loginView_linkLogout")))
            browser.WaitForPage();
    } catch (const PortalError& e) {
        // Only a `PortalError` is caught here. The text can still promise deletion because
        // `forgetSession` runs after the try block on both paths.
        told = QStringLiteral("Portál se nepodařilo požádat o odhlášení (%1); přihlášení "
                              "uložené v programu je přesto smazáno.")
                   .arg(e.message());
    }
    m_form.forgetSession();
    return told;
}

void BrowserSession::search(const WatchedRecord& record) {
    PortalBrowser& browser = m_form.browser();
    browser.clearInterrupt();
    // Reads a record column by its Latin-1 name.
    const auto v = [&record](const char* column) {
        return record.value(QString::fromLatin1(column));
    };
    // There is no default case: a kind outside these three runs no search and leaves the browser
    // where it is.
    switch (record.kind) {
    case RecordKind::Parcel:
        SearchParcel(v("uzemi"), v("druh_cislovani"), v("typ_parcely"), v("puvod_parcely"),
                     v("cislo_1"), v("cislo_2"), browser);
        break;
    case RecordKind::Building:
        SearchBuilding(v("obec"), v("cast_obce"), v("typ_stavby"), v("cislo_stavby"), browser);
        break;
    case RecordKind::Unit:
        SearchUnit(v("obec"), v("cast_obce"), v("typ_stavby"), v("cislo_stavby"),
                   v("cislo_jednotky"), browser);
        break;
    }
}

std::optional<PortalPage> BrowserSession::objectPage(const WatchedRecord& record) {
    // Without an ISKN id there is no direct address, and the caller uses the search form instead.
    if (!record.isknId)
        return std::nullopt;
    PortalBrowser& browser = m_form.browser();
    browser.clearInterrupt();
    try {
        // Cleared before navigating, so a flag left by an earlier page does not end this wait at
        // once.
        browser.PageLoaded = false;
        browser.Navigate(browser.settings().objectPage(record.kind, *record.isknId));
        browser.WaitForPage();
    } catch (const PortalError& e) {
        // An error page for an address is no refusal of the portal; a refusal is.
        if (e.cause() != PortalError::Cause::Page)
            throw;
        return std::nullopt;
    }
    PortalPage page = PortalPage::read(DomRoutines::DocumentMarkup(browser),
                                       browser.view().url().toDisplayString());
    // Refusal and logged-out pages are returned without an identity check, so the caller learns of
    // them. Information pages count only when `PageIdentity` confirms the record's object. Every
    // other kind yields nothing, which sends the caller to the search form.
    switch (page.kind) {
    case PageKind::Protection:
    case PageKind::LoggedOut:
        return page;
    case PageKind::Information:
    case PageKind::InformationWithoutOwners:
        if (PageIdentity::showsObjectOf(*page.parsed, record))
            return page;
        break;
    case PageKind::Incomplete:
    case PageKind::SearchForm:
    case PageKind::Other:
        break;
    }
    return std::nullopt;
}

std::optional<PortalPage> BrowserSession::titleDeedPage(const PortalPage& objectPage) {
    // A page without parsed content or without a title deed link gives nothing, and nothing is
    // navigated.
    const QString link = objectPage.parsed ? titleDeedLink(*objectPage.parsed) : QString();
    if (link.isEmpty())
        return std::nullopt;
    PortalBrowser& browser = m_form.browser();
    browser.clearInterrupt();
    // As a reader clicks it: the address the page gives, relative to the page.
    browser.PageLoaded = false;
    browser.Navigate(QUrl(objectPage.address).resolved(QUrl(link)));
    browser.WaitForPage();
    return PortalPage::read(DomRoutines::DocumentMarkup(browser),
                            browser.view().url().toDisplayString());
}

// The page is read wherever the search left the browser, without the identity check that
// `objectPage` makes.
PortalPage BrowserSession::lookup(const WatchedRecord& record) {
    search(record);
    PortalBrowser& browser = m_form.browser();
    return PortalPage::read(DomRoutines::DocumentMarkup(browser),
                            browser.view().url().toDisplayString());
}

void BrowserSession::showObject(const WatchedRecord& record) {
    firstUse();
    m_form.show();
    m_form.raise();
    search(record);
}

void BrowserSession::interrupt() {
    // Only sets the browser's flag. A wait under way then throws Interrupted and stops the load.
    m_form.browser().interrupt();
}

} // namespace veritam
