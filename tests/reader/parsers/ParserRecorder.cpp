/*
 * Implements the recording delegate used by the parser tests. Every report goes through note,
 * which appends it to events and keeps track of two things: whether all reports came on the main
 * thread, and whether any of them named a parser other than expectedParser. parseToTheEnd sets up
 * the parser and runs the event loop until an end or error report is recorded.
 */
#include "reader/parsers/ParserRecorder.h"

#include "platform/foundation/Dispatch.h"
#include "reader/parsers/GRParser.h"

#include <QDebug>
#include <QFile>
#include <QTest>

void ParserRecorder::note(GRParser *parser, const QString &event)
{
    events.append(event);
    // These flags stick: a single report off the main thread, or one for another parser, sets them
    // for good.
    reportsOnMainThread = reportsOnMainThread && foundation::isMainThread();
    reportsForOtherParser = reportsForOtherParser || parser != expectedParser;
}

void ParserRecorder::parserDidBeginParsing(GRParser *parser)
{
    note(parser, QStringLiteral("begin"));
}

void ParserRecorder::parserDidParsedItem(GRParser *parser, const QVariant &object)
{
    note(parser, QStringLiteral("item"));
    items.append(object);
}

void ParserRecorder::parserDidEndParsing(GRParser *parser, const QVariant &object)
{
    note(parser, QStringLiteral("end"));
    // An end with a non-null object adds a second event, so an exact comparison against begin and
    // end also checks that the end carried no object.
    if (!object.isNull())
        events.append(QStringLiteral("end object"));
}

void ParserRecorder::parserDidFailWithError(GRParser *parser, const foundation::Error &failure)
{
    note(parser, QStringLiteral("error"));
    error = failure;
}

bool ParserRecorder::parseToTheEnd(const std::shared_ptr<GRParser> &parser, const QByteArray &data)
{
    expectedParser = parser.get();
    parser->setDelegate(this);
    parser->parse(data);
    // Processes events for up to 20 seconds while waiting, since reports are delivered to the main
    // thread.
    return QTest::qWaitFor(
        [this] { return events.contains(QStringLiteral("end")) || events.contains(QStringLiteral("error")); },
        20000);
}

QByteArray fixture(const QString &name)
{
    // Fixtures are read from the directory named in QUILLFEED_FIXTURES, and a file that cannot be
    // opened gives empty bytes.
    QFile file(qEnvironmentVariable("QUILLFEED_FIXTURES") + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void PrintTo(const QVariant &value, std::ostream *stream)
{
    QString text;
    // noquote prints strings held in the variant without surrounding quotes.
    QDebug(&text).noquote() << value;
    *stream << text.toStdString();
}
