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

/// The names in the first column of a table, sorted, one to a line; none for anything else
/// (the portal's "Není evidován žádný způsob ochrany.").
QString namesIn(ParsedPage::Element e) {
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

TParseKatastr ExtractSections(const ParsedPage& page) {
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
    }
    sections.rizeni = proceedingNumbers(proceedings).join(listSeparator());
    return sections;
}

} // namespace veritam
