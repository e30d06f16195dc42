#pragma once

#include "reader/parsers/GRParserDelegate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <ostream>

class GRParser;

// A parser delegate that records every report in order and can wait for the last one.
class ParserRecorder : public GRParserDelegate {
public:
    void parserDidBeginParsing(GRParser *parser) override;
    void parserDidParsedItem(GRParser *parser, const QVariant &object) override;
    void parserDidEndParsing(GRParser *parser, const QVariant &object) override;
    void parserDidFailWithError(GRParser *parser, const foundation::Error &error) override;

    // Starts `parser` on `data` with this recorder as delegate and runs the event loop until
    // it ended or failed. False when neither came.
    bool parseToTheEnd(const std::shared_ptr<GRParser> &parser, const QByteArray &data);

    // "begin", "item", "end", "error", in order of arrival.
    QStringList events;
    QVariantList items;
    std::optional<foundation::Error> error;
    bool reportsOnMainThread = true;
    bool reportsForOtherParser = false;
    GRParser *expectedParser = nullptr;

private:
    void note(GRParser *parser, const QString &event);
};

// Readable values in test failures.
void PrintTo(const QVariant &value, std::ostream *stream);

// The bytes of a file in tests/fixtures.
QByteArray fixture(const QString &name);
