/*
 * Turns an Atom reader stream into nested dictionaries with libxml2's SAX2 push parser, run whole
 * on a detached thread. Static callbacks check for cancellation or a recorded error, then forward
 * to member steps that keep a stack of open containers: the feed at the bottom, with entries,
 * categories and named containers above it. Leaf text is stored in the top container, and a
 * summary also feeds an AtomSummaryCopy. Each finished entry is reported before it joins the feed.
 * The result is set at the document end, or else from whatever containers are still open.
 */
#include "reader/parsers/GRLibXMLItemParser.h"

#include "platform/foundation/Log.h"

#include <limits>

namespace {

const QString kEntries = QStringLiteral("entries");
const QString kEntry = QStringLiteral("entry");
const QString kCategories = QStringLiteral("categories");
const QString kCategory = QStringLiteral("category");
const QString kComment = QStringLiteral("comment");
const QString kComments = QStringLiteral("comments");
const QString kLink = QStringLiteral("link");
const QString kSummary = QStringLiteral("summary");
const QString kContent = QStringLiteral("content");
const QString kLocalSummary = QStringLiteral("localSummary");
const QString kImages = QStringLiteral("images");
const QString kParseErrorDomain = QStringLiteral("Parse Error");
constexpr int kParseErrorCode = 100;

QString fromXml(const xmlChar *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

// Elements that become dictionaries of their own under their name.
bool isNamedContainer(const QString &name)
{
    return name == QLatin1String("author") || name == QLatin1String("source")
        || name == QLatin1String("annotation") || name == kComment;
}

GRLibXMLItemParser *parserOf(void *userData)
{
    return static_cast<GRLibXMLItemParser *>(userData);
}

} // namespace

GRLibXMLItemParser::GRLibXMLItemParser()
{
    // The bottom container stands for the feed; popContainer never removes it, so back() is always
    // valid.
    m_stackOfContainer.push_back({});
    // An empty entries list gives objects() a value before any parse runs.
    setResult(QVariantMap{{kEntries, QVariantList()}});
}

QVariant GRLibXMLItemParser::objects() const
{
    return result().toMap().value(kEntries);
}

void GRLibXMLItemParser::parse(const QByteArray &data)
{
    detachParseThread([this, data] { parseInThread(data); });
}

void GRLibXMLItemParser::cancel()
{
    foundation::log(QString::fromUtf8(Q_FUNC_INFO));
    // libxml2 may only be stopped on its own thread: the next callback sees the flag.
    GRParser::cancel();
}

void GRLibXMLItemParser::parseInThread(const QByteArray &data)
{
    // Counts the bytes "<entry" anywhere in the data, so longer names that start with them count
    // too.
    m_entriesCount = unsigned(data.count("<entry"));
    // xmlParseChunk takes an int length, so larger data is refused before any callback.
    if (data.size() > std::numeric_limits<int>::max()) {
        performParseError(foundation::Error(kParseErrorDomain, kParseErrorCode, QStringLiteral("Document too large")));
        return;
    }
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startDocument = startDocumentCallback;
    handler.endDocument = endDocumentCallback;
    handler.characters = charactersCallback;
    handler.startElementNs = startElementCallback;
    handler.endElementNs = endElementCallback;
    handler.serror = errorCallback;
    // No entity handlers and no XML_PARSE_NOENT: entities are never expanded or loaded.
    m_context = xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr);
    if (!m_context) {
        performParseError(foundation::Error(kParseErrorDomain, kParseErrorCode, QStringLiteral("No parser")));
        return;
    }
    // Forbids network access for anything the document refers to.
    xmlCtxtUseOptions(m_context, XML_PARSE_NONET);
    // The terminate flag of 1 marks this as the whole document, so every callback runs inside this
    // call.
    xmlParseChunk(m_context, data.constData(), int(data.size()), 1);
    // libxml2 keeps a document of its own for entity declarations even in SAX mode.
    xmlFreeDoc(m_context->myDoc);
    xmlFreeParserCtxt(m_context);
    m_context = nullptr;
    // Without a handled document end, the result is built from the containers still open, so what
    // was read before a stop is kept.
    if (!m_ended)
        setResult(resultFromOpenContainers());
    // Reported after the result holds what was read; every entry report came before.
    if (m_error)
        performParseError(*m_error);
}

bool GRLibXMLItemParser::stopIfCanceled()
{
    // An error recorded by failed stops the parse just like a cancel, so nothing after the first
    // failure is processed.
    if (!m_error && !canceled())
        return false;
    xmlStopParser(m_context);
    return true;
}

void GRLibXMLItemParser::documentStarted()
{
    performParseBegan();
}

void GRLibXMLItemParser::documentEnded()
{
    setResult(resultFromOpenContainers());
    m_ended = true;
    performParseEnded({});
}

void GRLibXMLItemParser::failed(const xmlError *error)
{
    // Warnings are not failures, and one failure ends the parse: one error report only.
    if (m_error || error->level < XML_ERR_ERROR)
        return;
    const QString message = QString::fromUtf8(error->message).trimmed();
    // In libxml2 parser errors, int2 holds the column.
    m_error = foundation::Error(kParseErrorDomain, kParseErrorCode, message,
                                {{QStringLiteral("line"), error->line}, {QStringLiteral("column"), error->int2}});
}

QVariantMap GRLibXMLItemParser::dictionaryWithXmlSAX2Attributes(const xmlChar **attributes, int count)
{
    QVariantMap dictionary;
    for (int i = 0; i < count; ++i) {
        // Each attribute takes five consecutive pointers, so the third starts at index 10. Index 1
        // is the prefix, as in "xml" of xml:lang.
        const xmlChar **attribute = attributes + 5 * i;
        const QString name = attribute[1] ? QStringLiteral("%1:%2").arg(fromXml(attribute[1]), fromXml(attribute[0]))
                                          : fromXml(attribute[0]);
        // Values are not terminated; libxml2 leaves every "&" of a value as "&#38;".
        const auto *start = reinterpret_cast<const char *>(attribute[3]);
        const auto *end = reinterpret_cast<const char *>(attribute[4]);
        QString value = QString::fromUtf8(start, end - start);
        value.replace(QLatin1String("&#38;"), QLatin1String("&"));
        dictionary.insert(name, value);
    }
    return dictionary;
}

QString GRLibXMLItemParser::valueForAttribute(const QString &attribute, const QString &string)
{
    // For attribute src=" and string img src="a.png" width="1", start is 4, the value begins at 9,
    // and the quote at 14 ends it, giving a.png.
    const qsizetype start = string.indexOf(attribute, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + attribute.size();
    const qsizetype end = string.indexOf(QLatin1Char('"'), valueStart);
    if (end < 0)
        return {};
    return string.mid(valueStart, end - valueStart);
}

bool GRLibXMLItemParser::isEntrySummary(const QString &name) const
{
    // content counts as the summary only when exactly one container sits above the feed, as with
    // content directly in an entry; summary counts at any depth.
    return name == kSummary || (name == kContent && m_stackOfContainer.size() == 2);
}

void GRLibXMLItemParser::pushContainer(const QString &name, const xmlChar **attributes, int count)
{
    Container container{name, dictionaryWithXmlSAX2Attributes(attributes, count), {}};
    m_stackOfContainer.push_back(std::move(container));
}

void GRLibXMLItemParser::beginElement(const QString &name, const xmlChar **attributes, int count)
{
    Container &current = m_stackOfContainer.back();
    if (isNamedContainer(name)) {
        // The comments list is created at the first comment and lasts until its entry ends, so one
        // entry's comments are gathered together.
        if (name == kComment && !m_comments)
            m_comments.emplace();
        pushContainer(name, attributes, count);
    } else if (name == kLink) {
        const QVariantMap link = dictionaryWithXmlSAX2Attributes(attributes, count);
        // Only alternate links are kept, as the value of the link key; other rel values add
        // nothing.
        if (link.value(QStringLiteral("rel")).toString() == QLatin1String("alternate"))
            current.map.insert(kLink, link.value(QStringLiteral("href")));
    } else if (name == kEntry || name == kCategory) {
        pushContainer(name, attributes, count);
    } else {
        // A summary starts a fresh copy; its text chunks feed both the copy and the collected
        // string.
        if (isEntrySummary(name))
            m_localSummary.emplace();
        // Any other element is a leaf whose text is gathered until it ends. A leaf starting inside
        // another restarts the string, and the outer one is then not stored.
        m_currentString.clear();
        m_currentElement = name;
        m_collecting = true;
    }
}

void GRLibXMLItemParser::endElement(const QString &name)
{
    if (isNamedContainer(name) || name == kCategory) {
        // A comment's dictionary joins the entry's comments list, and popContainer also stores it
        // under "comment" in its parent.
        if (name == kComment && m_comments)
            m_comments->append(m_stackOfContainer.back().map);
        popContainer();
    } else if (name == kEntry) {
        QVariantMap &entry = m_stackOfContainer.back().map;
        if (m_comments)
            entry.insert(kComments, *m_comments);
        // The summary is trimmed while m_comments still holds this entry's comments; they are
        // reset only afterwards.
        if (entry.contains(kLocalSummary))
            entry.insert(kLocalSummary, removeOriginalCommentsInSummary(entry.value(kLocalSummary).toString()));
        m_comments.reset();
        entry.insert(kCategories, m_stackOfContainer.back().members);
        // The entry is reported before popContainer moves it into the feed.
        performParsedItemAndWait(entry);
        popContainer();
    } else if (isEntrySummary(name)) {
        QVariantMap &current = m_stackOfContainer.back().map;
        if (m_localSummary) {
            // The listed pictures and the rebuilt HTML go beside the plain summary text, in the
            // container that holds the summary.
            current.insert(kImages, m_localSummary->images());
            current.insert(kLocalSummary, m_localSummary->text());
            m_localSummary.reset();
        }
        current.insert(kSummary, m_currentString);
        m_collecting = false;
    } else if (m_collecting && name != kLink) {
        // Text is kept per element: whitespace after an element's end joins no value.
        m_stackOfContainer.back().map.insert(m_currentElement, m_currentString);
        m_collecting = false;
    }
}

void GRLibXMLItemParser::foundCharacters(const char *characters, int length)
{
    const QString chunk = QString::fromUtf8(characters, length);
    if (m_collecting)
        m_currentString += chunk;
    if (m_localSummary)
        m_localSummary->append(chunk);
}

void GRLibXMLItemParser::popContainer()
{
    if (m_stackOfContainer.size() < 2)
        return;
    Container closed = std::move(m_stackOfContainer.back());
    m_stackOfContainer.pop_back();
    Container &parent = m_stackOfContainer.back();
    if (closed.name == kEntry) {
        // Only the feed keeps entries.
        if (m_stackOfContainer.size() == 1)
            parent.members.append(closed.map);
    } else if (closed.name == kCategory) {
        // Categories join only an entry, and a repeated category dictionary is kept once;
        // elsewhere they are dropped.
        if (parent.name == kEntry && !parent.members.contains(closed.map))
            parent.members.append(closed.map);
    } else {
        // A named container becomes a dictionary under its element name, so a later one of the
        // same name replaces an earlier one.
        parent.map.insert(closed.name, closed.map);
    }
}

QVariant GRLibXMLItemParser::resultFromOpenContainers()
{
    // Open entries get their categories as endElement would give them, and every container folds
    // into its parent, down to the feed.
    while (m_stackOfContainer.size() > 1) {
        if (m_stackOfContainer.back().name == kEntry)
            m_stackOfContainer.back().map.insert(kCategories, m_stackOfContainer.back().members);
        popContainer();
    }
    QVariantMap root = m_stackOfContainer.front().map;
    root.insert(kEntries, m_stackOfContainer.front().members);
    return root;
}

QString GRLibXMLItemParser::removeOriginalCommentsInSummary(const QString &summary) const
{
    if (!m_comments)
        return summary;
    static const QString open = QStringLiteral("<blockquote>");
    static const QString close = QStringLiteral("</blockquote>");
    QString result = summary;
    for (const QVariant &comment : *m_comments) {
        const QString content = comment.toMap().value(kContent).toString();
        if (content.isEmpty())
            continue;
        // The last copy of a comment's content is found and the blockquote around it removed. In
        // A<blockquote>B</blockquote>, content B at 13 finds the quote at 1 and the close at 14,
        // so 26 characters go, leaving A.
        const qsizetype at = result.lastIndexOf(content);
        if (at < 0)
            continue;
        const qsizetype quoteStart = result.lastIndexOf(open, at);
        const qsizetype quoteEnd = result.indexOf(close, at + content.size());
        if (quoteStart < 0 || quoteEnd < 0)
            continue;
        result.remove(quoteStart, quoteEnd + close.size() - quoteStart);
    }
    return result;
}

void GRLibXMLItemParser::startDocumentCallback(void *parser)
{
    if (!parserOf(parser)->stopIfCanceled())
        parserOf(parser)->documentStarted();
}

void GRLibXMLItemParser::endDocumentCallback(void *parser)
{
    if (!parserOf(parser)->stopIfCanceled())
        parserOf(parser)->documentEnded();
}

void GRLibXMLItemParser::charactersCallback(void *parser, const xmlChar *characters, int length)
{
    if (!parserOf(parser)->stopIfCanceled())
        parserOf(parser)->foundCharacters(reinterpret_cast<const char *>(characters), length);
}

void GRLibXMLItemParser::startElementCallback(void *parser, const xmlChar *localName, const xmlChar *, const xmlChar *,
                                              int, const xmlChar **, int attributeCount, int,
                                              const xmlChar **attributes)
{
    if (!parserOf(parser)->stopIfCanceled())
        parserOf(parser)->beginElement(fromXml(localName), attributes, attributeCount);
}

void GRLibXMLItemParser::endElementCallback(void *parser, const xmlChar *localName, const xmlChar *, const xmlChar *)
{
    if (!parserOf(parser)->stopIfCanceled())
        parserOf(parser)->endElement(fromXml(localName));
}

void GRLibXMLItemParser::errorCallback(void *parser, xmlErrorPtr error)
{
    // Errors are recorded even after a stop; failed keeps only the first.
    parserOf(parser)->failed(error);
}
