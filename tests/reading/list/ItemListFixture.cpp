/*
 * Builds items shaped like a stream import's output, and turns a local wall-clock time in a named
 * zone into epoch milliseconds written as a string.
 */
#include "reading/list/ItemListFixture.h"

#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

// A missing title falls back to the id, and crawlTimeMsec is set only for a non-empty stamp; the
// item is also added to the tag's own items.
GRItem *ItemListFixture::makeStampedItem(GRTag *tag, const ItemSpec &spec)
{
    QVariantMap object{{"id", spec.id},
                       {"title", spec.title.isEmpty() ? spec.id : spec.title},
                       {"published", spec.published},
                       {"alternate", QVariantList{QVariantMap{{"href", spec.link}}}}};
    if (!spec.stamp.isEmpty())
        object.insert("crawlTimeMsec", spec.stamp);
    GRItem *item = GRItem::createWithDic(object, tag);
    tag->addItemsObject(item);
    return item;
}

// The ISO text is parsed for its date and time, which are then placed in the named zone.
QString ItemListFixture::localStamp(const char *localTime, const char *zone)
{
    const QDateTime time(QDateTime::fromString(QString::fromLatin1(localTime), Qt::ISODate).date(),
                         QDateTime::fromString(QString::fromLatin1(localTime), Qt::ISODate).time(),
                         QTimeZone(QByteArray(zone)));
    return QString::number(time.toMSecsSinceEpoch());
}
