/*
 * Prepares every item-page test so the composed page reads the same on any machine. Setup fixes
 * the time zone to UTC and the locale to US English, then creates one label and one feed. Items
 * made by makeEntry join both, and TearDown restores the environment in reverse order.
 */
#include "reading/pages/ItemPageTest.h"

#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

#include <QLocale>
#include <ctime>

void ItemPageTest::SetUp()
{
    ReaderAccountTest::SetUp();
    // Kept as raw bytes, so TearDown can tell an unset TZ (null) apart from one set to an empty
    // value.
    m_savedTimeZone = qgetenv("TZ");
    qputenv("TZ", "UTC");
    // tzset makes the C time functions read the new TZ; without it the dates in the page would
    // still be written in the old zone.
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    label = makeTag(GRTag::LabelType, "user/-/label/Reading", "Reading");
    feed = makeFeed("http://example.com/feed", "Example");
}

void ItemPageTest::TearDown()
{
    QLocale::setDefault(QLocale::c());
    if (m_savedTimeZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_savedTimeZone);
    tzset();
    ReaderAccountTest::TearDown();
}

GRItem *ItemPageTest::makeEntry(const QVariantMap &entry)
{
    QVariantMap withId = entry;
    // The counter runs from 1 within each fixture, so every item gets its own id, such as
    // ".../item/1".
    withId.insert("id", QStringLiteral("tag:google.com,2005:reader/item/%1").arg(++m_made));
    GRItem *item = GRItem::createWithDic(withId, label);
    // Adding the item to both the label and the feed lets the page composition find it in either
    // list.
    label->addItemsObject(item);
    feed->addItemsObject(item);
    return item;
}

GRItemPageSettings ItemPageTest::settings()
{
    GRItemPageSettings settings;
    settings.fontSize = 16;
    settings.fontFamily = "Georgia";
    settings.loadSummary = false;
    settings.canAccessNetwork = true;
    return settings;
}
