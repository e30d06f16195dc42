/*
 * Converts a picture's three strings to and from a QVariantMap, and formats them as a debug text.
 */
#include "reader/GRPicture.h"

QVariantMap GRPicture::toMap() const
{
    QVariantMap map;
    // Null fields are left out. fromMap reads an absent key as an invalid QVariant, whose
    // toString() is null, so the round trip keeps them null.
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
