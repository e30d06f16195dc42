#pragma once

#include "json/JTJsonBase.h"

#include <QList>
#include <QVariant>

#include <utility>

// An object whose members are written in the order given: a QVariantMap enumerates its keys
// sorted and a QVariantHash in no order, but some readers expect the members in theirs.
using JTJsonOrderedObject = QList<std::pair<QString, QVariant>>;

// JSON writer for the values the parser makes: QVariantMap, QVariantHash and JTJsonOrderedObject
// objects, QVariantList and QStringList arrays, strings, bool, numbers and the null marker.
// The top level must be an object or an array. One writer serves one thread at a time.
class JTJsonWriter : public JTJsonBase {
public:
    bool sortKeys() const { return m_sortKeys; }
    void setSortKeys(bool sortKeys) { m_sortKeys = sortKeys; }
    // A line per member, indented by two spaces per level, " : " between key and value.
    bool humanReadable() const { return m_humanReadable; }
    void setHumanReadable(bool humanReadable) { m_humanReadable = humanReadable; }

    // The JSON text, or a null string with errorTrace() filled.
    QString stringWithObject(const QVariant &value);
    QString stringWithObject(const QVariant &value, foundation::Error *error);

private:
    bool appendValue(const QVariant &value, QString &json);
    template<typename Map>
    bool appendObject(const Map &object, QString &json);
    template<typename List>
    bool appendArray(const List &array, QString &json);
    bool appendMember(const QString &key, const QVariant &value, bool first, QString &json);
    bool appendNumber(const QVariant &value, QString &json);
    void appendString(const QString &string, QString &json) const;
    void appendIndentation(QString &json) const;

    bool m_sortKeys = false;
    bool m_humanReadable = false;
};
