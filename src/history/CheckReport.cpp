/*
 * Produces the check protocol of one watched record as a PDF and its change history as CSV. Both
 * read the record's changes oldest first through changesOf, each with its snapshot file read back,
 * hashed and parsed. html joins the journal checks in the period, every change in the period
 * compared with the change before it, the proceedings seen in the snapshots, and the first and
 * last check of the period with the time-stamps covering them. writePdf lays that HTML out as A4
 * in memory and only then replaces the target file. changesCsv lists, for each adjacent pair of
 * readable snapshots, the sections that differ.
 */
#include "history/CheckReport.h"

#include "analysis/LogLines.h"
#include "analysis/SectionDiff.h"
#include "history/ChangeReport.h"
#include "platform/DurableFile.h"
#include "platform/TimeStamp.h"
#include "store/Journal.h"
#include "store/RecordKind.h"
#include "store/SectionTable.h"
#include "store/SqliteConnection.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace veritam::CheckReport {

namespace {

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

/// A hash or a file name: in a fixed-width face, whose letters no ligature joins, so that
/// a reader copies them exactly.
QString exact(const QString& text) {
    return QStringLiteral("<span style=\"font-family: monospace\">%1</span>").arg(escaped(text));
}

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("d. M. yyyy"));
}

// An invalid bound leaves that side open: with only `to` set to 31. 12. 2023, every day up to and
// including it falls within.
bool within(const QDate& day, const Period& period) {
    return (!period.from.isValid() || day >= period.from) &&
           (!period.to.isValid() || day <= period.to);
}

struct Change {
    qint64 id = 0;
    QDateTime time;
    QString source;
    QString file;
    std::optional<SectionDiff::Snapshot> sections;
    QByteArray hash;
};

/// The record's changes, oldest first, with their snapshots read.
std::vector<Change> changesOf(TDM1& dm, RecordKind kind, int id) {
    // Table and column names come from the kind table; ordering by ID after datum keeps two
    // changes stamped with the same second in their insert order.
    const KindTable& k = kindTable(kind);
    SqliteStatement rows(dm.ADOConnection,
                         QStringLiteral("SELECT ID, datum, zdroj, filename FROM %1 WHERE %2 = ? "
                                        "ORDER BY datum, ID")
                             .arg(k.changeTable, k.referenceColumn));
    rows.bind(1, id);
    std::vector<Change> changes;
    while (rows.step()) {
        Change c;
        c.id = rows.value(0).toLongLong();
        c.time =
            QDateTime::fromString(rows.value(1).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        c.source = rows.value(2).toString();
        c.file = rows.value(3).toString();
        // A snapshot that cannot be read still yields a change, with an empty hash and no
        // sections, which the report shows as missing.
        try {
            const QByteArray bytes = DurableFile::read(dm.dataFolder() + c.file);
            c.hash = Journal::sha256(bytes);
            c.sections = SectionDiff::readSnapshot(bytes);
        } catch (const FileError&) {
        }
        changes.push_back(std::move(c));
    }
    return changes;
}

/// One entry of the journal, as the report needs it.
struct Check {
    qint64 id = 0;
    QDateTime time; ///< local
    QString source;
    QString outcome;
    QByteArray hash;
};

/// The time-stamp that covers entry `id`: the first stamped entry from it on, which closes
/// the chain over it. Its time, or why there is none.
QString stampOver(TDM1& dm, qint64 id) {
    // Stamps close the chain over all earlier entries, so the nearest stamped entry at or after
    // `id` is the one that covers it.
    SqliteStatement stamped(dm.ADOConnection,
                            QStringLiteral("SELECT otisk, razitko FROM denik WHERE ID >= ? AND "
                                           "razitko IS NOT NULL ORDER BY ID LIMIT 1"));
    stamped.bind(1, id);
    if (!stamped.step())
        return QStringLiteral("zatím bez časového razítka");
    const QString caFile = Journal::StampAuthority::load(dm.dataFolder()).caFile;
    // The token is verified against the stored hash and the CA file from the stamp authority
    // settings; an invalid stamp says why instead of giving a time.
    const TimeStamp::Checked checked =
        TimeStamp::verify(stamped.value(1).toByteArray(), stamped.value(0).toByteArray(), caFile);
    return checked.valid
               ? QStringLiteral("časové razítko %1")
                     .arg(checked.time.toLocalTime().toString(QStringLiteral("d. M. yyyy H:mm:ss")))
               : QStringLiteral("časové razítko neplatí: ") + checked.problem;
}

std::vector<Check> checksOf(TDM1& dm, RecordKind kind, int id, const Period& period) {
    SqliteStatement rows(dm.ADOConnection,
                         QStringLiteral("SELECT cas, zdroj, vysledek, otisk, ID FROM denik "
                                        "WHERE druh = ? AND zaznam = ? ORDER BY ID"));
    rows.bind(1, static_cast<int>(kind));
    rows.bind(2, id);
    std::vector<Check> checks;
    while (rows.step()) {
        // The stored time is turned to local time before its day is tested, so a check is counted
        // on the local day it fell on.
        const QDateTime time =
            QDateTime::fromString(rows.value(0).toString(), Qt::ISODate).toLocalTime();
        if (within(time.date(), period))
            checks.push_back({rows.value(4).toLongLong(), time, rows.value(1).toString(),
                              rows.value(2).toString(), rows.value(3).toByteArray()});
    }
    return checks;
}

QString periodText(const Period& period) {
    if (!period.from.isValid() && !period.to.isValid())
        return QStringLiteral("celá historie záznamu");
    return QStringLiteral("%1 – %2").arg(
        period.from.isValid() ? dayText(period.from) : QStringLiteral("od začátku"),
        period.to.isValid() ? dayText(period.to) : QStringLiteral("dosud"));
}

QString html(TDM1& dm, const WatchedRecord& record, const QString& lv, const Period& period) {
    // Checks are already limited to the period, while changes are read in full because each change
    // in the period is compared with the one before it, even when that one lies earlier.
    const std::vector<Check> checks = checksOf(dm, record.kind, record.id, period);
    const std::vector<Change> all = changesOf(dm, record.kind, record.id);
    QString out = QStringLiteral("<h1>Protokol kontrol katastru nemovitostí</h1>");
    out += QStringLiteral("<p><b>Nemovitost:</b> %1<br/><b>Katastrální území / část obce:</b> "
                          "%2<br/><b>List vlastnictví:</b> %3<br/><b>Období:</b> %4<br/>"
                          "<b>Vyhotoveno:</b> %5</p>")
               .arg(escaped(LogLines::named(record)), escaped(WatchedRecord::placeName(dm, record)),
                    lv.isEmpty() ? QStringLiteral("neuvedeno") : escaped(lv), periodText(period),
                    QDateTime::currentDateTime().toString(QStringLiteral("d. M. yyyy H:mm")));

    // The checks by source, with their days.
    std::map<QString, std::vector<QDate>> bySource;
    // The map orders sources alphabetically; checks without a source share one group.
    for (const Check& c : checks)
        bySource[c.source.isEmpty() ? QStringLiteral("(zdroj neuveden)") : c.source].push_back(
            c.time.date());
    out += QStringLiteral("<h2>Kontroly</h2><p>Kontrol v období: %1.</p>").arg(checks.size());
    for (const auto& [source, days] : bySource) {
        QStringList named;
        for (const QDate& d : days)
            named.append(dayText(d));
        out += QStringLiteral("<p><b>%1</b> (%2): %3</p>")
                   .arg(escaped(source))
                   .arg(days.size())
                   .arg(named.join(QStringLiteral(", ")));
    }

    // Every change, against the snapshot before it.
    out += QStringLiteral("<h2>Změny</h2>");
    std::set<QString> proceedings;
    int shown = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Change& c = all[i];
        // Proceedings are gathered from every readable snapshot, including those outside the
        // period, before the period test below.
        if (c.sections)
            for (const QStringList& row :
                 SectionDiff::rows(Section::Proceedings, c.sections->sections.rizeni))
                if (!row.value(0).trimmed().isEmpty())
                    proceedings.insert(row.value(0).trimmed());
        if (!within(c.time.date(), period))
            continue;
        ++shown;
        ChangeReport::Input input;
        input.newer = c.sections;
        // First means first of the whole history, so the first change inside a period still
        // compares with the snapshot just before it.
        input.first = i == 0;
        if (i > 0) {
            input.older = all[i - 1].sections;
            input.olderUnreadable = !all[i - 1].sections.has_value();
        }
        out += QStringLiteral("<h3>%1 (%2)</h3>")
                   .arg(c.time.toString(QStringLiteral("d. M. yyyy H:mm:ss")),
                        escaped(c.source.isEmpty() ? QStringLiteral("zdroj neuveden") : c.source));
        out += ChangeReport::html(input);
        out +=
            QStringLiteral("<p>Snímek: %1<br/>SHA-256: %2</p>")
                .arg(exact(c.file), c.hash.isEmpty() ? QStringLiteral("snímek chybí")
                                                     : exact(QString::fromLatin1(c.hash.toHex())));
    }
    if (shown == 0)
        out += QStringLiteral("<p>V období se nezaznamenala žádná změna.</p>");

    out += QStringLiteral("<h2>Řízení</h2><p>%1</p>")
               .arg(proceedings.empty() ? QStringLiteral("Žádné řízení nebylo zaznamenáno.")
                                        : QStringList(proceedings.begin(), proceedings.end())
                                              .join(QStringLiteral(", ")));

    out += QStringLiteral("<h2>Deník kontrol</h2>");
    // With no checks in the period, front and back below would not exist, so that branch is
    // reached only with at least one check.
    if (checks.empty()) {
        out += QStringLiteral("<p>Deník kontrol nemá z období žádný záznam.</p>");
    } else {
        out += QStringLiteral("<p>První kontrola období %1: %2<br/>(%3)<br/>Poslední kontrola "
                              "období %4: %5<br/>(%6)</p>")
                   .arg(checks.front().time.toString(QStringLiteral("d. M. yyyy H:mm:ss")),
                        exact(QString::fromLatin1(checks.front().hash.toHex())),
                        stampOver(dm, checks.front().id),
                        checks.back().time.toString(QStringLiteral("d. M. yyyy H:mm:ss")),
                        exact(QString::fromLatin1(checks.back().hash.toHex())),
                        stampOver(dm, checks.back().id));
    }
    out += QStringLiteral(
        "<h2>Jak protokol ověřit</h2><p>Každá kontrola záznamu je v deníku kontrol programu "
        "Veritam zapsána spolu s otiskem SHA-256 předchozího zápisu, takže deník tvoří řetěz, "
        "který nelze dodatečně změnit, aniž by se to poznalo. Příkaz <i>veritam --verify</i> "
        "(nebo Nastavení → Ověřit záznamy…) nad datovou složkou přepočte celý řetěz, otisky "
        "všech snímků a porovná je se záznamy deníku; otisky uvedené výše musí v deníku "
        "souhlasit. Otisk snímku lze ověřit i samostatně příkazem <i>sha256sum</i> nad "
        "souborem snímku ve složce dat.</p>");
    return out;
}

} // namespace

bool writePdf(TDM1& dm, RecordKind kind, int id, const Period& period, const QString& path) {
    // An unknown record produces no file and returns false.
    const std::optional<WatchedRecord> record = WatchedRecord::load(dm, kind, id);
    if (!record)
        return false;
    const auto row = dm.OpenStatement(QStringLiteral("SELECT hash_lv FROM %1 WHERE ID = %2")
                                          .arg(kindTable(kind).recordTable)
                                          .arg(id));
    // Without a record row the ownership sheet is left empty, which html shows as not given.
    const QString lv = row->recordCount() > 0 ? row->text(QStringLiteral("hash_lv")) : QString();
    QTextDocument document;
    document.setHtml(html(dm, *record, lv, period));
    // Laid out in memory, then written whole: a file that cannot be written is left as it was
    // and says why.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // The writer lives only in this block, so it is finished before the buffer's bytes are
        // taken.
        QPdfWriter pdf(&bytes);
        pdf.setTitle(QStringLiteral("Protokol kontrol: ") + LogLines::named(*record));
        pdf.setCreator(QStringLiteral("Veritam"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        document.print(&pdf); // paginates, with the page numbers below
    }
    DurableFile::replace(path, bytes.data());
    return true;
}

// Each changed section of each pair of adjacent readable snapshots gives one line; a pair where
// either snapshot could not be read gives none.
QByteArray changesCsv(TDM1& dm, RecordKind kind, int id) {
    // A cell in quotes: names hold ";" and line breaks.
    const auto cell = [](QString text) {
        // Quotes inside a cell are doubled: a"b becomes "a""b", as CSV requires.
        text.replace(u'"', QStringLiteral("\"\""));
        return u'"' + text + u'"';
    };
    // Table rows become cells joined by " | " and rows by " / ", so {"a","b"} and {"c"} give "a |
    // b / c"; with no rows, a text section's whole text is used.
    const auto joined = [](const std::vector<QStringList>& rows, const QString& text) {
        if (rows.empty())
            return text;
        QStringList items;
        for (const QStringList& r : rows)
            items.append(r.join(QStringLiteral(" | ")));
        return items.join(QStringLiteral(" / "));
    };
    QStringList lines = {QStringLiteral("datum;zdroj;oddil;odebrano;pridano")};
    const std::vector<Change> all = changesOf(dm, kind, id);
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (!all[i].sections || !all[i - 1].sections)
            continue;
        for (const SectionDiff::Change& c :
             SectionDiff::compare(*all[i - 1].sections, *all[i].sections))
            if (c.differs)
                lines.append(QStringList{
                    cell(all[i].time.toString(QStringLiteral("d. M. yyyy H:mm:ss"))),
                    cell(all[i].source), cell(sectionRow(c.section).title),
                    cell(joined(c.removed, c.oldText)), cell(joined(c.added, c.newText))}
                                 .join(u';'));
    }
    // Lines end in CRLF, the last one too, and the text is written as UTF-8.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace veritam::CheckReport
