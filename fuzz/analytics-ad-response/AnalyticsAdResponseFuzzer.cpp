// The tagged ad response the analytics service answers a start send with, from arbitrary bytes.
// Reading must stay inside the data whatever the counts and lengths say; a record it keeps is
// whole, and the content it keeps survives being archived and read back.
#include "analytics/adshelf/TallyAdParser.h"
#include "analytics/adshelf/TallyAdTaggedFile.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdHook.h"
#include "analytics/session/TallyArchiveClasses.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TallyAdContent content;
    int stored = 0;
    TallyAdTaggedFile response(content, nullptr, {.endOfMessage = [&](const TallyAdContent &) { ++stored; }, .error = {}});
    response.processTaggedFile(bytes);

    for (const auto &block : content.adBlockMap)
        for (const auto &ad : block)
            if (!ad->adId().isValid() || ad->adCookieSize().toInt() != ad->adCookie().size())
                __builtin_trap();
    for (const auto &hook : content.hookMap)
        if (hook->name().isNull())
            __builtin_trap();

    const auto parser = std::make_shared<TallyAdParser>(content);
    const QByteArray archive = foundation::KeyedArchiver::archivedDataWithRootObject(foundation::codingValue(parser));
    const auto read = foundation::codingObject<TallyAdParser>(
        foundation::KeyedUnarchiver::unarchiveObjectWithData(archive, TallyArchiveClasses::adClasses()));
    if (!read || read->content().hookMap.keys() != content.hookMap.keys()
        || read->content().adBlockMap.keys() != content.adBlockMap.keys())
        __builtin_trap();
    return 0;
}
