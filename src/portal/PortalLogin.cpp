/*
 * Logs the program in to the portal inside the embedded browser. It reads the stored account,
 * opens the login page, and returns at once if a login from an earlier start still holds.
 * Otherwise it checks that the shown form is on the configured login host and posts only to the
 * portal, then types the name and password through page scripts and clicks the login button. The
 * outcome is judged from the page that follows. Values reach the scripts as JSON arrays, so quotes
 * or backslashes in them cannot end the script's string literals.
 */
#include "portal/PortalLogin.h"

#include "analysis/PageRecognition.h"
#include "platform/UserMessages.h"
#include "portal/DomRoutines.h"
#include "portal/PortalBrowser.h"
#include "portal/PortalCredentials.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineView>

#include <memory>

namespace veritam {

namespace {

QString jsonArguments(const QJsonArray& arguments) {
    // A compact JSON array is a valid script literal for any text, e.g. a password containing a
    // quote becomes an escaped string element.
    return QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
}

/// Where the named form would send its inputs.
QUrl formAction(PortalBrowser& browser, const QString& formName) {
    // A missing form yields an empty string and so an empty URL, which the login check lets
    // through.
    return QUrl(
        browser
            .runScript(QStringLiteral("(function (a) { var f = document.forms.namedItem(a[0]);"
                                      " return f ? f.action : ''; })(%1)")
                           .arg(jsonArguments({formName})))
            .toString());
}

} // namespace

void Vloz_Udaj(const QString& value, const QString& inputName, const QString& formName,
               PortalBrowser& browser) {
    // The arguments are indexed as value, input name, form name. A missing form or input, or an
    // element with no value property, is left untouched without error.
    browser.runScript(QStringLiteral("(function (a) { var f = document.forms.namedItem(a[2]);"
                                     " var c = f && f.elements.namedItem(a[1]);"
                                     " if (c && 'value' in c) c.value = a[0]; })(%1)")
                          .arg(jsonArguments({value, inputName, formName})));
}

LoginOutcome PortalLogin(PortalBrowser& browser, const QString& dataFolder) {
    const PortalSettings& portal = browser.settings();
    const PortalCredentials::Account account = PortalCredentials::read(dataFolder);
    // When the store holds the password but did not give it, its own message is shown first; the
    // empty-field check below would otherwise claim that no credentials exist.
    if (!account.problem.isEmpty()) {
        browser.messages().showMessage(account.problem);
        return LoginOutcome::NoCredentials;
    }
    if (account.name.isEmpty() || account.password.isEmpty()) {
        browser.messages().showMessage(
            QStringLiteral("Zadejte přihlašovací údaje k Vašemu účtu na ") + portal.domain() +
            QStringLiteral(
                ". Bez těchto údajů program nefunguje.\r\nÚdaje zadáte v okně \"O programu\""));
        return LoginOutcome::NoCredentials;
    }
    browser.PageLoaded = false;
    browser.Navigate(portal.loginPage());
    browser.WaitForPage();
    const auto shown = [&browser] {
        // Each call parses the browser's current markup afresh, so the page can be replaced after
        // the click below.
        return std::make_unique<const ParsedPage>(DomRoutines::DocumentMarkup(browser));
    };
    std::unique_ptr<const ParsedPage> shownPage = shown();
    // The browser's profile lasts: a login of an earlier start may still hold, and the login
    // address may send such a visitor on to the viewer.
    if (portal.isPortal(browser.view().url()) && showsLoggedIn(*shownPage))
        return LoginOutcome::LoggedIn;
    // If the page offers the dpSubmitBtn element it is clicked and the page is read again; without
    // it, the current page is checked as it is.
    if (DomRoutines::ClickElementById(browser, QStringLiteral("dpSubmitBtn"))) {
        browser.WaitForPage();
        shownPage = shown();
    }

    // The credentials go into the login host's own form and to the portal alone; a page
    // that a redirect brought from elsewhere gets nothing.
    const QUrl page = browser.view().url();
    const QUrl action = formAction(browser, QStringLiteral("Form"));
    // The error names the form's action address when the page itself is on the login host, and the
    // page's address otherwise.
    if (!portal.isLoginHost(page) || (!action.isEmpty() && !portal.isPortal(action)))
        throw PortalError(QStringLiteral("Přihlašovací stránka není stránkou portálu (%1); "
                                         "přihlašovací údaje nebyly odeslány.")
                              .arg((portal.isLoginHost(page) ? action : page).toDisplayString()),
                          PortalError::Cause::Refused);
    // A page recognised as anything but the logged-out form gets no credentials typed into it.
    if (recognisePage(*shownPage) != PageKind::LoggedOut)
        throw PortalError(QStringLiteral("Portál nenabídl přihlašovací formulář (stránka %1).")
                              .arg(page.toDisplayString()),
                          PortalError::Cause::Refused);

    Vloz_Udaj(account.name, QStringLiteral("PAR_LoginUsername"), QStringLiteral("Form"), browser);
    Vloz_Udaj(account.password, QStringLiteral("PAR_LoginPassword"), QStringLiteral("Form"),
              browser);
    // Without the login button no wait happens, and the current page is judged as it stands.
    if (DomRoutines::ClickElementById(browser, QStringLiteral("buttonLogIn")))
        browser.WaitForPage();
    // The login form again: the portal did not take the credentials.
    return recognisePage(DomRoutines::DocumentMarkup(browser)) == PageKind::LoggedOut
               ? LoginOutcome::Refused
               : LoginOutcome::LoggedIn;
}

} // namespace veritam
