// Feeds arbitrary bytes to the Atom item parser: every stream must end in exactly one end or
// error report, and every reported object must be a dictionary.
#include "platform/foundation/Log.h"
#include "reader/GRParserDelegate.h"
#include "reader/GRLibXMLItemParser.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

namespace {

struct Checker : GRParserDelegate {
    int endings = 0;
    void parserDidParsedItem(GRParser *, const QVariant &object) override
    {
        if (object.typeId() != QMetaType::QVariantMap)
            __builtin_trap();
    }
    void parserDidEndParsing(GRParser *, const QVariant &) override { ++endings; }
    void parserDidFailWithError(GRParser *, const foundation::Error &) override { ++endings; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    foundation::setLogSink([](const QString &) {}); // unknown elements are logged
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Checker checker;
    auto parser = std::make_shared<GRLibXMLItemParser>();
    parser->setDelegate(&checker);
    // On the main thread entries are handled inline; the other reports wait in the event queue.
    parser->parseInThread(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QCoreApplication::sendPostedEvents();
    if (checker.endings != 1)
        __builtin_trap();
    return 0;
}
