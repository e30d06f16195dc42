/*
 * Turns QVariant trees into the reader service's XML form. Maps become object elements and lists
 * become list elements; scalars become boolean, number or string elements. Each member of an
 * object carries its key as a name attribute. listDocument wraps one named list in a root object.
 */
#include "support/ReaderXmlWriter.h"

#include <QXmlStreamWriter>

namespace testsupport {

namespace {

void writeValue(QXmlStreamWriter &xml, const QVariant &value, const QString &name)
{
    auto open = [&](const char *element) {
        xml.writeStartElement(QLatin1String(element));
        // List members pass a null name, so they carry no name attribute.
        if (!name.isNull())
            xml.writeAttribute(QStringLiteral("name"), name);
    };
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        open("object");
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            writeValue(xml, it.value(), it.key());
        break;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        open("list");
        for (const QVariant &member : value.toList())
            writeValue(xml, member, {});
        break;
    case QMetaType::Bool:
        open("boolean");
        xml.writeCharacters(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        open("number");
        xml.writeCharacters(value.toString());
        break;
    // Doubles and every other type not listed above fall here and are written in their string
    // form.
    default:
        open("string");
        xml.writeCharacters(value.toString());
        break;
    }
    xml.writeEndElement();
}

} // namespace

QByteArray ReaderXmlWriter::listDocument(const QString &listName, const QVariantList &members)
{
    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("object"));
    writeValue(xml, members, listName);
    xml.writeEndElement();
    xml.writeEndDocument();
    return document;
}

} // namespace testsupport
