/*
 * Compares two snapshots of one object section by section, in the order of the section table. Text
 * sections are compared whole, while table and list sections are split into rows and compared as
 * multisets, so a row that only moved is no change. readSnapshot builds a snapshot from saved
 * markup and accepts only pages of the API's values or information pages with owners.
 */
#include "analysis/SectionDiff.h"

#include "analysis/PageRecognition.h"
#include "analysis/ParsedPage.h"
#include "analysis/SectionExtractor.h"

#include <algorithm>
#include <map>

namespace veritam::SectionDiff {

namespace {

/// The rows of `from` that `other` does not hold, counting repeated rows one by one.
std::vector<QStringList> missingFrom(const std::vector<QStringList>& from,
                                     const std::vector<QStringList>& other) {
    // Counts each row of other, and each row of from uses up one count. For example, from [a, a,
    // b] against other [a] gives [a, b].
    std::map<QStringList, int> left;
    for (const QStringList& row : other)
        ++left[row];
    std::vector<QStringList> missing;
    for (const QStringList& row : from) {
        int& count = left[row];
        if (count > 0)
            --count;
        else
            missing.push_back(row);
    }
    return missing;
}

} // namespace

std::vector<QStringList> rows(Section section, const QString& sectionText) {
    std::vector<QStringList> result;
    if (sectionRow(section).form == SectionForm::List) {
        for (const QString& item : listItems(sectionText))
            result.push_back({item});
        return result;
    }
    for (const QString& line : sectionText.split(u'\n')) {
        // Blank lines give no row, and cells are trimmed, so white space around a cell never
        // counts as a change.
        if (line.trimmed().isEmpty())
            continue;
        QStringList cells = line.split(u'\t');
        for (QString& cell : cells)
            cell = cell.trimmed();
        result.push_back(cells);
    }
    return result;
}

bool Snapshot::gives(Section section) const {
    return given.empty() || std::ranges::find(given, section) != given.end();
}

std::vector<Change> compare(const Snapshot& olderSnapshot, const Snapshot& newerSnapshot) {
    const TParseKatastr& older = olderSnapshot.sections;
    const TParseKatastr& newer = newerSnapshot.sections;
    std::vector<Change> changes;
    for (const SectionRow& row : sectionTable()) {
        const Section s = row.section;
        // A section one source does not give is no difference.
        if (!olderSnapshot.gives(s) || !newerSnapshot.gives(s))
            continue;
        Change c;
        c.section = s;
        if (row.form == SectionForm::Text) {
            c.oldText = older[s];
            c.newText = newer[s];
            c.differs = c.oldText != c.newText;
        } else {
            const std::vector<QStringList> before = rows(s, older[s]);
            const std::vector<QStringList> after = rows(s, newer[s]);
            c.removed = missingFrom(before, after);
            c.added = missingFrom(after, before);
            c.differs = !c.removed.empty() || !c.added.empty();
        }
        changes.push_back(c);
    }
    return changes;
}

std::optional<Snapshot> readSnapshot(const QByteArray& content) {
    const ParsedPage page(QString::fromUtf8(content));
    // A page that names its sections is taken as it stands; any other page must be an information
    // page with its owners.
    std::optional<std::vector<Section>> given = sectionsGiven(page);
    if (!given && recognisePage(page) != PageKind::Information)
        return std::nullopt;
    try {
        // A label or heading with no element after it makes extraction throw, and that gives no
        // snapshot either.
        return Snapshot{ExtractSections(page), given.value_or(std::vector<Section>{})};
    } catch (const AnalysisError&) {
        return std::nullopt;
    }
}

} // namespace veritam::SectionDiff
