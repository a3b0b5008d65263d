#include "analysis/SectionExtractor.h"

#include "analysis/InnerText.h"
#include "analysis/PageRecognition.h"
#include "analysis/ParsedPage.h"

#include <QRegularExpression>

#include <gumbo.h>

#include <array>
#include <optional>
#include <set>

namespace veritam {

TParseKatastr ExtractSections(const QString& markup) {
    return ExtractSections(ParsedPage(markup));
}

QStringList proceedingNumbers(const QString& text) {
    // Type letters, number / year - office: "V-1234/2026-101", "PGP-77/2026-702".
    static const QRegularExpression number(
        QStringLiteral("(?<![\\p{L}\\d-])\\p{Lu}{1,4}-\\d{1,7}/\\d{4}-\\d{3}(?![\\d/-])"));
    std::set<QString> found;
    for (auto it = number.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return {found.begin(), found.end()};
}

namespace {

/// Whether `e` or an element inside it holds the text of an empty section.
bool holdsEmptySection(ParsedPage::Element e) {
    std::vector<ParsedPage::Element> open{e};
    while (!open.empty()) {
        const ParsedPage::Element n = open.back();
        open.pop_back();
        if (isEmptySectionNotice(n))
            return true;
        const GumboVector& children = n->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            if (const auto* child = static_cast<const GumboNode*>(children.data[i]);
                child->type == GUMBO_NODE_ELEMENT)
                open.push_back(child);
    }
    return false;
}

/// The rows of a table, those of a table inside it excluded, each with whether it stands in
/// the table's head.
std::vector<std::pair<ParsedPage::Element, bool>> rowsOf(ParsedPage::Element table) {
    std::vector<std::pair<ParsedPage::Element, bool>> rows;
    const auto walk = [&rows](ParsedPage::Element parent, bool head, const auto& self) -> void {
        const GumboVector& children = parent->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type != GUMBO_NODE_ELEMENT)
                continue;
            switch (child->v.element.tag) {
            case GUMBO_TAG_TR:
                rows.emplace_back(child, head);
                break;
            case GUMBO_TAG_THEAD:
                self(child, true, self);
                break;
            case GUMBO_TAG_TBODY:
            case GUMBO_TAG_TFOOT:
                self(child, head, self);
                break;
            default:
                break;
            }
        }
    };
    walk(table, false, walk);
    return rows;
}

/// The first data cell of each row of a table: a header (a row in THEAD, or one of TH
/// cells, as the real portal writes it at the top of the body) and a row holding the empty
/// section's text give none; neither does anything but a table.
std::vector<ParsedPage::Element> firstDataCells(ParsedPage::Element e) {
    std::vector<ParsedPage::Element> firsts;
    if (e->v.element.tag != GUMBO_TAG_TABLE)
        return firsts;
    for (const auto& [row, head] : rowsOf(e)) {
        if (head || holdsEmptySection(row))
            continue;
        const GumboVector& cells = row->v.element.children;
        for (unsigned i = 0; i < cells.length; ++i) {
            const auto* cell = static_cast<const GumboNode*>(cells.data[i]);
            if (cell->type != GUMBO_NODE_ELEMENT)
                continue;
            if (cell->v.element.tag == GUMBO_TAG_TD) {
                firsts.push_back(cell);
                break;
            }
            if (cell->v.element.tag == GUMBO_TAG_TH)
                break; // a header row
        }
    }
    return firsts;
}

/// The names of a section read as names: the first data cell of each row, sorted, one to
/// a line.
QString namesIn(ParsedPage::Element e) {
    QStringList names;
    for (ParsedPage::Element cell : firstDataCells(e))
        if (const QString name = innerText(cell).simplified(); !name.isEmpty())
            names.append(name);
    names.sort();
    return names.join(u'\n');
}

/// The names as versions before this one read them: the first column of every line of the
/// table's text, header and empty-section text included.
QString earlierNamesIn(ParsedPage::Element e) {
    if (e->v.element.tag != GUMBO_TAG_TABLE)
        return {};
    QStringList names;
    for (const QString& line : innerText(e).split(u'\n'))
        if (const QString name = line.section(u'\t', 0, 0).trimmed(); !name.isEmpty())
            names.append(name);
    names.sort();
    return names.join(u'\n');
}

} // namespace

std::vector<ListedObject> objectsIn(ParsedPage::Element table) {
    std::vector<ListedObject> objects;
    for (ParsedPage::Element cell : firstDataCells(table)) {
        const ParsedPage::Element link = ParsedPage::firstLink(cell);
        ListedObject o{innerText(link ? link : cell).simplified(), QString()};
        if (link)
            o.address = ParsedPage::attribute(link, "href");
        if (!o.designation.isEmpty())
            objects.push_back(std::move(o));
    }
    return objects;
}

QString earlierNamesForm(const QString& names) {
    if (names.isEmpty())
        return {};
    QStringList all = names.split(u'\n');
    all.append(namesHeader());
    all.sort();
    return all.join(u'\n');
}

TParseKatastr ExtractSections(const ParsedPage& page, TParseKatastr* earlierForms) {
    const std::vector<ParsedPage::Element>& elements = page.elements();
    // The last match in document order wins; only its value is read, so that a page
    // repeating a label does not make the reading grow with the square of its size.
    struct Match {
        std::size_t value; ///< where the value lies
        QString label;
    };
    std::array<std::optional<Match>, kSectionCount> last;
    QString proceedings;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const ParsedPage::Element e = elements[i];
        if (ParsedPage::isLabelCell(e)) {
            const QString text = ParsedPage::labelText(e);
            for (const AttributeLabel& label : attributeLabels())
                if (label.labels(text))
                    last[static_cast<std::size_t>(label.section)] =
                        Match{i + (label.wrapped ? 2 : 1), text};
        } else if (const std::optional<Section> s = sectionOfHeading(e)) {
            last[static_cast<std::size_t>(*s)] = Match{i + 1, ParsedPage::labelText(e)};
        } else if (isProceedingsNotice(e)) {
            proceedings += innerText(e) + u'\n';
        }
    }
    TParseKatastr sections;
    for (const SectionRow& row : sectionTable()) {
        const std::optional<Match>& m = last[static_cast<std::size_t>(row.section)];
        if (!m)
            continue;
        if (m->value >= elements.size())
            throw AnalysisError(QStringLiteral("Na stránce chybí údaj za „%1“.").arg(m->label));
        sections[row.section] =
            row.names ? namesIn(elements[m->value]) : innerText(elements[m->value]);
        if (row.names && earlierForms)
            (*earlierForms)[row.section] = earlierNamesIn(elements[m->value]);
    }
    sections.rizeni = proceedingNumbers(proceedings).join(listSeparator());
    return sections;
}

} // namespace veritam
