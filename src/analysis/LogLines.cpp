/*
 * Builds the text of every run-log, change-summary, notification and change-log line. Most lines
 * take a template from the kind table of the record's kind and pass it through `fill`, which puts
 * the record's values in place of `{name}` placeholders. `oneLine` flattens every value taken from
 * a record, so a stored name cannot break a line in two. The `Comparison` produced by the change
 * check is turned into words by `changes`, and `changed`, `summary` and `notification` reuse it.
 * The failure blocks share the CRLF-framed asterisk header in `kFailureStart`.
 */
#include "analysis/LogLines.h"

#include "analysis/ChangeRecorder.h"
#include "store/ProceedingBook.h"
#include "store/RecordKind.h"
#include "store/WatchedRecord.h"

#include <QRegularExpression>

namespace veritam::LogLines {

namespace {

// The failure blocks use CRLF explicitly, so the blank line before and after the asterisks looks
// the same whatever the platform's line ending is.
const QString kFailureStart = QStringLiteral("\r\n********* CHYBA !!! ***********\r\n- ");
const QString kFailureEnd = QStringLiteral(". Prosím zkontrolujte vstupní data. \r\n");

/// A value as part of one line: a line break or another control character in a name
/// would start a forged line of its own.
QString oneLine(QString text) {
    // Each such character becomes a space instead of being removed, so the text keeps its length.
    // Carriage returns, line feeds and tabs are control characters and are covered here.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = u' ';
    return text;
}

/// The parcel's designation: "st. " for a building parcel, the number, and `slash` with the
/// subdivision when it has one.
QString designation(const WatchedRecord& record, const QString& slash) {
    // A `druh_cislovani` of "1" marks a building parcel. Example: "1", "12", "3" with slash "/"
    // gives "st. 12/3". Any other value gives just "12/3".
    QString number = record.value(QStringLiteral("druh_cislovani")) == QLatin1String("1")
                         ? QStringLiteral("st. ")
                         : QString();
    number += record.value(QStringLiteral("cislo_1"));
    if (const QString subdivision = record.value(QStringLiteral("cislo_2")); !subdivision.isEmpty())
        number += slash + subdivision;
    return number;
}

/// A line template of the kind table with the record's values put in.
QString fill(const QString& line, const WatchedRecord& record) {
    // Placeholders are a single word in braces, such as "{number}". Text between them is copied
    // unchanged, and only the substituted values go through `oneLine`.
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    QString result;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += line.mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        // Three names are computed here. Any other name is read as a column of the record, so
        // "{obec}" becomes the record's "obec" value. An unknown column yields whatever
        // `record.value` returns for it.
        result +=
            oneLine(name == QLatin1String("label")    ? parcelLabel(record)
                    : name == QLatin1String("number") ? designation(record, QStringLiteral("/"))
                    : name == QLatin1String("nazev")  ? record.name
                                                      : record.value(name));
        from = m.capturedEnd();
    }
    // The tail after the last placeholder, or the whole template when it has none.
    return result + line.mid(from);
}

} // namespace

QString description(const WatchedRecord& record, bool withPlace) {
    const KindTable& k = kindTable(record.kind);
    // The place template is appended before filling, so its placeholders are filled too.
    return fill(withPlace ? k.description + k.place : k.description, record);
}

QString parcelLabel(const WatchedRecord& record) {
    // Unlike the "/" used for the "{number}" placeholder, the label spaces the slash: "st. 12 /
    // 3".
    return designation(record, QStringLiteral(" / "));
}

QString runStarted() {
    return QStringLiteral("Zahájena kontrola");
}

QString visiting(const WatchedRecord& record, const QString& place) {
    QString line = fill(kindTable(record.kind).visitingLine, record);
    // The place comes first in parentheses and the record's own name follows after a space.
    if (!place.isEmpty())
        line += QStringLiteral(" (") + oneLine(place) + u')';
    if (!record.name.isEmpty())
        line += u' ' + oneLine(record.name);
    return line;
}

QString changed(const Comparison& comparison) {
    return QStringLiteral("Změna: ") + changes(comparison) + u'.';
}

QString totals(int checked, int changes, int failed, int left) {
    // Each `.arg` replaces the lowest remaining marker, so the three counts land in order.
    // Example: 10, 2, 1 gives "Zkontrolováno záznamů: 10, změn: 2, nezdařilo se: 1".
    QString line = QStringLiteral("Zkontrolováno záznamů: %1, změn: %2, nezdařilo se: %3")
                       .arg(checked)
                       .arg(changes)
                       .arg(failed);
    // The remainder is mentioned only when the run left records unchecked.
    if (left > 0)
        line += QStringLiteral(", na příští kontrolu zbývá: %1").arg(left);
    return line + u'.';
}

QString pageLoaded() {
    return QStringLiteral("Načteno ze serveru, zpracovávám data.");
}

QString failure(const WatchedRecord& record) {
    return kFailureStart + fill(kindTable(record.kind).failureRecord, record) + kFailureEnd;
}

QString failure(const WatchedRecord& record, const QString& cause) {
    // The cause follows the block's closing line as a line of its own.
    return failure(record) + QStringLiteral("Příčina: ") + cause + QStringLiteral("\r\n");
}

QString unrecorded(const WatchedRecord& record, const QString& why) {
    // Here `why` takes the place of the standard closing sentence, joined to the record by ". ".
    return kFailureStart + fill(kindTable(record.kind).failureRecord, record) +
           QStringLiteral(". ") + why + QStringLiteral("\r\n");
}

QString runEnded() {
    return QStringLiteral("KONTROLA SKONČILA");
}

QString runInterrupted(int checked) {
    return QStringLiteral("KONTROLA PŘERUŠENA, zkontrolované záznamy: %1").arg(checked);
}

QString runRefused(const QString& why) {
    return QStringLiteral("KONTROLA UKONČENA: ") + why;
}

QString proceedings(const Comparison& comparison) {
    QStringList parts;
    // Added proceedings come before removed ones. An added one carries its note only when the
    // source gave one for that number.
    for (const QString& number : comparison.proceedingsAdded) {
        const auto note = comparison.proceedingNotes.find(number);
        parts.append(QStringLiteral("nové řízení ") + number +
                     (note == comparison.proceedingNotes.end()
                          ? QString()
                          : QStringLiteral(", ") + note->second));
    }
    for (const QString& number : comparison.proceedingsRemoved)
        parts.append(QStringLiteral("skončené řízení ") + number);
    return parts.join(QStringLiteral(", "));
}

QString changes(const Comparison& comparison) {
    QStringList sections;
    // Proceedings are left out here because their section word would say less than the numbers
    // that `proceedings` lists below.
    for (Section s : comparison.changed)
        if (s != Section::Proceedings)
            sections.append(sectionRow(s).listWord);
    // Whether proceedings changed is decided by `comparison.has`, and they are then described
    // once, by number.
    if (comparison.has(Section::Proceedings))
        sections.append(proceedings(comparison));
    // The ceased notice comes last, after every section word.
    if (!comparison.ceased.isEmpty())
        sections.append(comparison.ceased);
    return sections.join(QStringLiteral(", "));
}

QString ceased(const WatchedRecord& record, bool probably, const QString& successors) {
    QString what = description(record);
    // The description starts in lower case, so its first letter is raised: "parcela 777" becomes
    // "Parcela 777 už v katastru není".
    what[0] = what[0].toUpper();
    what += probably ? QStringLiteral(": pravděpodobně zaniklo, portál ho dvakrát po sobě "
                                      "nenašel")
                     : QStringLiteral(" už v katastru není");
    if (!successors.isEmpty())
        what += QStringLiteral(". Možní nástupci: ") + successors;
    return what;
}

QString summary(const WatchedRecord& record, const Comparison& comparison) {
    const QString line = fill(kindTable(record.kind).summaryLine, record);
    const QString what = changes(comparison);
    // With nothing to list, the line has no trailing colon.
    return what.isEmpty() ? line : line + QStringLiteral(": ") + what;
}

QString named(const WatchedRecord& record) {
    QString name = description(record);
    if (!record.name.isEmpty())
        name += u' ' + oneLine(record.name);
    return name;
}

QString notification(const WatchedRecord& record, const Comparison& comparison) {
    return named(record) + QStringLiteral(": ") + changes(comparison);
}

QString step(const ProceedingStep& step) {
    // The date is written with day and month without leading zeros. A step without a valid date is
    // its name alone.
    return step.done.isValid() ? step.name + u' ' + step.done.toString(QStringLiteral("d. M. yyyy"))
                               : step.name;
}

QString proceedingNews(const QString& number, const QString& objects, const QStringList& said) {
    // A single multi-argument `.arg` fills all markers in one pass, so a "%" inside a number or
    // object text is not substituted again.
    return QStringLiteral("Řízení %1%2: %3")
        .arg(number, objects.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(objects),
             said.join(QStringLiteral(", ")));
}

QString proceedingEnded(const QString& number, const QStringList& lastSteps) {
    return QStringLiteral("Řízení %1 skončilo: %2")
        .arg(number, lastSteps.join(QStringLiteral(", ")));
}

QString proceedingDetailGone(const QString& number) {
    return QStringLiteral("Řízení %1: API katastru už nevydává jeho podrobnosti; sledování "
                          "skončilo, jak řízení skončilo, z API zjistit nelze.")
        .arg(number);
}

QString proceedingLeft(const QString& number, int days) {
    return QStringLiteral("Řízení %1 se přestalo sledovat: %2 dní po zmizení plomby API "
                          "katastru jeho konec stále neukazuje.")
        .arg(number)
        .arg(days);
}

QString proceedingsWithoutKey(int count) {
    return QStringLiteral(
               "Na sledovaných objektech probíhá řízení: %1. Jeho další kroky a konec "
               "se sledují jen s klíčem k API katastru (Nastavení → Klíč k API katastru…).")
        .arg(count);
}

QString titleDeed(const QString& number, const QString& territory) {
    return QStringLiteral("LV ") + number +
           (territory.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(territory));
}

QString titleDeedChanges(const QStringList& appeared, const QStringList& left, bool owners) {
    // The kinds' words: "parcela", "stavba", "jednotka" are feminine, "právo stavby" neuter.
    const auto told = [](const QString& key, const char* feminine, const char* neuter) {
        // The literals hold non-ASCII letters, hence `fromUtf8`. Example: "právo stavby 5" gives
        // "přibylo právo stavby 5"; "parcela 125/1" gives "přibyla parcela 125/1".
        return QString::fromUtf8(key.startsWith(QStringLiteral("právo")) ? neuter : feminine) +
               u' ' + key;
    };
    QStringList said;
    for (const QString& key : appeared)
        said.append(told(key, "přibyla", "přibylo"));
    for (const QString& key : left)
        said.append(told(key, "odešla", "odešlo"));
    if (owners)
        said.append(QStringLiteral("změnili se vlastníci"));
    // Items are separated by semicolons, because a key itself may contain commas.
    return said.join(QStringLiteral("; "));
}

QString titleDeedWayIn(const QString& record, const QString& through) {
    // With no other watched object on the deed, the line tells the user how to pick one. Otherwise
    // it names the record through which the deed is now read.
    return through.isEmpty()
               ? QStringLiteral("%1 už na tomto LV není a jiný sledovaný objekt na něm není "
                                "znám. Vyberte v seznamu sledovaný objekt, který na tomto LV je, "
                                "a zvolte u něj „Sledovat celý list vlastnictví“.")
                     .arg(record)
               : QStringLiteral("%1 už na tomto LV není; LV se dál čte přes %2.")
                     .arg(record, through);
}

QString titleDeedLine(const QString& deed, const QString& what) {
    return deed + QStringLiteral(": ") + what;
}

QString titleDeedsThroughApi(int count) {
    return QStringLiteral("Sledované listy vlastnictví (%1) se přes API číst nedají; čtou se jen "
                          "při kontrole přes portál.")
        .arg(count);
}

QString history(RecordKind kind, const QString& id, const QString& nazev,
                const QString& snapshotPath) {
    const KindTable& k = kindTable(kind);
    // The whole line is flattened, including the snapshot path and `nazev`, so each change stays
    // one line of the history file.
    return oneLine(k.changeLogFirst + id + k.changeLogSecond + nazev +
                   QStringLiteral(", cesta k souboru je: ") + snapshotPath);
}

} // namespace veritam::LogLines
