/*
 * Reads watched records from the portal's pages for one operation, after a login that prepare
 * skips only when UnlessHeld finds the session already logged in. read looks a record up once; if
 * the page shows the login gone, it logs in again and looks a second time, and a second such page
 * ends the record with a refusal. once sorts the page by its kind, parses only an information page
 * into sections, and then readTitleDeed follows the link to the title deed reached from the
 * record. Session errors become interrupted, refused or failed outcomes, and m_renewing and
 * m_reloginUseless carry what the second lookup learnt.
 */
#include "check/PortalSource.h"

#include "analysis/SectionExtractor.h"
#include "portal/PageVerdict.h"
#include "portal/PortalSession.h"
#include "store/DatabaseError.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

#include <QScopeGuard>

namespace veritam {

PortalSource::PortalSource(TDM1& dm, PortalSession& session, Login login)
    : m_dm(dm)
    , m_session(session)
    , m_login(login) {}

void PortalSource::interrupt() {
    m_session.interrupt();
}

std::optional<CheckOutcome> PortalSource::prepare() {
    // With Login::Anew every prepare logs in afresh, even over a login the session holds.
    if (m_login == Login::UnlessHeld && m_session.loggedIn())
        return std::nullopt;
    return logIn();
}

std::optional<CheckOutcome> PortalSource::logIn() {
    PortalSession& session = m_session;
    // The user's wait during this login goes to onNote; the guard clears the hook on a return and
    // on a throw alike, so the session keeps no callback into this source afterwards.
    session.onWaitForUser = onNote;
    const auto forget = qScopeGuard([&session] { session.onWaitForUser = {}; });
    try {
        switch (session.login()) {
        case LoginOutcome::LoggedIn:
            return std::nullopt;
        case LoginOutcome::NoCredentials:
            // The login has told the user where to enter them.
            return CheckOutcome::refused(
                QStringLiteral("Chybí přihlašovací údaje k účtu na portálu."), true);
        case LoginOutcome::Expired:
            return CheckOutcome::refused(loginExpiredText());
        case LoginOutcome::Refused:
            break;
        }
        // Refused breaks out of the switch to reach this return, as would any value the switch
        // does not name.
        return CheckOutcome::refused(loginRefusedText());
    } catch (const PortalError& e) {
        // A busy or interrupted session is no failed login, so the outcome is interrupted, as in
        // outcomeOf; any other error is a refusal that asks for a later check.
        if (e.cause() == PortalError::Cause::Interrupted || e.cause() == PortalError::Cause::Busy)
            return CheckOutcome::interrupted(e.message());
        return CheckOutcome::refused(QStringLiteral("Přihlášení k portálu se nezdařilo. ") +
                                     e.message() + QStringLiteral(" Zkuste kontrolu později."));
    }
}

std::variant<SourceReading, CheckOutcome> PortalSource::read(const WatchedRecord& record) {
    // A false from beforeLookup means the run was interrupted in its pause, so no page is asked
    // for.
    if (beforeLookup && !beforeLookup())
        return CheckOutcome::interrupted(QStringLiteral("Kontrola byla přerušena."));
    if (std::optional<Read> r = once(record))
        return *r;
    if (onNote)
        onNote(QStringLiteral("Portál žádá nové přihlášení, přihlašuji znovu."));
    // The relogin's own refusal or interruption becomes this record's outcome.
    if (std::optional<CheckOutcome> refused = logIn())
        return *refused;
    // Marks the second lookup, so that a page without owners after the fresh login is taken as
    // real; the guard resets the flag on every return.
    m_renewing = true;
    const auto renewed = qScopeGuard([this] { m_renewing = false; });
    if (std::optional<Read> r = once(record))
        return *r;
    // Reached only when both lookups showed the login gone.
    return CheckOutcome::refused(
        QStringLiteral("Ani po novém přihlášení portál neukazuje údaje. ") + loggedOutText() +
        u' ' + loginRefusedText());
}

namespace {

// Maps a session error to a record's outcome: Interrupted and Busy stop the check, Refused asks
// for a later check, TimeLimit and Unreachable fail with unreachable set, and Page, or any cause
// not listed, fails plainly.
CheckOutcome outcomeOf(const PortalError& e) {
    switch (e.cause()) {
    case PortalError::Cause::Interrupted:
    case PortalError::Cause::Busy:
        return CheckOutcome::interrupted(e.message());
    case PortalError::Cause::Refused:
        return CheckOutcome::refused(e.message() + QStringLiteral(" Zkuste kontrolu později."));
    case PortalError::Cause::TimeLimit:
    case PortalError::Cause::Unreachable: {
        CheckOutcome o = CheckOutcome::failed(e.message());
        o.unreachable = true;
        return o;
    }
    case PortalError::Cause::Page:
        break;
    }
    return CheckOutcome::failed(e.message());
}

} // namespace

std::optional<PortalSource::Read> PortalSource::once(const WatchedRecord& record) {
    PortalSession& session = m_session;
    PortalPage page;
    try {
        // The object's own address is one page instead of the search form's four or five.
        std::optional<PortalPage> direct;
        if (record.isknId)
            direct = session.objectPage(record);
        // When the direct address gives no page, the search form is used instead.
        page = direct ? std::move(*direct) : session.lookup(record);
    } catch (const PortalError& e) {
        return outcomeOf(e);
    }
    switch (page.kind) {
    case PageKind::LoggedOut:
        return std::nullopt;
    // The first page without owners is taken as a lost login, so read logs in and looks again. If
    // the renewed lookup shows such a page again, m_reloginUseless is set. Later records then go
    // straight to break, and the page fails as not comparable, with no further relogin for the
    // rest of the operation.
    case PageKind::InformationWithoutOwners:
        if (!m_reloginUseless && !m_renewing)
            return std::nullopt;
        m_reloginUseless = true;
        break;
    case PageKind::Protection:
    case PageKind::Other:
        // A protection or unrecognised page ends the record as refused rather than failed, so the
        // portal is not asked again.
        return CheckOutcome::refused(whyNotComparable(page) +
                                     QStringLiteral(" Další dotazy by portál mohl brát jako "
                                                    "zneužití; zkuste kontrolu později."));
    case PageKind::Information:
    case PageKind::Incomplete:
    case PageKind::SearchForm:
        break;
    }
    if (onPageRead)
        onPageRead(record);
    // Incomplete pages, search forms and accepted pages without owners fail here, after
    // onPageRead; only a search form adds the portal's own message from its parsed page.
    if (page.kind != PageKind::Information) {
        CheckOutcome o = CheckOutcome::failed(whyNotComparable(page), true);
        if (page.kind == PageKind::SearchForm)
            o.portalMessage = portalMessage(*page.parsed);
        return o;
    }
    SourceReading read;
    TParseKatastr earlier;
    try {
        // ExtractSections also fills earlier, which is kept only for sections whose table row has
        // names.
        read.reading.sections = ExtractSections(*page.parsed, &earlier);
    } catch (const AnalysisError& e) {
        return CheckOutcome::failed(e.message(), true);
    }
    for (const SectionRow& row : sectionTable())
        if (row.names)
            read.reading.earlierForms[row.section] = earlier[row.section];
    // A run through both sources asks the portal again only when this grows old.
    read.reading.alsoStored = {{QStringLiteral("portal_kontrola"), m_dm.now()}};
    read.page = page.markup;
    // A refusal or interruption while reading the deed replaces the whole reading, so the record's
    // sections are dropped with it.
    if (std::optional<CheckOutcome> end = readTitleDeed(record, page, read))
        return *end;
    return read;
}

std::optional<CheckOutcome> PortalSource::readTitleDeed(const WatchedRecord& record,
                                                        const PortalPage& page,
                                                        SourceReading& read) {
    std::optional<WatchedDeed> deed;
    try {
        deed = TitleDeedBook::reachedFrom(m_dm.ADOConnection, record.kind, record.id);
    } catch (const DatabaseError&) {
        return std::nullopt; // the record's own reading goes on; its deed waits
    }
    if (!deed)
        return std::nullopt;
    // Example: the page shows LV " 512" and the stored deed is "512"; after trimming they match
    // and the deed page is read. On a mismatch, the stored deed is handed back in deedLeft and no
    // further page is asked for.
    if (read.reading.sections.lv.trimmed() != deed->number) {
        read.deedLeft = deed;
        return std::nullopt;
    }
    // Logs why the deed was not read and returns nothing, so the record's reading stands without a
    // deed.
    const auto skipped = [&](const QString& why) {
        if (onNote)
            onNote(QStringLiteral("LV %1 se dnes nepřečetl: %2").arg(deed->number, why));
        return std::nullopt;
    };
    // One more page, at the pace of a reader following the link.
    if (beforeLookup && !beforeLookup())
        return CheckOutcome::interrupted(QStringLiteral("Kontrola byla přerušena."));
    std::optional<PortalPage> deedPage;
    try {
        deedPage = m_session.titleDeedPage(page);
    } catch (const PortalError& e) {
        // Only a Failed outcome is skipped, including an unreachable or timed-out deed page; an
        // interruption or refusal ends the record too.
        const CheckOutcome o = outcomeOf(e);
        if (o.result != CheckOutcome::Result::Failed)
            return o;
        return skipped(e.message());
    }
    if (!deedPage)
        return skipped(QStringLiteral("stránka objektu na LV neodkazuje."));
    // A protection page behind the link is refused, as on the record's own page.
    if (deedPage->kind == PageKind::Protection)
        return CheckOutcome::refused(whyNotComparable(*deedPage) +
                                     QStringLiteral(" Další dotazy by portál mohl brát jako "
                                                    "zneužití; zkuste kontrolu později."));
    std::optional<TitleDeed> deedRead;
    try {
        deedRead = veritam::readTitleDeed(*deedPage->parsed);
    } catch (const AnalysisError& e) {
        return skipped(e.message());
    }
    // A page that is not recognised as a title deed, or shows another deed's number, leaves the
    // deed unread.
    if (!deedRead || deedRead->number != deed->number)
        return skipped(QStringLiteral("portál neukázal stránku tohoto LV."));
    read.titleDeed = DeedReading{*deed, std::move(*deedRead), deedPage->markup};
    return std::nullopt;
}

} // namespace veritam
