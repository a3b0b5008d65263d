/*
 * Reads which cadastral object a parsed portal page shows, as the same column values a watched
 * record stores. `walk` finds label cells, takes the text a fixed number of elements after each
 * one, and hands it to a per-label setter. `parcel`, `building` and `unit` turn those texts into
 * codes and numbers. `read` picks one of them by record kind. `showsObjectOf` compares the result
 * with the record to decide whether the page is about that record's object.
 */
#include "analysis/PageIdentity.h"

#include "analysis/InnerText.h"
#include "analysis/PageRecognition.h"
#include "analysis/ParsedPage.h"
#include "store/WatchedRecord.h"

#include <functional>
#include <map>

namespace veritam::PageIdentity {

namespace {

/// Walks every label cell of the page; `read` tells, for a label text, how many elements
/// on its value lies (1 or 2) and what to do with the value's text.
struct Label {
    // How many elements after the label cell the value lies.
    std::size_t offset;
    std::function<void(const QString&)> take;
};

void walk(const ParsedPage& page, const std::map<QString, Label>& labels) {
    const std::vector<ParsedPage::Element>& elements = page.elements();
    // The last match of each label wins; only its value is read.
    std::map<const Label*, std::size_t> last;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!ParsedPage::isLabelCell(elements[i]))
            continue;
        const auto label = labels.find(ParsedPage::labelText(elements[i]));
        // A label whose value would fall past the last element is ignored.
        if (label != labels.end() && i + label->second.offset < elements.size())
            last[&label->second] = i + label->second.offset;
    }
    // Setters run in pointer order rather than page order. That is harmless, because each setter
    // fills its own variable.
    for (const auto& [label, value] : last)
        label->take(innerText(elements[value]));
}

/// "a/b" split at its first "/"; without one, `whole` says which side takes the text.
std::pair<QString, QString> split(const QString& text, bool wholeIsFirst) {
    // Only the first slash splits. Example: "12/3" gives "12" and "3".
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return wholeIsFirst ? std::pair{text, QString()} : std::pair{QString(), text};
    return {text.left(slash), text.mid(slash + 1)};
}

} // namespace

QString codeIn(const QString& placeText) {
    const qsizetype open = placeText.indexOf(u'[');
    // Without "[" the code is searched for from the start. Without "]" the result is empty.
    // Example: "Benice [602582]" gives "602582".
    const qsizetype start = open < 0 ? 0 : open + 1;
    const qsizetype close = placeText.indexOf(u']', start);
    return close < 0 ? QString() : placeText.mid(start, close - start);
}

Parcel parcel(const ParsedPage& page) {
    Parcel p;
    QString number;
    QString territory;
    walk(page,
         {{QStringLiteral("Parcelní číslo:"), {1, [&](const QString& t) { number = t; }}},
          {QStringLiteral("Katastrální území:"), {1, [&](const QString& t) { territory = t; }}},
          {QStringLiteral("Typ parcely:"),
           {1,
            [&](const QString& t) {
                if (t == QStringLiteral("Parcela zjednodušené evidence"))
                    p.typ_parcely = QStringLiteral("PZE");
            }}},
          {QStringLiteral("Zdroj parcely ZE:"),
           {1, [&](const QString& t) {
                static const std::map<QString, QString> sources = {
                    {QStringLiteral("Evidence nemovitostí"), QStringLiteral("3")},
                    {QStringLiteral("Pozemkový katastr"), QStringLiteral("4")},
                    {QStringLiteral("Přídělový plán nebo jiný podklad"), QStringLiteral("6")}};
                if (const auto s = sources.find(t); s != sources.end())
                    p.puvod_parcely = s->second;
            }}}});
    // "st. 12/3" splits into "st. 12" and "3" before the prefix is handled.
    std::tie(p.cislo_1, p.cislo_2) = split(number, true);
    if (number.contains(QLatin1String("st. "))) {
        p.druh_cislovani = QStringLiteral("1");
        // This drops the four characters of "st. ", leaving "12".
        p.cislo_1 = p.cislo_1.mid(4);
    } else {
        p.druh_cislovani = QStringLiteral("2");
    }
    p.uzemi = codeIn(territory);
    return p;
}

Building building(const ParsedPage& page) {
    Building b;
    QString number;
    QString municipality;
    QString part;
    QString type;
    walk(page, {{QStringLiteral("Stavba:"), {2, [&](const QString& t) { number = t; }}},
                {QStringLiteral("Obec:"), {1, [&](const QString& t) { municipality = t; }}},
                {QStringLiteral("Část obce:"), {1, [&](const QString& t) { part = t; }}},
                {QStringLiteral("Typ stavby:"), {1, [&](const QString& t) { type = t; }}}});
    // "č. p. 45" becomes "45" by dropping the six characters of "č. p. ".
    if (number.contains(QStringLiteral("č. p. ")))
        number = number.mid(6);
    // A building with a registration number reads "č. ev. 15" (also "č. e. 15").
    for (const QString& prefix : {QStringLiteral("č. ev. "), QStringLiteral("č. e. ")})
        if (number.startsWith(prefix))
            number = number.mid(prefix.size());
    b.cislo_stavby = number;
    b.obec = codeIn(municipality);
    b.cast_obce = codeIn(part);
    // Any type other than the registration-numbered one is stored as "1".
    b.typ_stavby = type == QStringLiteral("Budova s číslem evidenčním") ? QStringLiteral("2")
                                                                        : QStringLiteral("1");
    return b;
}

Unit unit(const ParsedPage& page) {
    QString number;
    walk(page, {{QStringLiteral("Číslo jednotky"), {2, [&](const QString& t) { number = t; }}}});
    Unit u;
    // Without a slash, the whole text is the unit number and the building number stays empty.
    std::tie(u.cislo_stavby, u.cislo_jednotky) = split(number, false);
    return u;
}

Fields read(RecordKind kind, const ParsedPage& page) {
    // Each kind's page names its object its own way.
    switch (kind) {
    case RecordKind::Parcel:
        return parcel(page).fields();
    case RecordKind::Building:
        return building(page).fields();
    case RecordKind::Unit:
        return unit(page).fields();
    }
    // Reached only for a kind value outside the three cases.
    return {};
}

bool showsObjectOf(const ParsedPage& page, const WatchedRecord& record) {
    // A page whose kind cannot be recognised goes on to the value comparison.
    if (const std::optional<RecordKind> kind = objectKind(page); kind && *kind != record.kind)
        return false;
    // The numbers and the places; the kinds of parcel and building the page may leave out.
    static const QStringList identifying = {
        QStringLiteral("uzemi"),         QStringLiteral("cislo_1"),
        QStringLiteral("cislo_2"),       QStringLiteral("obec"),
        QStringLiteral("cast_obce"),     QStringLiteral("cislo_stavby"),
        QStringLiteral("cislo_jednotky")};
    bool named = false;
    for (const auto& [column, value] : read(record.kind, page)) {
        // Empty values say nothing and are skipped. The exception is `cislo_2`: an empty
        // subdivision must match an empty one on the record, so parcel 12 is not taken for 12/3.
        if (!identifying.contains(column) ||
            (value.isEmpty() && column != QLatin1String("cislo_2")))
            continue;
        if (value != record.value(column))
            return false;
        named = named || !value.isEmpty();
    }
    // A page with no identifying value at all does not count as showing the object.
    return named;
}

Fields Parcel::fields() const {
    // The keys are the record's column names, so `showsObjectOf` can look each one up with
    // `record.value`.
    return {{QStringLiteral("uzemi"), uzemi},
            {QStringLiteral("typ_parcely"), typ_parcely},
            {QStringLiteral("puvod_parcely"), puvod_parcely},
            {QStringLiteral("cislo_1"), cislo_1},
            {QStringLiteral("cislo_2"), cislo_2},
            {QStringLiteral("druh_cislovani"), druh_cislovani}};
}

Fields Building::fields() const {
    return {{QStringLiteral("obec"), obec},
            {QStringLiteral("cast_obce"), cast_obce},
            {QStringLiteral("typ_stavby"), typ_stavby},
            {QStringLiteral("cislo_stavby"), cislo_stavby}};
}

Fields Unit::fields() const {
    return {{QStringLiteral("cislo_stavby"), cislo_stavby},
            {QStringLiteral("cislo_jednotky"), cislo_jednotky}};
}

} // namespace veritam::PageIdentity
