#pragma once

#include "reader/parsers/AtomSummaryCopy.h"
#include "reader/parsers/GRParser.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <libxml/parser.h>
#include <optional>
#include <vector>

// Reads a reader stream in Atom form with the libxml2 SAX2 push parser: one dictionary per
// entry (links, categories, author, source, annotations, comments, and a summary copy whose
// pictures are linked and listed), each reported as soon as the entry ends. result() is the
// feed's dictionary with the entries under "entries".
class GRLibXMLItemParser : public GRParser {
public:
    GRLibXMLItemParser();

    QVariant objects() const override;
    void parse(const QByteArray &data) override;
    void cancel() override;
    void parseInThread(const QByteArray &data);

    // The number of "<entry" in the data, counted before the parse.
    unsigned entriesCount() const { return m_entriesCount; }

    // Attributes of a SAX2 element start (five pointers each: local name, prefix, namespace,
    // value start, value end), keyed "prefix:name" when there is a prefix; empty for none.
    static QVariantMap dictionaryWithXmlSAX2Attributes(const xmlChar **attributes, int count);
    // The value after the first case-insensitive `attribute` (a name, "=" and a double quote)
    // in `string`, up to the next double quote; null when either is missing.
    static QString valueForAttribute(const QString &attribute, const QString &string);

private:
    // An open dictionary; it joins its parent when its element ends.
    struct Container {
        QString name;
        QVariantMap map;
        QVariantList members; // "entries" of the feed, "categories" of an entry
    };

    // SAX2 steps, on the parse thread.
    void beginElement(const QString &name, const xmlChar **attributes, int count);
    void endElement(const QString &name);
    void foundCharacters(const char *characters, int length);
    void documentStarted();
    void documentEnded();
    void failed(const xmlError *error);

    // The libxml2 callbacks; the user data is the parser.
    static void startDocumentCallback(void *parser);
    static void endDocumentCallback(void *parser);
    static void charactersCallback(void *parser, const xmlChar *characters, int length);
    static void startElementCallback(void *parser, const xmlChar *localName, const xmlChar *prefix,
                                     const xmlChar *uri, int namespaceCount, const xmlChar **namespaces,
                                     int attributeCount, int defaultedCount, const xmlChar **attributes);
    static void endElementCallback(void *parser, const xmlChar *localName, const xmlChar *prefix,
                                   const xmlChar *uri);
    static void errorCallback(void *parser, xmlErrorPtr error);

    // Stops libxml2 from inside a callback once the parse was canceled or failed.
    bool stopIfCanceled();
    void pushContainer(const QString &name, const xmlChar **attributes, int count);
    void popContainer();
    bool isEntrySummary(const QString &name) const;
    QString removeOriginalCommentsInSummary(const QString &summary) const;
    QVariant resultFromOpenContainers();

    xmlParserCtxtPtr m_context = nullptr;
    std::vector<Container> m_stackOfContainer;
    QString m_currentString;
    QString m_currentElement;
    bool m_collecting = false;
    std::atomic<unsigned> m_entriesCount = 0;
    std::optional<AtomSummaryCopy> m_localSummary;
    std::optional<QVariantList> m_comments;
    std::optional<foundation::Error> m_error; // the first failure; it ends the parse
    bool m_ended = false;
};
