/*
 * Builds portal page markup for tests and implements FixtureSession, which answers PortalSession
 * calls from queues the test fills. login takes the next queued outcome. lookup takes the next
 * page queued under a record's number, and titleDeedPage the next title deed page; each page queue
 * keeps serving its last page once the others are used. Calls are counted or recorded (logins,
 * looked, deedsOpened, shown, interrupts), so a test can check what a run asked for.
 */
#include "FixtureSession.h"

#include "analysis/TitleDeedPage.h"

#include "store/WatchedRecord.h"

namespace veritam::test {

QString loggedInHeader() {
    return QStringLiteral(
        "<div id=\"header_right\"><a id=\"ctl00_loginView_linkLogout\">Odhlásit</a></div>");
}

QString loggedOutHeader() {
    return QStringLiteral(
        "<div id=\"header_right\"><a id=\"ctl00_loginView_linkLogin\">Přihlásit</a></div>");
}

QString informationPage(const QString& owner, const QString& proceedings) {
    // %3 takes the logged-in header, %2 the proceedings paragraph or nothing, and %1 the owner, so
    // a page with no proceedings has no such paragraph.
    return QStringLiteral("<html><head><title>Informace o pozemku</title></head><body>%3"
                          "<h1>Informace o pozemku</h1>"
                          "<table><tr><td class=\"nazev\">Výměra [m2]:</td><td><b>120</b></td></tr>"
                          "</table>%2<h2>Vlastníci, jiní oprávnění</h2><table><tr><td>%1</td></tr>"
                          "</table><h2>Jiné zápisy</h2><p>Bez zápisu.</p></body></html>\r\n")
        .arg(owner,
             proceedings.isEmpty()
                 ? QString()
                 : QStringLiteral("<p class=\"plomba\">Objekt je dotčen změnou právního "
                                  "vztahu: <a href=\"/R?t=1\">%1</a></p>")
                       .arg(proceedings),
             loggedInHeader());
}

QString notFoundPage() {
    return QStringLiteral("<html><body>%1<p class=\"chyba\">Nenalezeno.</p><form><input "
                          "type=\"submit\" id=\"ctl00_bodyPlaceHolder_btnVyhledat\"></form>"
                          "</body></html>\r\n")
        .arg(loggedInHeader());
}

LoginOutcome FixtureSession::login() {
    ++logins;
    LoginOutcome outcome = LoginOutcome::LoggedIn;
    if (!loginOutcomes.empty()) {
        outcome = loginOutcomes.front();
        loginOutcomes.pop_front();
    }
    // Any outcome but LoggedIn leaves the session logged out.
    m_loggedIn = outcome == LoginOutcome::LoggedIn;
    return outcome;
}

// A unit's number joins the building and unit numbers: 12 and 3 give "12/3".
QString FixtureSession::numberOf(const WatchedRecord& record) {
    switch (record.kind) {
    case RecordKind::Parcel:
        return record.value(QStringLiteral("cislo_1"));
    case RecordKind::Building:
        return record.value(QStringLiteral("cislo_stavby"));
    case RecordKind::Unit:
        // Unit falls through to the joined form after the switch.
        break;
    }
    return record.value(QStringLiteral("cislo_stavby")) + u'/' +
           record.value(QStringLiteral("cislo_jednotky"));
}

PortalPage FixtureSession::lookup(const WatchedRecord& record) {
    const QString number = numberOf(record);
    looked.append(number);
    // onLookup runs before the page is found, so a throw from it ends the lookup with nothing
    // served, though the number is already in looked.
    if (onLookup)
        onLookup(number);
    const auto queue = pages.find(number);
    // An unknown number or an empty queue throws PortalError naming the number.
    if (queue == pages.end() || queue->second.empty())
        throw PortalError(QStringLiteral("no fixture for %1").arg(number));
    const QString markup = queue->second.front();
    // The last page is never popped, so it is served to every later lookup.
    if (queue->second.size() > 1)
        queue->second.pop_front();
    return PortalPage::read(markup, QStringLiteral("http://portal.test/") + number);
}

std::optional<PortalPage> FixtureSession::titleDeedPage(const PortalPage& objectPage) {
    // No deed page is given when the object page did not parse, links no title deed, or no deed
    // pages are set; deedsOpened counts only deeds served.
    if (!objectPage.parsed || titleDeedLink(*objectPage.parsed).isEmpty() || deedPages.empty())
        return std::nullopt;
    ++deedsOpened;
    const QString markup = deedPages.front();
    if (deedPages.size() > 1)
        deedPages.pop_front();
    return PortalPage::read(markup, QStringLiteral("http://portal.test/lv"));
}

} // namespace veritam::test
