/*
 * Builds the HTML that compares one snapshot of a record with the previous one, section by
 * section. html decides first whether a comparison is possible: an unreadable shown snapshot or
 * previous snapshot yields a single note, and a first record lists its non-empty sections instead.
 * Otherwise SectionDiff::compare gives each section's change; table sections show removed and
 * added rows, text sections their old and new text. Unchanged sections are gathered into one grey
 * line at the end. All page text passes through toHtmlEscaped before it is put into markup.
 */
#include "history/ChangeReport.h"

#include "analysis/SectionDiff.h"
#include "store/SectionTable.h"

#include <QStringList>

namespace veritam::ChangeReport {

namespace {

// Each takes one already-escaped row or text through %1; the "−" and "+" signs keep the difference
// readable without the background colour.
const QString kRemoved = QStringLiteral("<div style=\"background:#fbdcdc\">&minus; %1</div>");
const QString kAdded = QStringLiteral("<div style=\"background:#d9f2d9\">+ %1</div>");

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Cells are escaped one by one and then joined by " | ", so a "|" inside a cell is not told apart
// from the separator.
QString row(const QStringList& cells) {
    QStringList parts;
    for (const QString& cell : cells)
        parts.append(escaped(cell));
    return parts.join(QStringLiteral(" | "));
}

QString heading(Section s) {
    return QStringLiteral("<p style=\"margin:6px 0 2px 0\"><b>%1</b></p>")
        .arg(escaped(sectionRow(s).title));
}

QString note(const QString& text) {
    return QStringLiteral("<p>%1</p>").arg(escaped(text));
}

/// The first record of an object: its sections as they were.
QString firstRecord(const SectionDiff::Snapshot& snapshot) {
    const TParseKatastr& sections = snapshot.sections;
    QString out = note(QStringLiteral("První záznam nemovitosti – není s čím srovnat. Oddíly:"));
    for (const SectionRow& section : sectionTable()) {
        const Section s = section.section;
        // A section is listed only when the snapshot gives it and its text is not blank.
        if (!snapshot.gives(s) || sections[s].trimmed().isEmpty())
            continue;
        out += heading(s);
        if (section.form != SectionForm::Text) {
            for (const QStringList& r : SectionDiff::rows(s, sections[s]))
                out += QStringLiteral("<div>%1</div>").arg(row(r));
        } else {
            out += QStringLiteral("<div>%1</div>").arg(escaped(sections[s]));
        }
    }
    return out;
}

} // namespace

// The order of the tests matters: a missing newer snapshot is reported even for a first record,
// and a first record never looks at older.
QString html(const Input& input) {
    if (!input.newer)
        return note(QStringLiteral("Tento snímek nelze přečíst jako stránku s údaji o nemovitosti, "
                                   "rozdíly proto nelze určit."));
    if (input.first)
        return firstRecord(*input.newer);
    if (!input.older)
        return note(QStringLiteral("Předchozí snímek nelze přečíst jako stránku s údaji "
                                   "o nemovitosti, rozdíly proto nelze určit."));
    QString changed;
    QStringList unchanged;
    for (const SectionDiff::Change& c : SectionDiff::compare(*input.older, *input.newer)) {
        // Blank in both snapshots means the section is left out entirely, neither listed as
        // changed nor folded into the unchanged line.
        const bool empty = input.older->sections[c.section].trimmed().isEmpty() &&
                           input.newer->sections[c.section].trimmed().isEmpty();
        if (empty)
            continue;
        if (!c.differs) {
            unchanged.append(sectionRow(c.section).title);
            continue;
        }
        changed += heading(c.section);
        if (sectionRow(c.section).form != SectionForm::Text) {
            for (const QStringList& r : c.removed)
                changed += kRemoved.arg(row(r));
            for (const QStringList& r : c.added)
                changed += kAdded.arg(row(r));
        } else {
            // A text section is shown whole, old then new, with no row-level difference.
            changed += kRemoved.arg(escaped(c.oldText)) + kAdded.arg(escaped(c.newText));
        }
    }
    QString out = changed.isEmpty()
                      ? note(QStringLiteral("Oddíly se oproti předchozímu záznamu neliší."))
                      : note(QStringLiteral("Oproti předchozímu záznamu:")) + changed;
    if (!unchanged.isEmpty())
        out += QStringLiteral("<p style=\"color:#606060\">Beze změny: %1.</p>")
                   .arg(escaped(unchanged.join(QStringLiteral(", "))));
    return out;
}

} // namespace veritam::ChangeReport
