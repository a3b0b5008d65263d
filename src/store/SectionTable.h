#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace veritam {

/// The watched sections of an information page.
enum class Section { Area, Share, Owners, Protection, Restrictions, Other, Proceedings, TitleDeed };

constexpr std::size_t kSectionCount = 8;

/// The sections cut out of one information page, as the page's own text.
struct TParseKatastr {
    QString vymera;    ///< area, after the label "Výměra [m2]:"
    QString vlastnici; ///< owners and other holders
    QString ochrana;   ///< protection of the property
    QString omezeni;   ///< restrictions of ownership
    QString jine;      ///< other records
    QString podil;     ///< share, after a label beginning "Podíl na"
    QString rizeni;    ///< numbers of the pending proceedings, sorted, ", " between them
    QString lv;        ///< the number of the title deed (list vlastnictví), after "Číslo LV:"

    QString& operator[](Section section);
    const QString& operator[](Section section) const;
};

/// The sources a record is read from; a section names those that give it.
enum class SourceKind : unsigned { Portal = 1, Api = 2 };

/// How a section's text reads: one value, rows of cells, or a list of numbers.
enum class SectionForm { Text, Table, List };

/// Everything that differs between the watched sections, one row each. A new watched item
/// is one more row here, its column pair in the record tables and its reading in the
/// extractor.
struct SectionRow {
    Section section;
    QString TParseKatastr::*member;
    QString name;       ///< "vymera", ...: the name --extract and --diff print
    QString stored;     ///< hash_vymera, ...: the value of the last check
    QString flag;       ///< zmena_vymera, ...: changed at the last check
    bool fingerprinted; ///< stored as its fingerprint, not as the text itself
    SectionForm form;
    QString title;    ///< the heading a user knows from the portal's page
    QString listWord; ///< lower case, in a notification: "vlastníci"
    /// Reported when first read in a record checked before (without the section): what it
    /// holds is news in itself, not only a difference.
    bool newsWhenFirstRead = false;
    /// A table read as the names in the first cells of its data rows, sorted, one to a line
    /// (none when the section is empty): the form the authority's API gives as well.
    bool names = false;
    /// The sources that give the section: SourceKind bits.
    unsigned givenBy = 0;

    bool isGivenBy(SourceKind source) const {
        return (givenBy & static_cast<unsigned>(source)) != 0;
    }
};

/// All rows, in the order area, share, owners, protection, restrictions, other, proceedings,
/// title deed.
const std::array<SectionRow, kSectionCount>& sectionTable();
const SectionRow& sectionRow(Section section);

/// The list form: the items of a text joined by `listSeparator()`, and back.
QString listSeparator();
QStringList listItems(const QString& text);
/// The items of a list that `others` lacks, in their order: what came, or what went.
QStringList itemsWithout(const QStringList& items, const QStringList& others);

} // namespace veritam
