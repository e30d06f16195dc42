#pragma once

#include "platform/foundation/Error.h"

#include <QVariant>

class GRParser;

// Receives a parser's reports, always on the main thread. Every method is optional.
class GRParserDelegate {
public:
    virtual ~GRParserDelegate() = default;

    virtual void parserDidBeginParsing(GRParser *parser) { Q_UNUSED(parser) }
    // One finished object of the reply.
    virtual void parserDidParsedItem(GRParser *parser, const QVariant &object)
    {
        Q_UNUSED(parser) Q_UNUSED(object)
    }
    // The end of the reply; list and JSON parsers pass a null object and leave the value in result().
    virtual void parserDidEndParsing(GRParser *parser, const QVariant &object)
    {
        Q_UNUSED(parser) Q_UNUSED(object)
    }
    virtual void parserDidFailWithError(GRParser *parser, const foundation::Error &error)
    {
        Q_UNUSED(parser) Q_UNUSED(error)
    }
};
