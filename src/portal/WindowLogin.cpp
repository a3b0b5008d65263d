/*
 * Puts the portal window in front of the user, modal across the application, on the login page and
 * with its login bar. It then waits until a successfully loaded page of the portal shows the
 * visitor logged in. Two connections set flags that the wait loop reads: one when the window
 * closes, one for each completed portal page. A scope guard disconnects both and leaves the window
 * hidden, non-modal and without its bar, whether the wait returns or throws.
 */
#include "portal/WindowLogin.h"

#include "analysis/PageRecognition.h"
#include "portal/DomRoutines.h"
#include "portal/TBrowser_Form.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <QWebEngineView>

namespace veritam {

namespace {

/// How often the wait looks at the time limit and an interruption when no page comes.
constexpr std::chrono::milliseconds kLookInterval{250};

// Parses the markup the browser now holds and passes it to the page-recognition overload of the
// same name.
bool showsLoggedIn(PortalBrowser& browser) {
    return showsLoggedIn(ParsedPage(DomRoutines::DocumentMarkup(browser)));
}

/// "10 min", or "20 s" for a wait under a minute.
QString span(std::chrono::seconds wait) {
    // The cast truncates: 20 s gives 0 whole minutes and is shown as "20 s", while 90 s gives 1
    // and is shown as "1 min".
    const auto whole = std::chrono::duration_cast<std::chrono::minutes>(wait).count();
    if (whole < 1)
        return QStringLiteral("%1 s").arg(wait.count());
    return QStringLiteral("%1 min").arg(whole);
}

} // namespace

bool portalShowsLoggedIn(PortalBrowser& browser) {
    // Cleared before navigating, since the form's document-complete handler sets it only when a
    // portal page completes.
    browser.PageLoaded = false;
    browser.Navigate(browser.settings().homePage());
    browser.WaitForPage();
    return showsLoggedIn(browser);
}

LoginOutcome WindowLogin(TBrowser_Form& form, const std::function<void(const QString&)>& told) {
    PortalBrowser& browser = form.browser();
    const PortalSettings& portal = browser.settings();
    bool windowClosed = false;
    bool portalPageCame = false;
    const QMetaObject::Connection closing =
        QObject::connect(&form, &TBrowser_Form::closed, [&windowClosed] { windowClosed = true; });
    const QMetaObject::Connection pages = QObject::connect(
        &browser, &PortalBrowser::documentCompleted, [&](const QUrl& url, const QString& failure) {
            // The identity provider's pages are never read; the portal's own are.
            portalPageCame = portalPageCame || (failure.isEmpty() && portal.isPortal(url));
        });
    // Runs on the return and on every throw; the two lambdas capture locals by reference, so they
    // must be disconnected before this function leaves.
    const auto restore = qScopeGuard([&] {
        QObject::disconnect(closing);
        QObject::disconnect(pages);
        form.showLoginBar(false);
        form.hide();
        form.setWindowModality(Qt::NonModal);
        browser.PageLoaded = false;
    });
    form.showLoginBar(true);
    // Above whatever modal window asked (the record editor, an import): the user must reach it.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    form.raise();
    form.activateWindow();
    browser.Navigate(portal.loginPage());
    if (told)
        told(QStringLiteral("Čekám na přihlášení v okně Nahlížení do KN (nejvýše %1)…")
                 .arg(span(portal.loginWait)));

    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        if (browser.interrupted() || windowClosed)
            throw PortalError(windowClosed ? QStringLiteral("Okno portálu bylo zavřeno před "
                                                            "přihlášením.")
                                           : QStringLiteral("Přerušeno."),
                              PortalError::Cause::Interrupted);
        // With a 10 min limit this fires on the first turn after 600000 ms; the 250 ms look
        // interval keeps that turn close to the limit even when no page comes.
        if (std::chrono::milliseconds(elapsed.elapsed()) >= portal.loginWait)
            throw PortalError(QStringLiteral("Přihlášení v okně Nahlížení do KN nebylo "
                                             "dokončeno do %1.")
                                  .arg(span(portal.loginWait)),
                              PortalError::Cause::Refused);
        // Clearing the flag as it is read means each portal page is examined once, and several
        // pages that arrive during one sleep lead to a single look.
        if (std::exchange(portalPageCame, false)) {
            try {
                if (showsLoggedIn(browser))
                    return LoginOutcome::LoggedIn;
            } catch (const PortalError&) {
                // The page went away while it was read; the next one tells.
            }
        }
        QEventLoop loop;
        QTimer::singleShot(kLookInterval, &loop, &QEventLoop::quit);
        // Queued, so the quit passes through the event queue and comes after the direct receivers
        // of the same completion, including the one that sets portalPageCame. The loop is rebuilt
        // each turn, and its connections end with it.
        QObject::connect(&browser, &PortalBrowser::documentCompleted, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QObject::connect(&form, &TBrowser_Form::closed, &loop, &QEventLoop::quit);
        // exec() gives -1 when the application is already quitting, so the wait ends instead of
        // spinning.
        if (loop.exec() == -1)
            throw PortalError(QStringLiteral("Program se ukončuje."),
                              PortalError::Cause::Interrupted);
    }
}

} // namespace veritam
