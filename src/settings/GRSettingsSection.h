#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One section of a settings screen: an ordinary section holds one specifier per row; a list
// section shows the array a settings key held when the screen was built, one row per element,
// every row made from the group's template specifier.
class GRSettingsSection {
public:
    static inline const QString ArrayKeyPathKey = QStringLiteral("_ArrayKeyPath");
    static inline const QString ArrayKey = QStringLiteral("_Array");

    static GRSettingsSection ordinary(const QString &title, const QList<QVariantMap> &specifiers = {});
    // The template with "_ArrayKeyPath" and "_Array" added.
    static GRSettingsSection list(const QString &title, const QVariantMap &templateSpecifier, const QString &keyPath,
                                  const QVariant &array);

    QString title() const { return m_title; }
    bool isList() const { return m_isList; }
    int rowCount() const;
    // A row's specifier: its own in an ordinary section, the template in a list section.
    QVariantMap configurationAtRow(int row) const;
    // The element a list row shows; invalid in an ordinary section.
    QVariant listValueAtRow(int row) const;

    void appendSpecifier(const QVariantMap &specifier) { m_specifiers.append(specifier); }
    void removeRow(int row);

private:
    QString m_title;
    bool m_isList = false;
    QList<QVariantMap> m_specifiers;
    QVariantMap m_template;
};
