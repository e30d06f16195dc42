/*
 * Stores a picture record as a map and derives the file name its download is kept under from an
 * MD5 of the item id and the source.
 */
#include "reader/model/GRPicture.h"

#include "core/GRUtility.h"

namespace {

constexpr qsizetype LongestExtension = 5;

QString extensionOf(const QString &src)
{
    QString last = src.section(u'/', -1);
    last = last.section(u'?', 0, 0).section(u'#', 0, 0);
    const qsizetype dot = last.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QString extension = last.mid(dot + 1);
    if (extension.isEmpty() || extension.size() > LongestExtension)
        return {};
    for (const QChar c : extension) {
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return {};
    }
    return extension;
}

} // namespace

QVariantMap GRPicture::toMap() const
{
    QVariantMap map;
    if (!href.isNull())
        map.insert("href", href);
    if (!src.isNull())
        map.insert("src", src);
    if (!file.isNull())
        map.insert("file", file);
    return map;
}

std::shared_ptr<GRPicture> GRPicture::fromMap(const QVariantMap &map)
{
    auto picture = GRPicture::picture();
    picture->href = map.value("href").toString();
    picture->src = map.value("src").toString();
    picture->file = map.value("file").toString();
    return picture;
}

QString GRPicture::description() const
{
    return QStringLiteral("GRPicture \nsrc=%1\nhref=%2\nfile=%3").arg(src, href, file);
}

QString GRPicture::fileNameForItemId(const QString &itemId) const
{
    const QString extension = extensionOf(src);
    // An empty extension falls back to png; the MD5 input is the id and the source joined with
    // nothing between them.
    return GRUtility::md5(itemId + src) + "." + (extension.isEmpty() ? QStringLiteral("png") : extension);
}
