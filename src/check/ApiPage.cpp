/*
 * Builds the HTML page kept as the snapshot of an object read through the API, laid out like the
 * portal's information page so that the section extractor reads it as it reads a portal page.
 * Attribute rows follow the portal's own label list, filtered to the given sections. Proceeding
 * numbers carry their notes in parentheses, and protection names form a table or the "none
 * recorded" block. The given sections go into the head as meta. Every value taken from the object
 * or the notes is HTML-escaped before it is placed.
 */
#include "check/ApiPage.h"

#include "analysis/PageRecognition.h"
#include "portal/ApiClient.h"
#include "store/RecordKind.h"

#include <QStringList>

#include <algorithm>

namespace veritam {

namespace {

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

/// An attribute's row as the portal writes it, so that the extractor reads it back.
QString attributeRow(const AttributeLabel& label, const QString& value) {
    // The label's `wrapped` flag puts the value in <strong>, the markup the extractor expects for
    // that label; the label text is escaped as well.
    const QString shown =
        label.wrapped ? QStringLiteral("<strong>%1</strong>").arg(escaped(value)) : escaped(value);
    return QStringLiteral("<tr><td class=\"nazev\">%1</td><td>%2</td></tr>\n")
        .arg(escaped(label.text), shown);
}

// Only area, share and title deed come from the object. Any other section gives an empty value,
// but ApiPage only asks for sections found in `given`.
QString attributeValue(const ApiObject& object, Section section) {
    switch (section) {
    case Section::Area:
        return object.area;
    case Section::Share:
        return object.share;
    case Section::TitleDeed:
        return object.lv;
    default:
        return {};
    }
}

} // namespace

QString ApiPage(RecordKind kind, const ApiObject& object, const std::vector<Section>& given,
                const std::map<QString, QString>& notes) {
    const QString heading = objectHeading(kind);
    QString labels;
    // Rows keep the order of attributeLabels(), not of `given`; a label whose section is not given
    // gets no row at all.
    for (const AttributeLabel& label : attributeLabels())
        if (std::ranges::find(given, label.section) != given.end())
            labels += attributeRow(label, attributeValue(object, label.section));
    QStringList pending;
    // A proceeding with a note becomes "NUMBER (note)", one without a note just its number; the
    // list is joined by ", " below.
    for (const ApiProceedingRef& p : object.proceedings) {
        const auto note = notes.find(p.number);
        pending.append(
            escaped(p.number) +
            (note == notes.end() ? QString() : QStringLiteral(" (%1)").arg(escaped(note->second))));
    }
    QString protection;
    for (const QString& name : object.protection)
        protection += QStringLiteral("<tr><td>%1</td></tr>").arg(escaped(name));
    // A single multi-argument arg() fills %1 to %6 in one pass, so a value containing "%" is not
    // substituted again. %1 (heading) appears twice, and the paragraph of proceedings is omitted
    // entirely when there are none.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"cs\"><head><meta charset=\"utf-8\">%6"
               "<title>%1 - API katastru nemovitostí</title></head><body>\n<h1>%1</h1>\n"
               "<p>Údaje z API katastru nemovitostí (id %2). Vlastníky, omezení vlastnického "
               "práva a jiné zápisy API neuvádí.</p>\n<table class=\"atributy\"><tbody>\n%3"
               "</tbody></table>\n%4<h2>Způsob ochrany nemovitosti</h2>\n%5\n</body></html>\n")
        .arg(escaped(heading), QString::number(object.id), labels,
             pending.isEmpty()
                 ? QString()
                 : QStringLiteral("<p class=\"plomba\">Objekt je dotčen změnou právního vztahu: "
                                  "%1</p>\n")
                       .arg(pending.join(QStringLiteral(", "))),
             protection.isEmpty()
                 ? QStringLiteral("<div class=\"nenalezenydata\">Není evidován žádný způsob "
                                  "ochrany.</div>")
                 : QStringLiteral("<table><tbody>%1</tbody></table>").arg(protection),
             sectionsGivenMeta(given));
}

} // namespace veritam
