/*
 * Maps a stored value onto the specifier's "Values" list to pick the title at the same place in
 * "Titles", and repairs values that are not in the list. placedValue tries the candidates in order
 * and uses indexOfValue to locate each one. setValue records a repaired value as a pending change,
 * then hands the chosen value to the base.
 */
#include "settings/form/MultiValueCell.h"

#include "platform/foundation/Value.h"
#include "platform/ui/views/Label.h"
#include "settings/form/GRSettingsLook.h"

namespace {

bool isNumeric(const QVariant &value)
{
    // Bool counts as a number, so true matches a listed 1 and false a listed 0.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Numbers compare as doubles across types, so Int 2 matches Double 2.0. Anything else must
    // have the same type and be equal, so the string "2" does not match the number 2.
    if (isNumeric(a) && isNumeric(b))
        return a.toDouble() == b.toDouble();
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

MultiValueCell::MultiValueCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleAndValueLabel)
{
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

int MultiValueCell::indexOfValue(const QVariantList &values, const QVariant &value)
{
    for (int i = 0; i < values.size(); ++i) {
        if (sameValue(values[i], value))
            return i;
    }
    return -1;
}

QVariant MultiValueCell::placedValue(const QVariantMap &specifier, const QVariant &value)
{
    const QVariantList values = specifier.value(QStringLiteral("Values")).toList();
    // The order sets the priority. A value absent from "Values" is replaced by its integer value
    // when that is listed, and only then by "DefaultValue". Invalid candidates, such as a missing
    // default, are skipped.
    for (const QVariant &candidate : {value, QVariant(foundation::integerValue(value)),
                                      specifier.value(QStringLiteral("DefaultValue"))}) {
        if (candidate.isValid() && indexOfValue(values, candidate) >= 0)
            return candidate;
    }
    return {};
}

void MultiValueCell::setValue(const QVariant &value)
{
    const QVariantMap specifier = configuration();
    const QVariant placed = placedValue(specifier, value);
    QString text = QStringLiteral("Config Error");
    if (placed.isValid()) {
        const QVariantList values = specifier.value(QStringLiteral("Values")).toList();
        // A repaired value is recorded, so that the next save stores it.
        if (indexOfValue(values, value) < 0) {
            if (GRSettingsChangesRef changes = changedsettings())
                changes->record(specifierString(QStringLiteral("Key")), placed);
        }
        const int index = indexOfValue(values, placed);
        // When "Titles" is shorter than "Values", the missing entry gives an empty title rather
        // than a failure.
        text = GRSettingsLook::text(specifier.value(QStringLiteral("Titles")).toList().value(index).toString());
    }
    // A value that cannot be placed is still stored as given, so the row keeps it while showing
    // "Config Error".
    SettingsCell::setValue(placed.isValid() ? placed : value);
    // The trailing spaces are measured with the text by the base layout, leaving a gap before the
    // row's right edge.
    valuelabel()->setText(text + QStringLiteral("  "));
}
