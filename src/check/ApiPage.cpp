#include "check/ApiPage.h"

#include "analysis/PageRecognition.h"
#include "portal/ApiClient.h"
#include "store/RecordKind.h"

#include <QStringList>

namespace veritam {

namespace {

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

/// A label cell with its value one element further on, as the portal's area and share.
QString wrappedLabel(const QString& label, const QString& value) {
    return QStringLiteral("<tr><td class=\"nazev\">%1</td><td><strong>%2</strong></td></tr>\n")
        .arg(escaped(label), escaped(value));
}

} // namespace

QString ApiPage(RecordKind kind, const ApiObject& object, const std::vector<Section>& given,
                const std::map<QString, QString>& notes) {
    const QString heading = objectHeading(kind);
    QString labels;
    if (kind == RecordKind::Parcel)
        labels += wrappedLabel(QStringLiteral("Výměra [m2]:"), object.area);
    if (kind == RecordKind::Unit)
        labels += wrappedLabel(QStringLiteral("Podíl na společných částech domu a pozemku:"),
                               object.share);
    labels += QStringLiteral("<tr><td class=\"nazev\">Číslo LV:</td><td>%1</td></tr>\n")
                  .arg(escaped(object.lv));
    QStringList pending;
    for (const ApiProceedingRef& p : object.proceedings) {
        const auto note = notes.find(p.number);
        pending.append(
            escaped(p.number) +
            (note == notes.end() ? QString() : QStringLiteral(" (%1)").arg(escaped(note->second))));
    }
    QString protection;
    for (const QString& name : object.protection)
        protection += QStringLiteral("<tr><td>%1</td></tr>").arg(escaped(name));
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
