/*
 * Turns the service's XML object form into nested QVariantMap and QVariantList values on a parse
 * thread. parseInThread feeds QXmlStreamReader tokens to startElement and endElement, which keep a
 * stack of open containers. Values are stored into the top container, and closeContainer folds
 * each finished container into its parent, or into result() when the root closes. The end of the
 * document is then checked for the expected list.
 */
#include "reader/parsers/GRXMLObjectParser.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>

namespace {

const QString kObject = QStringLiteral("object");
const QString kList = QStringLiteral("list");
const QString kString = QStringLiteral("string");
const QString kNumber = QStringLiteral("number");
const QString kBoolean = QStringLiteral("boolean");
const QString kName = QStringLiteral("name");

bool isValueElement(QStringView name)
{
    return name == kString || name == kNumber || name == kBoolean;
}

// The stream reader's own error, passed on unchanged.
foundation::Error streamError(const QXmlStreamReader &reader)
{
    return foundation::Error(QStringLiteral("QXmlStreamReader"), int(reader.error()), reader.errorString(),
                             {{QStringLiteral("line"), reader.lineNumber()},
                              {QStringLiteral("column"), reader.columnNumber()}});
}

} // namespace

void GRXMLObjectParser::parse(const QByteArray &data)
{
    // data is captured by value because the caller's reference may be gone by the time the thread
    // runs.
    detachParseThread([this, data] { parseInThread(data); });
}

void GRXMLObjectParser::parseInThread(const QByteArray &data)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            performParseBegan();
            break;
        case QXmlStreamReader::EndDocument:
            // By now the root has closed, so result() holds the whole document.
            if (holdsExpectedList())
                performParseEnded({});
            else
                performParseError(foundation::Error(
                    ErrorDomain, NotTheListAskedFor,
                    QCoreApplication::translate("GRXMLObjectParser", "The reply holds no list \"%1\".").arg(m_expectedList)));
            break;
        case QXmlStreamReader::StartElement:
            // raiseError makes atEnd() true, so the loop stops and the error branch below reports
            // it.
            if (++depth > maximumDepth)
                reader.raiseError(QCoreApplication::translate("GRXMLObjectParser", "Elements are nested too deep"));
            else
                startElement(reader);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            endElement(reader.name());
            break;
        case QXmlStreamReader::Characters:
            // Text may arrive in more than one piece, so it is appended until the value's end tag.
            // Text outside a value element, such as whitespace between tags, is ignored.
            if (m_inValue)
                m_currentValue += reader.text();
            break;
        default:
            break;
        }
    }
    // The containers are still folded so result() keeps the partial tree; only an error is
    // reported, never an end.
    if (reader.hasError()) {
        closeOpenContainers();
        performParseError(streamError(reader));
    }
}

void GRXMLObjectParser::startElement(const QXmlStreamReader &reader)
{
    const QStringView name = reader.name();
    const QXmlStreamAttributes attributes = reader.attributes();
    if (isValueElement(name)) {
        // A value without a name gets an empty key. store drops it inside a dictionary but keeps
        // it inside a list.
        m_currentKey = attributes.value(kName).toString();
        m_currentValue.clear();
        m_inValue = true;
    } else if (name == kObject) {
        m_stack.push_back({});
    } else if (name == kList) {
        // A list without a name has no place in its dictionary; it is read and dropped.
        m_stack.push_back({true, {}, {}, attributes.value(kName).toString()});
    } else {
        foundation::log(QStringLiteral("New element: %1").arg(name));
    }
}

void GRXMLObjectParser::endElement(QStringView name)
{
    // Numbers are kept as the text read, not converted.
    if (name == kString || name == kNumber) {
        store(m_currentValue);
        m_inValue = false;
    } else if (name == kBoolean) {
        // Only the exact text "true" gives true; anything else, including empty text, gives false.
        store(m_currentValue == QLatin1String("true"));
        m_inValue = false;
    } else if (name == kObject) {
        // A stack of 3 is root object, list and member. For example, in <object><list
        // name="items"><object>…</object>, the inner map is reported before it joins the list.
        if (m_stack.size() == 3 && reportsMembersOfOpenList())
            performParsedItemAndWait(m_stack.back().map);
        closeContainer();
    } else if (name == kList) {
        closeContainer();
    }
}

void GRXMLObjectParser::store(const QVariant &value)
{
    if (m_stack.empty())
        return;
    Container &top = m_stack.back();
    if (top.isList)
        top.list.append(value);
    else if (!m_currentKey.isEmpty())
        top.map.insert(m_currentKey, value);
}

void GRXMLObjectParser::closeContainer()
{
    if (m_stack.empty())
        return;
    Container closed = std::move(m_stack.back());
    m_stack.pop_back();
    if (m_stack.empty()) {
        // The first object of the document is the root; it becomes the result when it closes.
        if (!closed.isList)
            setResult(closed.take());
        return;
    }
    Container &parent = m_stack.back();
    if (parent.isList)
        parent.list.append(closed.take());
    else if (!closed.key.isEmpty())
        parent.map.insert(closed.key, closed.take());
}

bool GRXMLObjectParser::reportsMembersOfOpenList() const
{
    if (m_expectedList.isEmpty())
        return true;
    const Container &root = m_stack.at(0);
    const Container &list = m_stack.at(1);
    return !root.isList && list.isList && list.key == m_expectedList;
}

bool GRXMLObjectParser::holdsExpectedList() const
{
    // With no root object closed, result() is null, so its map has no such list and the check
    // fails.
    return m_expectedList.isEmpty() || result().toMap().value(m_expectedList).typeId() == QMetaType::QVariantList;
}

void GRXMLObjectParser::closeOpenContainers()
{
    while (!m_stack.empty())
        closeContainer();
}
