#include "reading/list/ItemListFixture.h"

#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemDaySections.h"
#include "support/QtPrinters.h"

#include <QStringList>

namespace {

// The days as "yyyy-MM-dd: id id …".
QStringList describe(const GRItemDaySections &sections)
{
    QStringList days;
    for (const GRItemDaySections::Day &day : sections.days()) {
        QStringList ids;
        for (GRItem *item : day.items)
            ids << item->id();
        days << day.date.toString(Qt::ISODate) + ": " + ids.join(' ');
    }
    return days;
}

QStringList idsOf(const QList<GRItem *> &items)
{
    QStringList ids;
    for (GRItem *item : items)
        ids << item->id();
    return ids;
}

class GRItemDaySectionsTest : public ItemListFixture {
protected:
    GRTag *feed() { return makeTag(GRTag::SubscriptionType, "feed/http://days.example/rss", "Days"); }
};

} // namespace

TEST_F(GRItemDaySectionsTest, OrdersAndGroupsItemsByTheLocalCalendar)
{
    const char *berlin = "Europe/Berlin";
    struct Case {
        const char *name;
        const char *zone;
        bool oldestFirst;
        QList<ItemSpec> items;
        QStringList days;
    };
    const QList<Case> cases = {
        {"midnight opens its own day, the last millisecond stays in the day before", berlin, false,
         {{"noon", localStamp("2024-03-09T12:00", berlin)},
          {"morning", localStamp("2024-03-10T10:00", berlin)},
          {"late", QString::number(localStamp("2024-03-11T00:00", berlin).toLongLong() - 1)},
          {"midnight", localStamp("2024-03-11T00:00", berlin)}},
         {"2024-03-11: midnight", "2024-03-10: late morning", "2024-03-09: noon"}},
        {"oldest first turns the days and the items within them", berlin, true,
         {{"noon", localStamp("2024-03-09T12:00", berlin)},
          {"morning", localStamp("2024-03-10T10:00", berlin)},
          {"evening", localStamp("2024-03-10T20:00", berlin)},
          {"midnight", localStamp("2024-03-11T00:00", berlin)}},
         {"2024-03-09: noon", "2024-03-10: morning evening", "2024-03-11: midnight"}},
        {"a 23-hour day ends at its own midnight", berlin, false,
         {{"early", localStamp("2024-03-31T00:30", berlin)},
          {"late", localStamp("2024-03-31T23:30", berlin)},
          {"next", localStamp("2024-04-01T00:10", berlin)}},
         {"2024-04-01: next", "2024-03-31: late early"}},
        {"a 25-hour day is one day", berlin, false,
         {{"early", localStamp("2024-10-27T00:30", berlin)},
          {"late", localStamp("2024-10-27T23:45", berlin)},
          {"next", localStamp("2024-10-28T00:05", berlin)}},
         {"2024-10-28: next", "2024-10-27: late early"}},
        {"stamps compare as numbers, not as text", "UTC", false,
         {{"shorter", "999999999999"}, {"longer", "1000000000000"}},
         {"2001-09-09: longer shorter"}},
        {"an item without a stamp takes its publication time", "UTC", false,
         {{"stamped-10h", localStamp("2024-05-01T10:00", "UTC")},
          {"published-11h", {}, QDateTime(QDate(2024, 5, 1), QTime(11, 0), QTimeZone::utc()).toSecsSinceEpoch()},
          {"published-yesterday", {}, QDateTime(QDate(2024, 4, 30), QTime(23, 0), QTimeZone::utc()).toSecsSinceEpoch()}},
         {"2024-05-01: published-11h stamped-10h", "2024-04-30: published-yesterday"}},
        {"ties fall to the publication time, then the link, then the title, then the id", "UTC", false,
         {{"older", "1714550400000", 100, "http://z.example"},
          {"link-a", "1714550400000", 200, "http://a.example", "B"},
          {"link-b", "1714550400000", 200, "http://b.example", "A"},
          {"title-a", "1714550400000", 200, "http://same.example", "A"},
          {"title-b-1", "1714550400000", 200, "http://same.example", "B"},
          {"title-b-2", "1714550400000", 200, "http://same.example", "B"}},
         {"2024-05-01: title-b-2 title-b-1 title-a link-b link-a older"}},
        {"ties reverse with oldest first", "UTC", true,
         {{"link-a", "1714550400000", 200, "http://a.example"}, {"link-b", "1714550400000", 200, "http://b.example"}},
         {"2024-05-01: link-a link-b"}},
        {"a stamp before 1970 lies on the day before", "UTC", false,
         {{"before", "-1"}, {"epoch", "0"}},
         {"1970-01-01: epoch", "1969-12-31: before"}},
    };
    for (qsizetype n = 0; n < cases.size(); ++n) {
        const Case &c = cases[n];
        SCOPED_TRACE(c.name);
        GRTag *tag = makeTag(GRTag::SubscriptionType, QStringLiteral("feed/http://case%1.example/rss").arg(n),
                             QString::fromLatin1(c.name));
        tag->setSortType(c.oldestFirst ? 1 : 0);
        QList<GRItem *> made;
        for (const ItemSpec &spec : c.items)
            made << makeStampedItem(tag, spec);

        GRItemDaySections sections{QTimeZone(QByteArray(c.zone))};
        sections.reset(made, tag);
        EXPECT_EQ(describe(sections), c.days) << "all at once";

        // One by one, in the reverse order, into an empty list: the same days.
        GRItemDaySections incremental{QTimeZone(QByteArray(c.zone))};
        incremental.reset({}, tag);
        for (auto it = made.crbegin(); it != made.crend(); ++it)
            incremental.insert({*it});
        EXPECT_EQ(describe(incremental), c.days) << "one at a time";
        EXPECT_EQ(idsOf(incremental.items()), idsOf(sections.items()));
    }
}

TEST_F(GRItemDaySectionsTest, InsertingAndRemovingNameTheRowsAndSectionsThatChange)
{
    GRTag *tag = feed();
    const auto at = [](int day, int hour) {
        return QString::number(QDateTime(QDate(2024, 5, day), QTime(hour, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    };
    GRItem *may3 = makeStampedItem(tag, {"may3", at(3, 12)});
    GRItem *may1a = makeStampedItem(tag, {"may1a", at(1, 9)});
    GRItem *may1b = makeStampedItem(tag, {"may1b", at(1, 15)});
    GRItemDaySections sections{QTimeZone::utc()};
    sections.reset({may3, may1a, may1b}, tag);
    ASSERT_EQ(describe(sections), (QStringList{"2024-05-03: may3", "2024-05-01: may1b may1a"}));

    GRItem *may1c = makeStampedItem(tag, {"may1c", at(1, 12)});
    GRItem *may2 = makeStampedItem(tag, {"may2", at(2, 8)});
    GRItem *may4 = makeStampedItem(tag, {"may4", at(4, 8)});
    GRItemDaySections::Changes inserted = sections.insert({may1c, may2, may4, may3});
    EXPECT_EQ(describe(sections),
              (QStringList{"2024-05-04: may4", "2024-05-03: may3", "2024-05-02: may2", "2024-05-01: may1b may1c may1a"}));
    EXPECT_EQ(inserted.sections, (QList<int>{0, 2})) << "new days at their places after the change";
    EXPECT_EQ(inserted.rows, QList<ui::IndexPath>{ui::IndexPath(3, 1)}) << "a listed item is not inserted again";
    EXPECT_EQ(idsOf(sections.items()), (QStringList{"may4", "may3", "may2", "may1b", "may1c", "may1a"}));

    GRItemDaySections::Changes removed = sections.remove({may2, may1c, may1c, may4});
    EXPECT_EQ(removed.sections, (QList<int>{0, 2})) << "emptied days at their places before the change";
    EXPECT_EQ(removed.rows, QList<ui::IndexPath>{ui::IndexPath(3, 1)});
    EXPECT_EQ(describe(sections), (QStringList{"2024-05-03: may3", "2024-05-01: may1b may1a"}));
    EXPECT_TRUE(sections.remove({may2}).isEmpty()) << "an item not listed changes nothing";

    EXPECT_EQ(sections.indexPathForItem(may1a), ui::IndexPath(1, 1));
    EXPECT_EQ(sections.indexOfItem(may1a), 2);
    EXPECT_EQ(sections.itemAtIndexPath(ui::IndexPath(1, 0)), may1b);
    EXPECT_EQ(sections.itemAtIndexPath(ui::IndexPath(1, 2)), nullptr);
    EXPECT_EQ(sections.itemAtIndexPath(ui::IndexPath(2, 0)), nullptr);
    EXPECT_FALSE(sections.indexPathForItem(may2).isValid());
}
