/*
 * Turns a classified portal page into the text shown to the user. The text is empty for an
 * information page with owners and otherwise gives a reason chosen by the page kind. Fixed texts
 * cover a lost, refused or expired login.
 */
#include "portal/PageVerdict.h"

#include <QStringList>

namespace veritam {

namespace {

QString missingText(const ParsedPage& page) {
    QStringList titles;
    // Collects the title of each section that `missingSections` reports absent.
    for (Section s : missingSections(page))
        titles.append(sectionRow(s).title);
    if (titles.isEmpty()) // the headings are there, the owners' rows are not
        return QStringLiteral("Stránka objektu neukazuje vlastníky.");
    // Worked case: one missing section gives "oddíl X", and two give "oddíly X, Y".
    return (titles.size() == 1 ? QStringLiteral("Stránka objektu neobsahuje oddíl %1.")
                               : QStringLiteral("Stránka objektu neobsahuje oddíly %1."))
        .arg(titles.join(QStringLiteral(", ")));
}

} // namespace

QString whyNotComparable(const PortalPage& page) {
    switch (page.kind) {
    case PageKind::Information:
        return {};
    case PageKind::SearchForm:
        // The portal's own message, when the search form carries one, is quoted to the user.
        if (const QString said = portalMessage(*page.parsed); !said.isEmpty())
            return QStringLiteral("Portál objekt nenašel: „%1“ Zkontrolujte čísla a kódy záznamu.")
                .arg(said);
        return QStringLiteral("Portál objekt nenašel (vrátil vyhledávací formulář); "
                              "zkontrolujte čísla a kódy záznamu.");
    case PageKind::InformationWithoutOwners:
        return QStringLiteral("Stránka objektu na portálu neukazuje vlastníky, "
                              "nelze ji porovnat s minulou kontrolou.");
    case PageKind::Incomplete:
        return missingText(*page.parsed);
    case PageKind::LoggedOut:
        return loggedOutText();
    // Protection and Other pages fall through to a text naming the page's headline and address. An
    // empty headline is shown as "bez názvu".
    case PageKind::Protection:
    case PageKind::Other:
        break;
    }
    const QString headline = pageHeadline(*page.parsed);
    return QStringLiteral("Portál místo údajů o objektu ukázal stránku „%1“ (%2).")
        .arg(headline.isEmpty() ? QStringLiteral("bez názvu") : headline, page.address);
}

QString loggedOutText() {
    return QStringLiteral("Portál žádá přihlášení nebo opsání kódu z obrázku: "
                          "přihlášení k účtu neplatí.");
}

QString loginRefusedText() {
    return QStringLiteral("Portál katastru odmítl přihlášení: jméno nebo heslo neplatí. "
                          "Opravte je v okně \"O programu\" (Nastavení → Zadat heslo do CUZK).");
}

QString loginExpiredText() {
    return QStringLiteral("Přihlášení k portálu vypršelo; přihlaste se v okně Nahlížení do KN, "
                          "nebo nastavte zdroj api.");
}

} // namespace veritam
