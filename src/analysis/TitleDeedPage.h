#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace veritam {

class ParsedPage;

/// The kinds of objects a title deed lists, in the order its page lists them.
enum class DeedObjectKind { Parcel, Building, Unit, BuildingRight };

/// An object listed on a title deed.
struct DeedObject {
    DeedObjectKind kind = DeedObjectKind::Parcel;
    QString designation; ///< as the page writes it: "st. 2/1", "č. p. 1520/7"
    QString address;     ///< its information page's address on the page; may expire

    /// How the stored list names it: "parcela st. 2/1".
    QString key() const;
    friend bool operator==(const DeedObject& a, const DeedObject& b) {
        return a.kind == b.kind && a.designation == b.designation;
    }
};

/// The kind's word: "parcela", "stavba", "jednotka", "právo stavby".
QString deedObjectWord(DeedObjectKind kind);

/// What the page "Seznam nemovitostí na LV" shows.
struct TitleDeed {
    QString number;        ///< "1001"
    QString territoryName; ///< "Nové Město"
    qint64 territoryCode = 0;
    QString owners; ///< the owners' section read as on an information page
    std::vector<DeedObject> objects;

    /// The objects as stored: their keys, sorted, one to a line.
    QString objectsText() const;
};

/// The title deed a page shows; nothing when it is no title deed's page. Both forms of a
/// table's header are read. Throws AnalysisError.
std::optional<TitleDeed> readTitleDeed(const ParsedPage& page);

/// The address the "Číslo LV:" value of an information page links to; empty without one.
QString titleDeedLink(const ParsedPage& informationPage);

} // namespace veritam
