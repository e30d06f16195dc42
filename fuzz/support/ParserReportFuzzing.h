#pragma once

// Shared by the reply parser fuzz targets: every input must end in exactly one end or error
// report, and every reported object must be a dictionary.
#include "platform/foundation/Log.h"
#include "reader/parsers/GRParserDelegate.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzzing {

struct ParserReportChecker : GRParserDelegate {
    int endings = 0;
    void parserDidParsedItem(GRParser *, const QVariant &object) override
    {
        if (object.typeId() != QMetaType::QVariantMap)
            __builtin_trap();
    }
    void parserDidEndParsing(GRParser *, const QVariant &) override { ++endings; }
    void parserDidFailWithError(GRParser *, const foundation::Error &) override { ++endings; }
};

inline void initialiseParserFuzzing(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    foundation::setLogSink([](const QString &) {}); // unknown elements are logged
}

template <typename Parser>
void parseOnceAndCheckReports(const uint8_t *data, size_t size)
{
    ParserReportChecker checker;
    auto parser = std::make_shared<Parser>();
    parser->setDelegate(&checker);
    // On the main thread objects are handled inline; the other reports wait in the event queue.
    parser->parseInThread(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QCoreApplication::sendPostedEvents();
    if (checker.endings != 1)
        __builtin_trap();
}

} // namespace fuzzing
