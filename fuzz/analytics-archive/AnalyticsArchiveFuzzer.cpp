// The archives the analytics SDK reads back from disk, from arbitrary bytes: the running
// session's archive (turned into its record, as a crashed session is) and the image cache.
// Refusing the bytes is fine; a crash, or a record shorter than its fixed fields, is not.
#include "analytics/ads/TallyImageCache.h"
#include "analytics/session/TallyArchiveClasses.h"
#include "analytics/session/TallySession.h"

#include <cstddef>
#include <cstdint>

namespace {
// A record with every text and list empty.
constexpr qsizetype ShortestRecord = 77;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    using foundation::KeyedUnarchiver;

    const auto session = foundation::codingObject<TallySession>(
        KeyedUnarchiver::unarchiveObjectWithData(bytes, TallyArchiveClasses::sessionClasses()));
    if (session && session->data().size() < ShortestRecord)
        __builtin_trap();

    const auto cache = foundation::codingObject<TallyImageCache>(
        KeyedUnarchiver::unarchiveObjectWithData(bytes, TallyArchiveClasses::adClasses()));
    if (cache)
        cache->storedIds();
    return 0;
}
