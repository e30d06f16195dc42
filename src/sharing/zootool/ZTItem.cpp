/*
 * Maps a Zootool item object to fields and back under the same keys, so copy() rebuilds an equal
 * item. desc is stored under "description" and isPublic under "public".
 */
#include "sharing/zootool/ZTItem.h"

#include "sharing/zootool/ZTValueConversion.h"

using namespace ZTValueConversion;

// Texts, URLs, numbers and dates are read through the shared conversions. tags keeps the reply's
// raw value, whatever its type.
ZTItem::ZTItem(const QVariantMap &d)
    : uid(text(d, QStringLiteral("uid"))), title(text(d, QStringLiteral("title"))),
      type(text(d, QStringLiteral("type"))), url(ZTValueConversion::url(d, QStringLiteral("url"))),
      views(number(d, QStringLiteral("views"))), likes(number(d, QStringLiteral("likes"))),
      comments(number(d, QStringLiteral("comments"))),
      permalink(ZTValueConversion::url(d, QStringLiteral("permalink"))),
      tinyurl(ZTValueConversion::url(d, QStringLiteral("tinyurl"))),
      thumbnail(ZTValueConversion::url(d, QStringLiteral("thumbnail"))),
      image(ZTValueConversion::url(d, QStringLiteral("image"))),
      referer(ZTValueConversion::url(d, QStringLiteral("referer"))), desc(text(d, QStringLiteral("description"))),
      tags(d.value(QStringLiteral("tags"))), added(date(d, QStringLiteral("added"))),
      inthezoo(number(d, QStringLiteral("inthezoo"))), isPublic(number(d, QStringLiteral("public")))
{
}

QVariantMap ZTItem::dictionary() const
{
    QVariantMap d;
    putText(d, QStringLiteral("uid"), uid);
    putText(d, QStringLiteral("title"), title);
    putText(d, QStringLiteral("type"), type);
    putUrl(d, QStringLiteral("url"), url);
    putNumber(d, QStringLiteral("views"), views);
    putNumber(d, QStringLiteral("likes"), likes);
    putNumber(d, QStringLiteral("comments"), comments);
    putUrl(d, QStringLiteral("permalink"), permalink);
    putUrl(d, QStringLiteral("tinyurl"), tinyurl);
    putUrl(d, QStringLiteral("thumbnail"), thumbnail);
    putUrl(d, QStringLiteral("image"), image);
    putUrl(d, QStringLiteral("referer"), referer);
    putText(d, QStringLiteral("description"), desc);
    // Written back unchanged, so a list of tag texts goes out as it came in.
    putRaw(d, QStringLiteral("tags"), tags);
    putDate(d, QStringLiteral("added"), added);
    putNumber(d, QStringLiteral("inthezoo"), inthezoo);
    // likeItem reads this as a flag: absent or 0 saves the item privately, and any other value
    // saves it publicly.
    putNumber(d, QStringLiteral("public"), isPublic);
    return d;
}
