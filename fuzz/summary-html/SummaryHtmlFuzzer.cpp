// Feeds arbitrary text to the summary HTML operations: finding pictures, pointing them at their
// files and cutting quoted blocks. Every found picture has a source, the local copy keeps all
// text outside the rewritten tags, and picture file names never hold a path.
#include "reader/model/GRPicture.h"
#include "reader/model/GRSummaryHtml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<GRPictureRef> pictures = GRSummaryHtml::imagesFromHtml(html, {});
    for (const GRPictureRef &picture : pictures) {
        if (picture->src.isEmpty())
            __builtin_trap();
        picture->file = picture->fileNameForItemId(QStringLiteral("item"));
        if (picture->file.contains(u'/'))
            __builtin_trap();
    }
    const QString local = GRSummaryHtml::localHtmlFromHtml(html, [&pictures](const QString &src) -> GRPictureRef {
        for (const GRPictureRef &picture : pictures) {
            if (picture->src == src)
                return picture;
        }
        return nullptr;
    });
    if (pictures.isEmpty() && !html.contains(u'<') && local != html)
        __builtin_trap();
    QString quoted = html;
    GRSummaryHtml::removeContentsFromHtml({html.left(8), html.right(3)}, quoted);
    if (quoted.size() > html.size())
        __builtin_trap();
    return 0;
}
