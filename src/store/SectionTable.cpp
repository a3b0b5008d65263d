/*
 * Describes each watched section once, in one table that the rest of the program reads instead of
 * naming sections itself. rows() lists the sections in their enum order. sectionTable() copies
 * that list once into a static array. sectionRow() and TParseKatastr's index operators look a row
 * up by the enum's value and reach its field through the row's member pointer. The list helpers
 * split and compare texts joined by ", ", the form the proceedings section uses.
 */
#include "store/SectionTable.h"

#include <QStringList>

namespace veritam {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The fields follow SectionRow's order. givenBy is a bit mask, so Owners, which has only the
// Portal bit, gives false for isGivenBy(SourceKind::Api), while Area, with both bits, gives true
// for either.
std::array<SectionRow, kSectionCount> rows() {
    using F = SectionForm;
    using P = TParseKatastr;
    constexpr auto portal = static_cast<unsigned>(SourceKind::Portal);
    constexpr auto both = portal | static_cast<unsigned>(SourceKind::Api);
    return {{
        {Section::Area, &P::vymera, u8("vymera"), u8("hash_vymera"), u8("zmena_vymera"), false,
         F::Text, u8("Výměra [m2]"), u8("výměra"), false, false, both},
        {Section::Share, &P::podil, u8("podil"), u8("hash_podil"), u8("zmena_podil"), false,
         F::Text, u8("Podíl na společných částech"), u8("podíl"), false, false, both},
        {Section::Owners, &P::vlastnici, u8("vlastnici"), u8("hash_vlastnici"),
         u8("zmena_vlastnici"), true, F::Table, u8("Vlastníci, jiní oprávnění"), u8("vlastníci"),
         false, false, portal},
        {Section::Protection, &P::ochrana, u8("ochrana"), u8("hash_ochrana"), u8("zmena_ochrana"),
         true, F::Table, u8("Způsob ochrany nemovitosti"), u8("ochrana"), false, true, both},
        {Section::Restrictions, &P::omezeni, u8("omezeni"), u8("hash_omezeni"), u8("zmena_omezeni"),
         true, F::Table, u8("Omezení vlastnického práva"), u8("omezení"), false, false, portal},
        {Section::Other, &P::jine, u8("jine"), u8("hash_jine"), u8("zmena_jine"), true, F::Table,
         u8("Jiné zápisy"), u8("jiné zápisy"), false, false, portal},
        // The columns were laid down for transfers long before the proceedings were read.
        {Section::Proceedings, &P::rizeni, u8("rizeni"), u8("hash_prevod"), u8("zmena_prevod"),
         false, F::List, u8("Probíhající řízení"), u8("řízení"), true, false, both},
        // A parcel moving to another title deed has changed hands.
        {Section::TitleDeed, &P::lv, u8("lv"), u8("hash_lv"), u8("zmena_lv"), false, F::Text,
         u8("Číslo LV"), u8("číslo LV"), false, false, both},
    }};
}

} // namespace

const std::array<SectionRow, kSectionCount>& sectionTable() {
    // The lambda runs only on the first call, and that one copy is returned after that. The
    // assertion holds sectionRow's indexing to the enum: Proceedings is the seventh enumerator, so
    // its row must sit at index 6.
    static const std::array<SectionRow, kSectionCount> table = [] {
        const auto t = rows();
        for (std::size_t i = 0; i < t.size(); ++i)
            Q_ASSERT(static_cast<std::size_t>(t[i].section) == i);
        return t;
    }();
    return table;
}

const SectionRow& sectionRow(Section section) {
    return sectionTable()[static_cast<std::size_t>(section)];
}

QString& TParseKatastr::operator[](Section section) {
    // Goes through the row's member pointer, so item[Section::Owners] is item.vlastnici.
    return this->*sectionRow(section).member;
}

const QString& TParseKatastr::operator[](Section section) const {
    return this->*sectionRow(section).member;
}

QString listSeparator() {
    return QStringLiteral(", ");
}

QStringList listItems(const QString& text) {
    // The check for empty text is needed because splitting an empty string gives one empty item,
    // which would count as a list entry. "12, 15" gives two items.
    return text.isEmpty() ? QStringList() : text.split(listSeparator());
}

// Order and duplicates in `items` are kept. For example, items [a, b, c] with others [b] gives [a,
// c].
QStringList itemsWithout(const QStringList& items, const QStringList& others) {
    QStringList result;
    for (const QString& item : items)
        if (!others.contains(item))
            result.append(item);
    return result;
}

} // namespace veritam
