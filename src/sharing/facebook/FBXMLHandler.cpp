/*
 * Builds a reply's values from a QXmlStreamReader by keeping a stack of open elements. Each start
 * tag pushes an element, and text collects until the next tag. Each end tag pops the element into
 * its parent, and popping the last one sets the root. A parent turns into a map or a list only
 * when its first child closes. A failure empties the result and ends the loop, so only the first
 * error is reported.
 */
#include "sharing/facebook/FBXMLHandler.h"

#include "platform/foundation/Value.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace {

// One element under construction: nothing yet (the null value), its text, its children by
// name, or its list of children.
struct OpenElement {
    QString name;
    QVariant object;
};

class Builder {
public:
    FBXMLHandler::Result run(const QByteArray &data)
    {
        QXmlStreamReader reader(data);
        // The loop also stops at this class's own failures, not only at the reader's end.
        while (!reader.atEnd() && !m_result.parseError) {
            switch (reader.readNext()) {
            case QXmlStreamReader::DTD:
                // Refusing the declaration refuses every entity it could declare.
                fail(QStringLiteral("document type declarations are not accepted"));
                break;
            case QXmlStreamReader::EntityReference:
                // Reported for references the reader cannot resolve by itself.
                fail(QStringLiteral("undeclared entity %1").arg(reader.name()));
                break;
            case QXmlStreamReader::StartElement:
                startElement(reader);
                break;
            case QXmlStreamReader::Characters:
                // One element's text can arrive as several tokens, so it is joined until the next
                // tag.
                m_chars += reader.text();
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            default:
                break;
            }
        }
        // Reader errors, such as an unclosed tag, are reported only when no earlier failure is
        // kept.
        if (!m_result.parseError && reader.hasError())
            fail(reader.errorString());
        if (!m_result.parseError && m_result.rootName.isEmpty())
            fail(QStringLiteral("the reply holds no element"));
        return m_result;
    }

private:
    void fail(const QString &description)
    {
        // Reset first, so a partly built root never comes back alongside an error.
        m_result = {};
        m_result.parseError = foundation::Error(FBXMLHandler::ErrorDomain, 1, description);
    }

    void startElement(const QXmlStreamReader &reader)
    {
        flushCharacters();
        // Checked before pushing: with MaximumDepth 64, the 65th nested element fails.
        if (m_stack.size() >= FBXMLHandler::MaximumDepth) {
            fail(QStringLiteral("elements nested too deeply"));
            return;
        }
        // Only the exact value "true" makes a list.
        const bool isList = reader.attributes().value(QStringLiteral("list")) == QStringLiteral("true");
        // A list starts as an empty array, so an empty list element stays an array rather than
        // null.
        m_stack.append({reader.name().toString(), isList ? QVariant(QVariantList()) : foundation::nullValue()});
    }

    void endElement()
    {
        flushCharacters();
        const OpenElement done = m_stack.takeLast();
        if (m_stack.isEmpty()) {
            m_result.rootName = done.name;
            m_result.rootObject = done.object;
            return;
        }
        // Text a parent held before its first child is replaced by the new map.
        QVariant &parent = containerOf(m_stack.last());
        if (parent.typeId() == QMetaType::QVariantList) {
            // QVariant holds its list by value, so the list is copied, extended and assigned back.
            QVariantList list = parent.toList();
            list << done.object;
            parent = list;
        } else {
            QVariantMap map = parent.toMap();
            // A repeated child name keeps the last child.
            map.insert(done.name, done.object);
            parent = map;
        }
    }

    // Text only counts when it holds more than white space; inside a list it is keyed by its
    // element's name.
    void flushCharacters()
    {
        // Emptying the buffer keeps the text from being counted again for the next element.
        const QString text = std::exchange(m_chars, QString());
        if (text.trimmed().isEmpty() || m_stack.isEmpty())
            return;
        OpenElement &top = m_stack.last();
        // For example, <items list="true"><id>5</id></items> makes id {"id":"5"}, and items
        // becomes [{"id":"5"}].
        if (m_stack.size() >= 2 && containerOf(m_stack[m_stack.size() - 2]).typeId() == QMetaType::QVariantList)
            top.object = QVariantMap{{top.name, text}};
        else
            top.object = text;
    }

    static QVariant &containerOf(OpenElement &element)
    {
        // A list or map is kept as it is; null or text becomes an empty map.
        if (element.object.typeId() != QMetaType::QVariantList && element.object.typeId() != QMetaType::QVariantMap)
            element.object = QVariantMap();
        return element.object;
    }

    QList<OpenElement> m_stack;
    QString m_chars;
    FBXMLHandler::Result m_result;
};

} // namespace

FBXMLHandler::Result FBXMLHandler::parse(const QByteArray &data)
{
    // Each call gets a new builder, so no state carries over from one parse to the next.
    return Builder().run(data);
}
