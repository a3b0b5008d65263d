#pragma once

#include "analysis/ParsedPage.h"
#include "store/RecordKind.h"
#include "store/SectionTable.h"

#include <QString>

#include <optional>
#include <vector>

namespace veritam {

/// What the portal showed after a lookup. Only an information page with its owners is
/// compared with the last check; anything else must never pass for a change of the object.
enum class PageKind {
    Information, ///< an object's information page, its owners section among its sections
    /// Sections but no owners, and no sign whether the visitor is logged in: what a
    /// visitor without a login may get.
    InformationWithoutOwners,
    /// The object's page without its sections, or without the owners while the visitor is
    /// logged in: this object's page is odd, the portal is not refusing.
    Incomplete,
    SearchForm, ///< the search form again: nothing found, or the input refused
    LoggedOut,  ///< the login form, a code from a picture, or the header's login link
    Protection, ///< the traffic protection: the portal refuses further queries
    Other,      ///< anything else: maintenance, an error page, a page of no object
};

PageKind recognisePage(const ParsedPage& page);
PageKind recognisePage(const QString& markup);

/// A label cell of an information page's attributes and where its value lies: in the element
/// right after it, or (`wrapped`) in the one after that, as the portal wraps the area and the
/// share in a further element.
struct AttributeLabel {
    Section section;
    QString text;      ///< as the portal writes it
    qsizetype matched; ///< the first characters that identify it (the share's label varies);
                       ///< 0: the whole text
    bool wrapped;

    bool labels(const QString& cellText) const {
        return matched == 0 ? cellText == text : cellText.left(matched) == text.left(matched);
    }
};
/// The area, the share and the title deed's number.
const std::vector<AttributeLabel>& attributeLabels();

/// Whether the page's header shows the visitor logged in (its logout link).
bool showsLoggedIn(const ParsedPage& page);

/// The kind of object an information page shows, by its main heading; none without one.
std::optional<RecordKind> objectKind(const ParsedPage& page);
/// The sections a page of the API's values says it gives (its meta "oddily"); nothing for
/// any other page.
std::optional<std::vector<Section>> sectionsGiven(const ParsedPage& page);
/// The meta element by which a page of the API's values names the sections it gives.
QString sectionsGivenMeta(const std::vector<Section>& sections);

/// The main heading of the kind's information page: "Informace o pozemku".
QString objectHeading(RecordKind kind);
/// Whether the page shows an object: its main heading or label cells say so.
bool showsObject(const ParsedPage& page);

/// The section an H2 heading opens (owners, protection, restrictions, other records).
std::optional<Section> sectionOfHeading(ParsedPage::Element element);
/// A paragraph that names the proceedings under way on the object.
bool isProceedingsNotice(ParsedPage::Element element);
/// The element that stands for an empty section (`div.nenalezenydata`).
bool isEmptySectionNotice(ParsedPage::Element element);
/// The header cell's text above the protection's names.
QString namesHeader();
/// The sections opened by a heading that the page lacks, in the table's order.
std::vector<Section> missingSections(const ParsedPage& page);

/// The message the portal put on a search page that it could not answer ("Katastrální území
/// nebylo nalezeno."); empty when the page carries none.
QString portalMessage(const ParsedPage& page);

/// What the page calls itself (its title, else its first heading), to tell the user what
/// the portal showed instead of an object.
QString pageHeadline(const ParsedPage& page);

} // namespace veritam
