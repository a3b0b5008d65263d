/*
 * Reads the portal's title deed page from the flat list of elements a ParsedPage gives. It finds
 * the page's heading, then the value cells after the "Číslo LV:" and "Katastrální území:" labels.
 * The owners' section is taken through ExtractSections, and under each list heading it reads the
 * first table of objects. It also turns objects into the sorted keys the stored list uses, and
 * finds the deed link on a parcel's or building's information page.
 */
#include "analysis/TitleDeedPage.h"

#include "analysis/InnerText.h"
#include "analysis/PageRecognition.h"
#include "analysis/ParsedPage.h"
#include "analysis/SectionExtractor.h"

#include <gumbo.h>

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <utility>

namespace veritam {

namespace {

/// The page's markers, as the real portal writes them.
struct Markers {
    QString heading = QStringLiteral("Seznam nemovitostí na LV");
    QString number = QStringLiteral("Číslo LV:");
    QString territory = QStringLiteral("Katastrální území:");
    std::array<std::pair<DeedObjectKind, QString>, 4> lists = {
        {{DeedObjectKind::Parcel, QStringLiteral("Pozemky")},
         {DeedObjectKind::Building, QStringLiteral("Stavby")},
         {DeedObjectKind::Unit, QStringLiteral("Jednotky")},
         {DeedObjectKind::BuildingRight, QStringLiteral("Práva stavby")}}};
};

// A single Markers instance is built on first use and shared by every caller.
const Markers& markers() {
    static const Markers m;
    return m;
}

bool isTag(ParsedPage::Element e, GumboTag tag) {
    return e->v.element.tag == tag;
}

/// The value cell of the label cell at `i`: the next cell after it.
ParsedPage::Element valueAfter(const std::vector<ParsedPage::Element>& elements, std::size_t i) {
    // The search runs on past the label to the next td or th, wherever it lies. It returns null
    // when no cell follows.
    for (std::size_t j = i + 1; j < elements.size(); ++j)
        if (isTag(elements[j], GUMBO_TAG_TD) || isTag(elements[j], GUMBO_TAG_TH))
            return elements[j];
    return nullptr;
}

/// The value of the label `label`, or none.
ParsedPage::Element labelled(const ParsedPage& page, const QString& label) {
    const std::vector<ParsedPage::Element>& elements = page.elements();
    // The first label cell whose text matches is used; any later match is ignored.
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (ParsedPage::isLabelCell(elements[i]) && ParsedPage::labelText(elements[i]) == label)
            return valueAfter(elements, i);
    return nullptr;
}

} // namespace

QString deedObjectWord(DeedObjectKind kind) {
    switch (kind) {
    case DeedObjectKind::Parcel:
        return QStringLiteral("parcela");
    case DeedObjectKind::Building:
        return QStringLiteral("stavba");
    case DeedObjectKind::Unit:
        return QStringLiteral("jednotka");
    case DeedObjectKind::BuildingRight:
        return QStringLiteral("právo stavby");
    }
    // This is reached only for a value outside the enum's four kinds.
    return {};
}

QString DeedObject::key() const {
    return deedObjectWord(kind) + u' ' + designation;
}

QString TitleDeed::objectsText() const {
    QStringList keys;
    for (const DeedObject& o : objects)
        keys.append(o.key());
    // Sorting first puts duplicates next to each other, so an object listed twice gives one line.
    keys.sort();
    keys.removeDuplicates();
    return keys.join(u'\n');
}

std::optional<TitleDeed> readTitleDeed(const ParsedPage& page) {
    const std::vector<ParsedPage::Element>& elements = page.elements();
    const auto heading = std::ranges::find_if(elements, [](ParsedPage::Element e) {
        return isTag(e, GUMBO_TAG_H1) && ParsedPage::labelText(e) == markers().heading;
    });
    if (heading == elements.end())
        return std::nullopt;
    TitleDeed deed;
    if (const ParsedPage::Element number = labelled(page, markers().number))
        deed.number = innerText(number).simplified();
    if (const ParsedPage::Element territory = labelled(page, markers().territory)) {
        // "Nové Město [727181]"
        static const QRegularExpression named(QStringLiteral("^(.*?)\\s*\\[(\\d+)\\]$"));
        const QString text = innerText(territory).simplified();
        const QRegularExpressionMatch m = named.match(text);
        deed.territoryName = m.hasMatch() ? m.captured(1) : text;
        deed.territoryCode = m.hasMatch() ? m.captured(2).toLongLong() : 0;
    }
    // A page with the heading but no deed number read is not taken as a deed.
    if (deed.number.isEmpty())
        return std::nullopt;
    // An AnalysisError from ExtractSections passes on to the caller.
    deed.owners = ExtractSections(page).vlastnici;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!isTag(elements[i], GUMBO_TAG_H2))
            continue;
        const QString title = ParsedPage::labelText(elements[i]);
        // The H2 text must equal one of the four list titles exactly. Any other heading is
        // skipped.
        const auto list =
            std::ranges::find(markers().lists, title, &std::pair<DeedObjectKind, QString>::second);
        if (list == markers().lists.end())
            continue;
        // Its table, or the notice of an empty list, before the next heading.
        for (std::size_t j = i + 1; j < elements.size() && !isTag(elements[j], GUMBO_TAG_H2); ++j) {
            if (isEmptySectionNotice(elements[j]))
                break;
            if (isTag(elements[j], GUMBO_TAG_TABLE)) {
                for (ListedObject& o : objectsIn(elements[j]))
                    deed.objects.push_back(
                        {list->first, std::move(o.designation), std::move(o.address)});
                break;
            }
        }
    }
    return deed;
}

QString titleDeedLink(const ParsedPage& informationPage) {
    const ParsedPage::Element value = labelled(informationPage, markers().number);
    if (!value)
        return {};
    // Only the first link inside the value cell is read. A value without a link gives an empty
    // address.
    if (const ParsedPage::Element link = ParsedPage::firstLink(value))
        return ParsedPage::attribute(link, "href");
    return {};
}

} // namespace veritam
