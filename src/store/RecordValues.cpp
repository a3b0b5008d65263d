/*
 * Turns text typed or imported for a record's column into a value, a refusal message, or a note on
 * how the text was read. read looks up the column among the kind's editor fields and dispatches on
 * the field's form; number accepts plain whole numbers and, for the unit number column only, the
 * "building/unit" form, checked against the record's building. Every refusal names the field by
 * its label.
 */
#include "store/RecordValues.h"

#include "store/Dataset.h"
#include "store/RecordKind.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace veritam::RecordValues {

namespace {

// The field's label without a trailing colon, which starts each message.
QString title(const EditorField& field) {
    QString label = field.label;
    if (label.endsWith(u':'))
        label.chop(1);
    return label;
}

std::optional<qlonglong> whole(const QString& digits) {
    // Allowing at most ten digits keeps toLongLong in range before the bound check; e.g. "0012"
    // gives 12, while "0" and "9999999999" match the pattern but fall outside 1..kLargestNumber
    // and give nullopt. Signs, blanks and decimals never match.
    static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]{1,10}$"));
    if (!onlyDigits.match(digits).hasMatch())
        return std::nullopt;
    const qlonglong n = digits.toLongLong();
    if (n < 1 || n > kLargestNumber)
        return std::nullopt;
    return n;
}

} // namespace

Reading number(const EditorField& field, const QString& text, const Dataset& record) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    // Plain digits are accepted for any Number field, the unit column included.
    if (const std::optional<qlonglong> n = whole(typed))
        return {*n, {}, {}};
    // "1520/7": the building's number and the unit's, as the portal writes a unit.
    static const QRegularExpression unitOfBuilding(QStringLiteral("^([0-9]+)\\s*/\\s*([0-9]+)$"));
    const QRegularExpressionMatch m = unitOfBuilding.match(typed);
    // The slash form counts only for cislo_jednotky; "1520/7" in any other number column falls
    // through to the refusal below.
    if (field.column == QLatin1String("cislo_jednotky") && m.hasMatch()) {
        const QString building =
            record.currentRow() >= 0 ? record.text(QStringLiteral("cislo_stavby")) : QString();
        const std::optional<qlonglong> unit = whole(m.captured(2));
        const std::optional<qlonglong> typedBuilding = whole(m.captured(1));
        if (!unit || !typedBuilding)
            return {{},
                    QStringLiteral("%1: „%2“ – čísla stavby a jednotky musí být celá čísla od 1 "
                                   "do %3.")
                        .arg(title(field), typed, QString::number(kLargestNumber)),
                    {}};
        // Comparing through QString::number normalises the typed building, so "01520/7" agrees
        // with a record building of "1520".
        const QString buildingNumber = QString::number(*typedBuilding);
        if (!building.isEmpty() && building != buildingNumber)
            return {{},
                    QStringLiteral("%1 „%2“ patří ke stavbě %3, záznam má stavbu %4. Opravte číslo "
                                   "stavby, nebo zadejte jen číslo jednotky.")
                        .arg(title(field), typed, buildingNumber, building),
                    {}};
        Reading reading{*unit,
                        {},
                        QStringLiteral("%1 „%2“: jednotka %3 ve stavbě %4.")
                            .arg(title(field), typed, QString::number(*unit), buildingNumber)};
        // When the record has no building, the typed one comes back as a second value for
        // cislo_stavby; when the building matches, only the unit is set.
        if (building.isEmpty()) {
            reading.alsoColumn = QStringLiteral("cislo_stavby");
            reading.alsoValue = *typedBuilding;
        }
        return reading;
    }
    // A text of any length may come from a file; the message quotes its start.
    return {{},
            QStringLiteral("%1: „%2“ není celé číslo od 1 do %3. Zadejte jen číslice.")
                .arg(title(field), typed.left(40), QString::number(kLargestNumber)),
            {}};
}

Reading read(RecordKind kind, const QString& column, const QString& text, const Dataset& record) {
    const std::vector<EditorField>& fields = kindTable(kind).editorFields;
    // A column that is not among the editor fields gets its text back unchecked.
    const auto field = std::ranges::find(fields, column, &EditorField::column);
    if (field == fields.end())
        return {text, {}, {}};
    switch (field->form) {
    case EditorField::Form::Number:
        return number(*field, text, record);
    case EditorField::Form::Choice:
        if (text.trimmed().isEmpty())
            return {text, {}, {}}; // not given: the new record's default or empty
        // The values are compared as strings with the trimmed text, and the stored QVariant of the
        // first match is returned with its own type.
        for (const QVariant& value : field->values)
            if (value.toString() == text.trimmed())
                return {value, {}, {}};
        return {{},
                QStringLiteral("%1: „%2“ není žádná z hodnot %3.")
                    .arg(title(*field), text.left(40),
                         [&] {
                             QStringList values;
                             for (const QVariant& value : field->values)
                                 values.append(value.toString());
                             return values.join(QStringLiteral(", "));
                         }()),
                {}};
    case EditorField::Form::Text:
        // The length counts the untrimmed text, so blanks around it count toward kLongestText.
        if (text.size() > kLongestText)
            return {{},
                    QStringLiteral("%1: text má %2 znaků, nejvýš lze %3.")
                        .arg(title(*field))
                        .arg(text.size())
                        .arg(kLongestText),
                    {}};
        return {text, {}, {}};
    // Check fields, and any form not handled above, get the text back as given.
    case EditorField::Form::Check:
        break;
    }
    return {text, {}, {}};
}

} // namespace veritam::RecordValues
