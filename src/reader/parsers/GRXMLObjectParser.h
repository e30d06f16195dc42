#pragma once

#include "reader/parsers/GRParser.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QXmlStreamReader>
#include <vector>

// Reads the service's XML object form: "object" dictionaries, named "list" arrays and
// "string", "number" and "boolean" values. Each member of a list of the root object is
// reported the moment its end tag is read; the whole document ends up in result().
class GRXMLObjectParser : public GRParser {
public:
    // Deeper documents fail: the finished value is freed recursively.
    static constexpr int maximumDepth = 256;
    static inline const QString ErrorDomain = QStringLiteral("GRXMLObjectParser");
    enum ErrorCode { NotTheListAskedFor = 1 };

    // Set before parse(): only the members of the root object's list of this name are reported,
    // and a document without that list (a portal's HTML page, another call's reply) fails.
    void setExpectedList(const QString &name) { m_expectedList = name; }

    void parse(const QByteArray &data) override;
    void parseInThread(const QByteArray &data);

private:
    // An open container; it joins its parent when it closes.
    struct Container {
        bool isList = false;
        QVariantMap map;
        QVariantList list;
        QString key; // where a list goes in its parent dictionary
        QVariant take() { return isList ? QVariant(std::move(list)) : QVariant(std::move(map)); }
    };

    void startElement(const QXmlStreamReader &reader);
    void endElement(QStringView name);
    void closeContainer();
    void store(const QVariant &value);
    // Joins the containers still open (after an error) so result() keeps what was read.
    void closeOpenContainers();
    bool reportsMembersOfOpenList() const;
    bool holdsExpectedList() const;

    QString m_expectedList;
    std::vector<Container> m_stack;
    QString m_currentKey;
    QString m_currentValue;
    bool m_inValue = false;
};
