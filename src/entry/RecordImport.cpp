/*
 * Imports watched records from a CSV file in two stages. read decodes the file, takes the first
 * nonblank line as the header, picks ';' or ',' as the separator, checks the column names, and
 * keeps each nonblank line as a Row of its nonempty trimmed cells. run opens its own data module
 * over the data folder and handles rows in file order: it resolves the kind, saves through the
 * same rules and value readings as the editor, skips objects already watched, and asks the portal
 * for a first baseline. It pauses between lookups and makes no further lookups once the portal
 * refuses. Each row gives one Outcome, counted in the Summary, and the progress callback may stop
 * the run after any row.
 */
#include "entry/RecordImport.h"

#include "analysis/LogLines.h"
#include "entry/FirstBaseline.h"
#include "platform/CzechText.h"
#include "platform/DurableFile.h"
#include "platform/UserMessages.h"
#include "portal/PortalSettings.h"
#include "store/DatabaseError.h"
#include "store/Dataset.h"
#include "store/RecordEditorPort.h"
#include "store/RecordKind.h"
#include "store/RecordValues.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

#include <QEventLoop>
#include <QTimer>

#include <map>
#include <optional>
#include <variant>

namespace veritam {

namespace {

/// What the record rules say of a row, kept for its line instead of shown.
class RowMessages : public UserMessages {
public:
    // Both kinds of message overwrite the same text, so only the last one is kept. save clears it
    // before posting and returns it when the rules abort silently.
    void showMessage(const QString& text) override { last = text; }
    void showError(const QString& text) override { last = text; }
    QString last;
};

/// One line of the file split at the separator; a field in double quotes may hold the
/// separator, and "" in it stands for one quote.
QStringList splitLine(const QString& line, QChar separator) {
    // Quotes switch a mode and are themselves dropped; they do not mark field edges, so a quote
    // inside a field also starts quoting. With ';', the line a;"b;c""d";e gives a, b;c"d and e. An
    // unclosed quote takes the rest of the line into its field.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so an empty line gives one empty field.
    fields.append(field);
    return fields;
}

// The druh text is trimmed and lowered, then compared with each kind table's word as it stands.
// Empty or unknown text gives nullopt.
std::optional<RecordKind> kindOf(const QString& druh) {
    for (RecordKind kind : kAllRecordKinds)
        if (druh.trimmed().toLower() == kindTable(kind).word)
            return kind;
    return std::nullopt;
}

QString describe(RecordKind kind, const RecordImport::Row& row) {
    // A throwaway record built only from the row's search columns, so even a row that is refused
    // later can be named in its outcome. Columns the row lacks come out empty.
    WatchedRecord record;
    record.kind = kind;
    for (const QString& column : kindTable(kind).searchColumns)
        record.search[column] = row.value(column);
    return LogLines::description(record, true);
}

std::optional<bool> yesNo(const QString& text) {
    // Case and surrounding spaces are ignored. Any other text gives nullopt, which save turns into
    // a refusal.
    const QString t = text.trimmed().toLower();
    for (const char* yes : {"1", "ano", "a", "true"})
        if (t == QLatin1String(yes))
            return true;
    for (const char* no : {"0", "ne", "n", "false"})
        if (t == QLatin1String(no))
            return false;
    return std::nullopt;
}

/// A row that names an object watched already: the record that watches it.
struct SameObject {
    int id;
};

/// Saves one row through the record rules; the saved record's ID, why it was refused, or
/// the record that watches its object already.
std::variant<int, QString, SameObject> save(TDM1& dm, RowMessages& messages, RecordKind kind,
                                            const RecordImport::Row& row) {
    // The rules copy whichever code-list row is current: it must be the row's own.
    const KindTable& table = kindTable(kind);
    // The place columns run before insert because the rules copy the code list's current row. A
    // code the list lacks refuses the row, and an empty code refuses it only when the place is
    // required.
    for (const PlaceColumn& place : table.places) {
        const QString code = row.value(place.column);
        if (dm.Rules.putOnPlace(place, code))
            continue;
        if (!code.isEmpty())
            return place.unknownText(code, row.cells);
        if (place.required(dm))
            return QStringLiteral("Vyberte %1 (sloupec %2).").arg(place.noun, place.column);
    }
    // These columns are never written to the record: druh chose the kind, and the place names were
    // applied through the code lists above.
    static const QStringList places = {QStringLiteral("druh"), QStringLiteral("uzemi"),
                                       QStringLiteral("obec"), QStringLiteral("cast_obce")};
    Dataset& q = dm.recordQuery(kind);
    q.insert();
    dm.Rules.newRecordInserted(kind) = false; // the import, not the editor, handles the save
    try {
        for (const auto& [column, value] : row.cells) {
            if (places.contains(column))
                continue;
            // A column the file may name but this kind's query lacks refuses the whole row, and
            // nothing of it is saved.
            if (!q.hasField(column))
                throw DatabaseError(
                    QStringLiteral("Sloupec %1 se u tohoto druhu nepoužívá.").arg(column));
            if (column == QLatin1String("kontrolovat")) {
                const std::optional<bool> check = yesNo(value);
                if (!check)
                    throw DatabaseError(
                        QStringLiteral("Sloupec kontrolovat: „%1“ není ano ani ne.").arg(value));
                q.setValue(column, *check);
            } else {
                // The editor's rule for each value: what it would refuse, the import refuses.
                const RecordValues::Reading reading = RecordValues::read(kind, column, value, q);
                if (!reading.refused.isEmpty())
                    throw DatabaseError(reading.refused);
                q.setValue(column, reading.value);
            }
        }
        // One record per object: the search values, the places as the rules will copy them.
        WatchedRecord same = WatchedRecord::read(kind, q);
        for (const PlaceColumn& place : table.places) {
            const Dataset& list = dm.*place.list;
            same.search[place.column] = list.currentRow() >= 0 ? list.text(place.code) : QString();
        }
        if (const std::optional<int> id = WatchedRecord::findSame(dm, same)) {
            q.cancel();
            return SameObject{*id};
        }
        // Cleared so that a silent abort returns only what the rules said during this post.
        messages.last.clear();
        q.post();
    } catch (const SilentAbort&) {
        q.cancel();
        return messages.last;
    } catch (const DatabaseError& e) {
        // The insert is cancelled only if it is still open when the error comes.
        if (q.isEditing())
            q.cancel();
        return e.message();
    }
    // The new record's ID is read back as the greatest ID in the kind's record table.
    return dm.GetMaxId(kindTable(kind).recordTable, QStringLiteral("ID")).toInt();
}

void pauseFor(std::chrono::seconds pause) {
    if (pause.count() <= 0)
        return;
    // A local event loop waits so that the thread's events keep being delivered. A pause of zero
    // or less returns at once.
    QEventLoop loop;
    QTimer::singleShot(pause, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

QString RecordImport::Row::value(const QString& column) const {
    // Takes the first match. read refuses duplicate columns, so that match is the only one; an
    // absent column gives an empty text.
    for (const auto& [c, v] : cells)
        if (c == column)
            return v;
    return {};
}

QStringList RecordImport::recordColumns() {
    // The only names read accepts besides druh; the unknown-column message lists them in this
    // order.
    return {QStringLiteral("uzemi"),          QStringLiteral("typ_parcely"),
            QStringLiteral("puvod_parcely"),  QStringLiteral("druh_cislovani"),
            QStringLiteral("cislo_1"),        QStringLiteral("cislo_2"),
            QStringLiteral("obec"),           QStringLiteral("cast_obce"),
            QStringLiteral("typ_stavby"),     QStringLiteral("cislo_stavby"),
            QStringLiteral("cislo_jednotky"), QStringLiteral("nazev"),
            QStringLiteral("kontrolovat")};
}

RecordImport RecordImport::read(const QString& path) {
    QByteArray bytes;
    try {
        bytes = DurableFile::read(path);
    } catch (const FileError& e) {
        // A file that cannot be read becomes ImportError, the one exception type for a failed
        // start.
        throw ImportError(e.message());
    }
    RecordImport import;
    const CzechText::Decoded decoded = CzechText::decode(bytes);
    if (!decoded.refusal.isEmpty())
        throw ImportError(QStringLiteral("Soubor %1 nelze načíst: %2. Uložte ho jako CSV "
                                         "v kódování UTF-8.")
                              .arg(path, decoded.refusal));
    // Czech spreadsheets save their CSV in Windows-1250: a guess from the letters, said.
    if (decoded.guessed)
        import.m_note = QStringLiteral("Soubor %1 není v kódování UTF-8, načten jako %2.")
                            .arg(path, decoded.encoding);
    // Lines split on '\n' only. The '\r' of a CRLF line stays in the last field and is removed by
    // the trimming below.
    const QStringList lines = decoded.text.split(u'\n');
    // The header is the first nonblank line. A file of blank lines only is refused as empty.
    qsizetype headerLine = 0;
    while (headerLine < lines.size() && lines[headerLine].trimmed().isEmpty())
        ++headerLine;
    if (headerLine == lines.size())
        throw ImportError(QStringLiteral("Soubor %1 je prázdný.").arg(path));
    const QString header = lines[headerLine];
    // For example, the header druh;nazev,x splits at ';' into druh and nazev,x, and nazev,x is
    // then refused as an unknown column.
    const QChar separator = header.contains(u';') ? u';' : u',';
    QStringList columns = splitLine(header, separator);
    for (QString& c : columns)
        c = c.trimmed().toLower();
    if (!columns.contains(QStringLiteral("druh")))
        throw ImportError(QStringLiteral("Záhlaví souboru %1 neuvádí sloupec druh "
                                         "(parcela, stavba, jednotka).")
                              .arg(path));
    const QStringList known = recordColumns();
    for (const QString& c : columns) {
        if (c != QLatin1String("druh") && !known.contains(c))
            throw ImportError(QStringLiteral("Záhlaví souboru %1 uvádí neznámý sloupec „%2“. "
                                             "Známé sloupce: druh, %3.")
                                  .arg(path, c, known.join(QStringLiteral(", "))));
        // Names are compared after lowering, so Nazev and nazev count as the same column twice.
        if (columns.count(c) > 1)
            throw ImportError(
                QStringLiteral("Záhlaví souboru %1 uvádí sloupec %2 dvakrát.").arg(path, c));
    }
    for (qsizetype i = headerLine + 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = splitLine(lines[i], separator);
        Row row;
        // The number is the line's place in the file, counting from 1. Skipped blank lines keep
        // their numbers, so the count matches a text editor's.
        row.line = static_cast<int>(i) + 1;
        // Fields pair with header columns by position. Fields past the header are dropped, and
        // missing or blank fields are left out, so value() returns empty for both.
        for (qsizetype c = 0; c < columns.size() && c < fields.size(); ++c)
            if (!fields[c].trimmed().isEmpty())
                row.cells.emplace_back(columns[c], fields[c].trimmed());
        import.m_rows.push_back(std::move(row));
    }
    return import;
}

RecordImport::Summary RecordImport::run(const QString& dataFolder, PortalSession& session,
                                        const Progress& progress) const {
    RowMessages messages;
    NoRecordEditor editor;
    // Rules messages go to RowMessages, and NoRecordEditor is the editor, so nothing is shown
    // while importing.
    TDM1 dm(messages, editor);
    try {
        dm.DataModuleCreate(dataFolder);
    } catch (const DatabaseError& e) {
        throw ImportError(e.message());
    }
    // A database that did not throw but left the Parcely query closed is still refused before any
    // row is saved.
    if (!dm.Parcely_Query.isOpen())
        throw ImportError(QStringLiteral("Databázi v %1 nelze otevřít.").arg(dataFolder));
    const std::chrono::seconds pause = PortalSettings::load(dataFolder).pause;
    Summary summary;
    int lookups = 0;
    // Lets a later repeat of an object saved in this run name the earlier line. An object watched
    // from before gets the general text instead.
    std::map<int, int> savedOn; // record ID → the line that saved it
    for (const Row& row : m_rows) {
        Outcome o;
        o.line = row.line;
        const std::optional<RecordKind> kind = kindOf(row.value(QStringLiteral("druh")));
        // An unknown kind keeps the default Refused result.
        if (!kind) {
            o.why = QStringLiteral("Neznámý druh „%1“ (parcela, stavba, jednotka).")
                        .arg(row.value(QStringLiteral("druh")));
        } else {
            o.record = describe(*kind, row);
            const std::variant<int, QString, SameObject> saved = save(dm, messages, *kind, row);
            if (const QString* why = std::get_if<QString>(&saved)) {
                o.why = *why;
            } else if (const SameObject* same = std::get_if<SameObject>(&saved)) {
                o.result = Outcome::Result::Skipped;
                const auto line = savedOn.find(same->id);
                o.why =
                    line != savedOn.end()
                        ? QStringLiteral("stejná nemovitost je už na řádku %1.").arg(line->second)
                        : QStringLiteral("tato nemovitost se už sleduje.");
            } else if (!summary.portalRefusal.isEmpty()) {
                o.result = Outcome::Result::SavedWithout;
                o.why = QStringLiteral("portál odmítl dřívější dotaz");
            } else {
                // lookups counts only rows that reach the portal, so the pause comes before each
                // of them except the first.
                if (lookups++ > 0)
                    pauseFor(pause); // a person's pace, as in a check run
                o.result = Outcome::Result::SavedWithout;
                savedOn[std::get<int>(saved)] = row.line;
                try {
                    const FirstBaseline baseline =
                        StoreFirstBaseline(dm, session, *kind, std::get<int>(saved));
                    o.why = baseline.why;
                    if (baseline.result == FirstBaseline::Result::Stored)
                        o.result = Outcome::Result::Baseline;
                    // A refusal with no reason of its own gets a fixed text, so portalRefusal is
                    // never left empty and the later rows stop asking.
                    if (baseline.result == FirstBaseline::Result::Refused)
                        summary.portalRefusal =
                            o.why.isEmpty()
                                ? QStringLiteral("Chybí přihlašovací údaje k účtu na portálu.")
                                : o.why;
                } catch (const std::exception& e) {
                    o.why = errorText(e);
                }
            }
        }
        switch (o.result) {
        case Outcome::Result::Baseline:
            ++summary.baselines;
            break;
        case Outcome::Result::SavedWithout:
            ++summary.without;
            break;
        case Outcome::Result::Refused:
            ++summary.refused;
            break;
        case Outcome::Result::Skipped:
            ++summary.skipped;
            break;
        }
        summary.rows.push_back(o);
        // done includes this row: the third of ten rows is reported as 3 of 10. false marks the
        // summary stopped, and the rows after it are not saved.
        if (progress &&
            !progress(o, static_cast<int>(summary.rows.size()), static_cast<int>(m_rows.size()))) {
            summary.stopped = true;
            break;
        }
    }
    return summary;
}

QString RecordImport::Outcome::text() const {
    // The head names the line and, when read got that far, the record.
    const QString head = record.isEmpty() ? QStringLiteral("Řádek %1").arg(line)
                                          : QStringLiteral("Řádek %1 (%2)").arg(line).arg(record);
    switch (result) {
    case Result::Baseline:
        return head + QStringLiteral(": uloženo s výchozím stavem.");
    case Result::SavedWithout:
        return head + QStringLiteral(": uloženo bez výchozího stavu – %1 Výchozí stav se "
                                     "zaznamená při příští kontrole.")
                          .arg(why.isEmpty() ? QStringLiteral("portál nebyl dotázán.") : why);
    case Result::Skipped:
        return head + QStringLiteral(": přeskočeno – %1").arg(why);
    case Result::Refused:
        // Refused falls through to the final return, which also covers any other value.
        break;
    }
    return head + QStringLiteral(": odmítnuto – %1").arg(why);
}

QString RecordImport::Summary::refusalText() const {
    // Empty when the portal never refused, so callers can test the text itself.
    return portalRefusal.isEmpty()
               ? QString()
               : QStringLiteral("Portál odmítl, další záznamy se na něm nehledaly: ") +
                     portalRefusal;
}

QString RecordImport::Summary::text() const {
    // The skipped count and the stopped note appear only when they apply.
    return QStringLiteral("Celkem řádků: %1; uloženo s výchozím stavem: %2, bez výchozího stavu: "
                          "%3, odmítnuto: %4%5.%6")
        .arg(rows.size())
        .arg(baselines)
        .arg(without)
        .arg(refused)
        .arg(skipped > 0 ? QStringLiteral(", přeskočeno: %1").arg(skipped) : QString())
        .arg(stopped ? QStringLiteral(" Import byl přerušen.") : QString());
}

} // namespace veritam
