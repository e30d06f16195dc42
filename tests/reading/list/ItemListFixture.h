#pragma once

#include "support/reader/ReaderAccountTest.h"

#include <QDateTime>
#include <QTimeZone>

class GRItem;
class GRTag;

// A current account with helpers that make items as a stream import leaves them.
class ItemListFixture : public ReaderAccountTest {
protected:
    struct ItemSpec {
        ItemSpec(QString itemId, QString itemStamp = {}, qint64 publishedSecs = 0, QString itemLink = {},
                 QString itemTitle = {})
            : id(std::move(itemId)), stamp(std::move(itemStamp)), published(publishedSecs), link(std::move(itemLink)),
              title(std::move(itemTitle))
        {
        }
        QString id;
        QString stamp; // milliseconds in the tag's stream; empty: the stream gave none
        qint64 published = 0;
        QString link;
        QString title;
    };

    // An item of the tag with that time in its stream (and no other state).
    GRItem *makeStampedItem(GRTag *tag, const ItemSpec &spec);
    // Milliseconds of a local time in the zone ("2024-03-31T23:30").
    static QString localStamp(const char *localTime, const char *zone);
};
