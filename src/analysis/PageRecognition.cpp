#include "analysis/PageRecognition.h"

#include "analysis/InnerText.h"

#include <gumbo.h>

#include <algorithm>

namespace veritam {

namespace {

/// Everything the recognition relies on of the portal's markup, in one place.
struct Markers {
    /// Controls of the three search forms; any of them means the search form came back.
    QStringList searchControls{QStringLiteral("ctl00_bodyPlaceHolder_btnVyhledat"),
                               QStringLiteral("ctl00_bodyPlaceHolder_vyberObecKU_vyberKU_txtKU"),
                               QStringLiteral("ctl00_bodyPlaceHolder_vyberObec_txtObec")};
    /// The login form's inputs.
    QStringList loginInputs{QStringLiteral("PAR_LoginUsername"),
                            QStringLiteral("PAR_LoginPassword")};
    /// The header's link to log out, shown to a logged-in visitor, and to log in.
    QString logoutLink = QStringLiteral("ctl00_loginView_linkLogout");
    QString loginLink = QStringLiteral("ctl00_loginView_linkLogin");
    /// The main headings of the three kinds of information page.
    std::vector<std::pair<QString, RecordKind>> objectHeadings{
        {QStringLiteral("Informace o pozemku"), RecordKind::Parcel},
        {QStringLiteral("Informace o stavbě"), RecordKind::Building},
        {QStringLiteral("Informace o jednotce"), RecordKind::Unit}};
    /// Titles of the traffic protection's page.
    QStringList protectionTitles{QStringLiteral("Omezení přístupu")};
    /// The attributes' label cells whose values are sections.
    std::vector<AttributeLabel> attributeLabels{
        {Section::Area, QStringLiteral("Výměra [m2]:"), 0, true},
        {Section::Share, QStringLiteral("Podíl na společných částech domu a pozemku:"), 8, true},
        {Section::TitleDeed, QStringLiteral("Číslo LV:"), 0, false}};
    /// The class of the element that stands for an empty section ("Není evidován žádný
    /// způsob ochrany.").
    QString emptySectionClass = QStringLiteral("nenalezenydata");
    /// The header cell of the protection's table, which earlier versions read as a name.
    QString namesHeader = QStringLiteral("Název");
    /// The class of the paragraph naming the pending proceedings.
    QString proceedingsClass = QStringLiteral("plomba");
    /// Words in the id or class of the element that carries a search form's message
    /// ("ctl00_hlaseniOnMasterPage", "lblChyba", class "chyba"), compared without case.
    QStringList messageWords{QStringLiteral("hlaseni"), QStringLiteral("chyba")};
    /// The name of the meta element in which the program's page of the API's values lists
    /// the sections it gives (its own marker, not the portal's).
    QString givenMeta = QStringLiteral("oddily");
};

const Markers& markers() {
    static const Markers m;
    return m;
}

bool hasClass(ParsedPage::Element e, const QString& name) {
    return ParsedPage::attribute(e, "class").split(u' ', Qt::SkipEmptyParts).contains(name);
}

/// The login form's inputs, or a code to copy from a picture, which the portal asks only
/// of visitors without a login.
bool asksForLogin(ParsedPage::Element e) {
    if (markers().loginInputs.contains(ParsedPage::attribute(e, "name")))
        return true;
    for (const char* attribute : {"id", "name", "class", "src"})
        if (ParsedPage::attribute(e, attribute)
                .contains(QLatin1String("captcha"), Qt::CaseInsensitive))
            return true;
    return false;
}

std::optional<RecordKind> kindOfHeading(const QString& heading) {
    for (const auto& [text, kind] : markers().objectHeadings)
        if (text == heading)
            return kind;
    return std::nullopt;
}

/// What one walk over the page finds.
struct Signs {
    std::vector<Section> sections;
    bool login = false;
    bool loggedIn = false;
    bool loggedOut = false;
    bool searchForm = false;
    bool objectPage = false;         ///< its main heading or its label cells say so
    std::optional<RecordKind> shown; ///< the kind its main heading names

    explicit Signs(const ParsedPage& page) {
        const Markers& m = markers();
        for (const ParsedPage::Element e : page.elements()) {
            if (const std::optional<Section> s = sectionOfHeading(e))
                sections.push_back(*s);
            const QString id = ParsedPage::attribute(e, "id");
            login = login || asksForLogin(e);
            loggedIn = loggedIn || id == m.logoutLink;
            loggedOut = loggedOut || id == m.loginLink;
            searchForm = searchForm || m.searchControls.contains(id);
            if (!shown && e->v.element.tag == GUMBO_TAG_H1)
                shown = kindOfHeading(ParsedPage::labelText(e));
            objectPage = objectPage || ParsedPage::isLabelCell(e) || shown;
        }
    }
    bool has(Section s) const {
        return std::find(sections.begin(), sections.end(), s) != sections.end();
    }
};

} // namespace

std::optional<Section> sectionOfHeading(ParsedPage::Element element) {
    if (element->v.element.tag != GUMBO_TAG_H2)
        return std::nullopt;
    const QString text = ParsedPage::labelText(element);
    for (const SectionRow& row : sectionTable())
        if (row.form == SectionForm::Table && text == row.title)
            return row.section;
    return std::nullopt;
}

bool isProceedingsNotice(ParsedPage::Element element) {
    return element->v.element.tag == GUMBO_TAG_P && hasClass(element, markers().proceedingsClass);
}

bool isEmptySectionNotice(ParsedPage::Element element) {
    return hasClass(element, markers().emptySectionClass);
}

QString namesHeader() {
    return markers().namesHeader;
}

std::vector<Section> missingSections(const ParsedPage& page) {
    const Signs signs(page);
    std::vector<Section> missing;
    for (const SectionRow& row : sectionTable())
        if (row.form == SectionForm::Table && !signs.has(row.section))
            missing.push_back(row.section);
    return missing;
}

PageKind recognisePage(const QString& markup) {
    return recognisePage(ParsedPage(markup));
}

PageKind recognisePage(const ParsedPage& page) {
    const Signs signs(page);
    if (signs.has(Section::Owners))
        return PageKind::Information;
    if (markers().protectionTitles.contains(page.title().section(QStringLiteral(" - "), 0, 0)))
        return PageKind::Protection;
    const bool object = signs.objectPage || !signs.sections.empty();
    // A visitor still logged in is refused, or the object's page is odd; never logged out.
    if (signs.loggedIn) {
        if (signs.login) // a code asked of a logged-in visitor: the protection's
            return PageKind::Other;
        if (signs.searchForm)
            return PageKind::SearchForm;
        return object ? PageKind::Incomplete : PageKind::Other;
    }
    if (signs.login || signs.loggedOut)
        return PageKind::LoggedOut;
    if (signs.searchForm)
        return PageKind::SearchForm;
    if (!signs.sections.empty())
        return PageKind::InformationWithoutOwners;
    return object ? PageKind::Incomplete : PageKind::Other;
}

const std::vector<AttributeLabel>& attributeLabels() {
    return markers().attributeLabels;
}

bool showsLoggedIn(const ParsedPage& page) {
    return Signs(page).loggedIn;
}

std::optional<std::vector<Section>> sectionsGiven(const ParsedPage& page) {
    const auto given = [](ParsedPage::Element e) -> std::optional<std::vector<Section>> {
        if (e->type != GUMBO_NODE_ELEMENT || e->v.element.tag != GUMBO_TAG_META ||
            ParsedPage::attribute(e, "name") != markers().givenMeta)
            return std::nullopt;
        std::vector<Section> sections;
        const QStringList names =
            ParsedPage::attribute(e, "content").split(u',', Qt::SkipEmptyParts);
        for (const SectionRow& row : sectionTable())
            if (names.contains(row.name))
                sections.push_back(row.section);
        return sections;
    };
    // In the head of the page itself; in the body of a snapshot, whose own head comes first.
    if (const ParsedPage::Element head = page.head()) {
        const GumboVector& children = head->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            if (auto sections = given(static_cast<const GumboNode*>(children.data[i])))
                return sections;
    }
    for (const ParsedPage::Element e : page.elements())
        if (auto sections = given(e))
            return sections;
    return std::nullopt;
}

QString sectionsGivenMeta(const std::vector<Section>& sections) {
    QStringList names;
    for (Section s : sections)
        names.append(sectionRow(s).name);
    return QStringLiteral("<meta name=\"%1\" content=\"%2\">")
        .arg(markers().givenMeta, names.join(u','));
}

QString objectHeading(RecordKind kind) {
    for (const auto& [text, k] : markers().objectHeadings)
        if (k == kind)
            return text;
    return {};
}

std::optional<RecordKind> objectKind(const ParsedPage& page) {
    return Signs(page).shown;
}

bool showsObject(const ParsedPage& page) {
    return Signs(page).objectPage;
}

QString portalMessage(const ParsedPage& page) {
    QStringList texts;
    for (const ParsedPage::Element e : page.elements()) {
        const QString names =
            ParsedPage::attribute(e, "id") + u' ' + ParsedPage::attribute(e, "class");
        const bool carries = std::ranges::any_of(markers().messageWords, [&](const QString& w) {
            return names.contains(w, Qt::CaseInsensitive);
        });
        if (!carries)
            continue;
        // A message box and the span inside it say the same once.
        const QString text = innerText(e, 1024).simplified();
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    return texts.join(u' ');
}

QString pageHeadline(const ParsedPage& page) {
    if (const QString title = page.title(); !title.isEmpty())
        return title;
    for (const ParsedPage::Element e : page.elements()) {
        const GumboTag tag = e->v.element.tag;
        if (tag == GUMBO_TAG_H1 || tag == GUMBO_TAG_H2)
            return innerText(e).simplified();
    }
    return {};
}

} // namespace veritam
