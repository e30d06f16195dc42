// Feeds arbitrary feed text to the helpers that take item content apart: none may crash,
// hang or read outside the text.
#include "core/GRUtility.h"
#include "core/StringAdditions.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    GRUtility::decodeSpecialCharactersEx(text);
    GRUtility::textFromString(text, 200);
    GRUtility::stringByRemovePairCharacters(QStringLiteral("<>"), text);
    GRUtility::filterAdsInHtml(text);
    GRUtility::filterAdsOffeedburnerInHTML(text);
    GRUtility::getUrlsFromString(text);
    GRUtility::urlDecode(text);
    GRUtility::urlEncodeURL(text);
    valueForAttribute(text, QStringLiteral("src=\""), size % 7, qsizetype(size) - 3);
    return 0;
}
