// Feeds arbitrary downloaded pages, with an arbitrary Content-Type, to the charset detection, the
// decoding and the cleaning the full-text downloader runs on every page: none may crash, hang or
// read outside the page, and a declared name comes back as a plain name. Its inputs go up to a
// megabyte (page-charset.options), so a cleaning cost that grows with the square of the page shows
// as a time-out.
#include "reading/offline/GRPageCharset.h"
#include "reading/offline/GRPageCleaner.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace {

bool isPlainName(const QByteArray &name)
{
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == ':';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte says how much of the rest is the Content-Type.
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype headerLength = input.isEmpty() ? 0 : std::min<qsizetype>(quint8(input.at(0)), input.size() - 1);
    const QByteArray contentType = input.mid(1, headerLength);
    const QByteArray page = input.mid(1 + headerLength);

    if (!isPlainName(GRPageCharset::charsetFromContentType(contentType)) || !isPlainName(GRPageCharset::charsetFromMeta(page)))
        __builtin_trap();
    const QString text = GRPageCharset::decodePage(page, contentType);
    const std::optional<QString> cleaned = GRPageCleaner::withoutInertElements(text);
    if (!cleaned || cleaned->size() > text.size())
        __builtin_trap();
    return 0;
}
