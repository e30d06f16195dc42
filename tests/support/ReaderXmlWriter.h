#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace testsupport {

// Writes values in the Google Reader list form: maps as <object>, lists as <list>, strings as
// <string>, integers as <number>, booleans as <boolean>; members of a map carry name="key".
class ReaderXmlWriter {
public:
    // <object><list name="listName">…each member…</list></object>
    static QByteArray listDocument(const QString &listName, const QVariantList &members);
};

} // namespace testsupport
