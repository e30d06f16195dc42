/*
 * A section is either ordinary, reading its rows from its specifier list, or a list, reading every
 * row from one template that carries the key path and the array. m_isList picks the branch in each
 * accessor.
 */
#include "settings/GRSettingsSection.h"

GRSettingsSection GRSettingsSection::ordinary(const QString &title, const QList<QVariantMap> &specifiers)
{
    GRSettingsSection section;
    section.m_title = title;
    section.m_specifiers = specifiers;
    return section;
}

GRSettingsSection GRSettingsSection::list(const QString &title, const QVariantMap &templateSpecifier,
                                          const QString &keyPath, const QVariant &array)
{
    GRSettingsSection section;
    section.m_title = title;
    section.m_isList = true;
    section.m_template = templateSpecifier;
    section.m_template.insert(ArrayKeyPathKey, keyPath);
    // An invalid array leaves _Array out of the template, so rowCount gives zero.
    if (array.isValid())
        section.m_template.insert(ArrayKey, array);
    return section;
}

int GRSettingsSection::rowCount() const
{
    return int(m_isList ? m_template.value(ArrayKey).toList().size() : m_specifiers.size());
}

QVariantMap GRSettingsSection::configurationAtRow(int row) const
{
    // An ordinary section gives an empty map for an out-of-range row; a list section gives the
    // template for any row.
    return m_isList ? m_template : m_specifiers.value(row);
}

QVariant GRSettingsSection::listValueAtRow(int row) const
{
    return m_isList ? m_template.value(ArrayKey).toList().value(row) : QVariant();
}

void GRSettingsSection::removeRow(int row)
{
    // Rows of a list section are not removed here, and an out-of-range row is ignored.
    if (!m_isList && row >= 0 && row < m_specifiers.size())
        m_specifiers.removeAt(row);
}
