#pragma once

#include "settings/GRSettingsSection.h"

#include <QList>
#include <QString>

class GRConfiguration;

// A settings file turned into the sections of its screen. The root of the file is a dictionary
// whose "PreferenceSpecifiers" lists the rows in order, each group specifier starting a section: a
// group with a "Key" is a list section over the array stored under that key, a group with a
// "Class" takes its rows from that registered container, any other group is an empty section that
// the rows after it fill. Rows before the first group fall into a leading section without a title.
// Rows marked "Hidden" get no place. Every row's "Key" that the store holds no value for receives
// the row's "DefaultValue" (or the empty string) in the store at once, hidden rows included.
class GRSettingsSchema {
public:
    // An unreadable or missing file gives one empty section and no title.
    static GRSettingsSchema read(const QString &path, GRConfiguration *store);

    QString title() const { return m_title; }
    QList<GRSettingsSection> &sections() { return m_sections; }
    const QList<GRSettingsSection> &sections() const { return m_sections; }

private:
    void addGroup(const QVariantMap &group, GRConfiguration *store);
    static void storeDefault(const QVariantMap &specifier, GRConfiguration *store);

    QString m_title;
    QList<GRSettingsSection> m_sections;
};
