/*
 * Reads the property list and walks its specifiers once, with addGroup opening each section and
 * storeDefault writing missing defaults as each row passes. It then drops the groups whose rows
 * were all hidden and picks the title. Every row goes into the last section, so a leading section
 * must exist before the walk begins.
 */
#include "settings/GRSettingsSchema.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "settings/GRSettingItemsContainer.h"
#include "settings/form/GRSettingsLook.h"

namespace {
const QString SpecifiersKey = QStringLiteral("PreferenceSpecifiers");
const QString TypeKey = QStringLiteral("Type");
const QString KeyKey = QStringLiteral("Key");
const QString GroupType = QStringLiteral("PSGroupSpecifier");
} // namespace

GRSettingsSchema GRSettingsSchema::read(const QString &path, GRConfiguration *store)
{
    GRSettingsSchema schema;
    const QVariantMap root = path.isEmpty() ? QVariantMap() : foundation::PropertyList::readFile(path).toMap();
    const QVariantList specifiers = root.value(SpecifiersKey).toList();
    // An empty list also gets this section, because value(0) gives an empty map; so
    // m_sections.last() below always has a section.
    if (specifiers.value(0).toMap().value(TypeKey).toString() != GroupType)
        schema.m_sections.append(GRSettingsSection::ordinary(QStringLiteral("")));
    // A group all of whose rows are hidden is left out with them, so no title stands over nothing
    // (a "Class" group keeps its section whatever it holds).
    QList<int> hiddenOnly;
    bool classGroup = false;
    for (const QVariant &entry : specifiers) {
        const QVariantMap specifier = entry.toMap();
        if (specifier.value(TypeKey).toString() == GroupType) {
            schema.addGroup(specifier, store);
            // This stays set until the next group, so hidden rows under a Class group never mark
            // its section for removal.
            classGroup = specifier.contains(QStringLiteral("Class"));
            continue;
        }
        const int section = int(schema.m_sections.size()) - 1;
        GRSettingsSection &rows = schema.m_sections.last();
        if (!foundation::boolValue(specifier.value(QStringLiteral("Hidden"))))
            rows.appendSpecifier(specifier);
        else if (rows.rowCount() == 0 && !rows.isList() && !classGroup && !hiddenOnly.contains(section))
            hiddenOnly.append(section);
        storeDefault(specifier, store);
    }
    // Sections are marked in ascending order, so removing from the highest index down keeps the
    // lower indices valid.
    for (auto section = hiddenOnly.crbegin(); section != hiddenOnly.crend(); ++section)
        if (schema.m_sections.at(*section).rowCount() == 0)
            schema.m_sections.removeAt(*section);
    // With a TitleKey and a store, the title is the value stored under that key; otherwise it is
    // the file's own Title.
    const QString titleKey = root.value(QStringLiteral("TitleKey")).toString();
    if (!titleKey.isEmpty() && store)
        schema.m_title = foundation::stringValue(store->valueForKey(titleKey));
    else
        schema.m_title = GRSettingsLook::text(root, QStringLiteral("Title"));
    return schema;
}

void GRSettingsSchema::addGroup(const QVariantMap &group, GRConfiguration *store)
{
    const QString title = GRSettingsLook::text(group, QStringLiteral("Title"));
    const QString key = group.value(KeyKey).toString();
    // A keyed group becomes a list section over the stored array, and its own PreferenceSpecifiers
    // entry is read as the single row template.
    if (!key.isEmpty()) {
        m_sections.append(GRSettingsSection::list(title, group.value(SpecifiersKey).toMap(), key,
                                                  store ? store->valueForKey(key) : QVariant()));
        return;
    }
    // A class that is not there still gets its (empty) section, so every group keeps its title.
    QList<QVariantMap> rows;
    const QString className = group.value(QStringLiteral("Class")).toString();
    if (!className.isEmpty()) {
        if (const auto container = GRSettingItemsContainerRegistry::shared().create(className))
            rows = container->items();
    }
    m_sections.append(GRSettingsSection::ordinary(title, rows));
}

void GRSettingsSchema::storeDefault(const QVariantMap &specifier, GRConfiguration *store)
{
    const QString key = specifier.value(KeyKey).toString();
    // An existing value, even false or zero, is never overwritten; only an invalid value takes the
    // default.
    if (key.isEmpty() || !store || store->valueForKey(key).isValid())
        return;
    const QVariant defaultValue = specifier.value(QStringLiteral("DefaultValue"));
    // Without a DefaultValue the empty string is stored, so on the next read the key already holds
    // a value.
    store->setValue(defaultValue.isValid() ? defaultValue : QVariant(QStringLiteral("")), key);
}
