/*
 * Checks building and updating items from a stream reply, their read, starred, fresh and note
 * flags, change announcements, deletion and lookup. The fixture loads three item objects from a
 * file under the QUILLFEED_FIXTURES directory and makes a Tech label; build creates an item from
 * one object and adds it to that label. state() builds state ids for UserId, the user id the
 * fixture's categories carry, so expected categories can be written out. KeyCounter records
 * announced keys so tests can check which change notifications an item sends.
 */
#include "support/reader/ReaderAccountTest.h"

#include "platform/foundation/KeyValueChange.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "json/JSONValue.h"
#include "platform/foundation/Value.h"
#include "reader/GRAccount.h"
#include "reader/model/GRContent.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"

#include <QFile>
#include <QTimeZone>

namespace {

const QString UserId = "01723985647382910564";

// Builds the full id of one of UserId's states from its short name.
QString state(const QString &name)
{
    return "user/" + UserId + "/state/com.google/" + name;
}

class GRItemTest : public ReaderAccountTest {
protected:
    void SetUp() override
    {
        ReaderAccountTest::SetUp();
        // If the variable is unset the path becomes relative to the root, the open fails and SetUp
        // stops the test.
        QFile file(qEnvironmentVariable("QUILLFEED_FIXTURES") + "/greader/stream-contents.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        reply = JSONValue(file.readAll()).toMap();
        objects = reply.value("items").toList();
        // Tests rely on the order: 0 has only a summary, 1 has full content, 2 is a shared item
        // with a note.
        ASSERT_EQ(objects.size(), 3);
        tech = makeTag(GRTag::LabelType, "user/-/label/Tech", "Tech");
    }

    QVariantMap object(int index) const { return objects.at(index).toMap(); }

    GRItem *build(int index)
    {
        // Adding the item to tech's items lets lookups by tag find it.
        GRItem *item = GRItem::createWithDic(object(index), tech);
        tech->addItemsObject(item);
        return item;
    }

    QVariantMap reply;
    QVariantList objects;
    GRTag *tech = nullptr;
};

// Counts the changes of the keys it watches.
class KeyCounter : public foundation::KeyValueObserver {
public:
    // Appends every key path in order, repeats included, so tests can check both which changes
    // were announced and how often.
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *, const foundation::KeyValueChange &,
                                void *) override
    {
        seen.append(keyPath);
    }
    QStringList seen;
};

TEST_F(GRItemTest, ItemsAreBuiltFromAStreamReply)
{
    GRItem *summarised = build(0);
    GRItem *full = build(1);
    GRItem *shared = build(2);

    // The user id is taken from the fixture's categories while the items are built.
    EXPECT_EQ(account->userid(), UserId) << "learned from the first category that carries it";

    EXPECT_EQ(summarised->id(), "tag:google.com,2005:reader/item/5d0cfa30041d4348");
    EXPECT_EQ(summarised->title(), "Two words\njoined");
    EXPECT_EQ(summarised->textStatus(), GRItem::SummaryOnly);
    EXPECT_EQ(summarised->summary(), object(0).value("summary").toMap().value("content").toString());
    EXPECT_EQ(summarised->pureSummary(), "The first item's summary with a picture ");
    EXPECT_EQ(summarised->link(), "http://www.example.com/2010/10/two-words.html");
    EXPECT_EQ(summarised->author(), "Grace Hopper");
    EXPECT_EQ(summarised->published(), 1288396800);
    EXPECT_EQ(summarised->source_streamid(), "feed/http://www.example.com/feeds/posts/default");
    EXPECT_EQ(summarised->source_title(), "Example & Co Blog");
    EXPECT_EQ(summarised->source_link(), "http://www.example.com/");
    // Categories from the reply that are not this user's labels or states are dropped.
    EXPECT_EQ(summarised->categories(),
              (QSet<QString>{state("reading-list"), state("fresh"), "user/" + UserId + "/label/Tech"}))
        << "only the user's own labels and states";
    EXPECT_TRUE(summarised->fresh());
    EXPECT_FALSE(summarised->read());
    // The crawl time in milliseconds is kept per tag as a string.
    EXPECT_EQ(summarised->currentTimeStampForTag(tech), "1288396844123");

    EXPECT_EQ(full->title(), QString::fromUtf8("Café & more"));
    EXPECT_EQ(full->textStatus(), GRItem::FullContent);
    EXPECT_EQ(full->summary(), "<div>Full article body.</div>");
    EXPECT_TRUE(full->read());
    EXPECT_TRUE(full->starred());
    EXPECT_EQ(full->comments().size(), 1);

    EXPECT_EQ(shared->title(), GRItem::UnknownTitle);
    EXPECT_TRUE(shared->note());
    EXPECT_EQ(shared->textStatus(), GRItem::SummaryOnly);
    // A shared item's summary is a block quote holding the escaped sharer's name and the
    // annotation, followed by the shared content.
    EXPECT_EQ(shared->summary(), "<blockquote>Shared by Ada &lt;script&gt;alert(1)&lt;/script&gt; <br>Worth <i>a</i> read"
                                 "</blockquote>Shared piece.")
        << "the author is feed text and is escaped";
    EXPECT_TRUE(shared->link().isEmpty());

    // Reading through a second context shows that comments, categories and summary survive a save.
    ASSERT_TRUE(context->save());
    store::Context other(context->sharedCoordinator());
    auto *stored = static_cast<GRItem *>(other.existingObjectWithId(full->objectId()));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->comments().size(), 1) << "a comment with a null field is stored";
    EXPECT_EQ(stored->comments().first().toMap().value("author").toString(), "Ada");
    EXPECT_EQ(stored->categories(), full->categories());
    EXPECT_EQ(stored->summary(), "<div>Full article body.</div>");
}

TEST_F(GRItemTest, TitlesAreDecodedAndCut)
{
    struct Case {
        const char *title;
        QString expected;
    };
    // Upper- or lower-case <br> becomes a newline and entities are decoded; a missing, empty or
    // tags-only title becomes UnknownTitle.
    const Case cases[] = {
        {"Two<BR>words", "Two\nwords"},
        {"Two<br>words", "Two\nwords"},
        {"Fish &amp; Chips", "Fish & Chips"},
        {"", GRItem::UnknownTitle},
        {nullptr, GRItem::UnknownTitle},
        {"<b></b>", GRItem::UnknownTitle},
    };
    for (const Case &c : cases) {
        QVariantMap object{{"id", "x"}};
        if (c.title)
            object.insert("title", QString(c.title));
        EXPECT_EQ(GRItem::createWithDic(object, tech)->title(), c.expected) << (c.title ? c.title : "(none)");
    }
    const QString longTitle(150, QChar('x'));
    // A 150-character title is cut to 100.
    EXPECT_EQ(GRItem::createWithDic({{"title", longTitle}}, tech)->title().size(), 100);
}

TEST_F(GRItemTest, AnItemReadDuringANewestRefreshStaysRead)
{
    GRFeed *feed = makeFeed("http://www.example.com/feeds/posts/default");
    GRItem *item = build(0);
    feed->addItemsObject(item);
    tech->setUnreadItemsCount(5);
    feed->setUnreadItemsCount(5);

    item->setRead(true);
    // Marking the id as read while syncing protects the local read flag from the next update,
    // whose categories still say unread.
    GRItem::addReadItemWhileSyncing(item->objectId());
    QVariantMap stillUnread = object(0);
    stillUnread["categories"] = QVariantList{state("reading-list"), "user/" + UserId + "/label/Tech"};
    item->updateWithDic(stillUnread, tech);
    EXPECT_TRUE(item->read());
    // Fresh is cleared because the update's categories lack the fresh state, while the unread
    // counts stay at 5.
    EXPECT_FALSE(item->fresh());
    EXPECT_EQ(tech->unreadItemsCount(), 5);
    EXPECT_EQ(feed->unreadItemsCount(), 5);
    EXPECT_FALSE(GRItem::isItemReadItemWhileSyncing(item->objectId())) << "the list is left after the update";

    // The id left the list after one update, so this identical update makes the item unread and
    // raises both counts from 5 to 6.
    item->updateWithDic(stillUnread, tech);
    EXPECT_FALSE(item->read()) << "off the list, the service's state wins";
    EXPECT_EQ(tech->unreadItemsCount(), 6);
    EXPECT_EQ(feed->unreadItemsCount(), 6);

    QVariantMap read = stillUnread;
    read["categories"] = QVariantList{state("reading-list"), state("read")};
    item->updateWithDic(read, tech);
    EXPECT_TRUE(item->read());
    EXPECT_EQ(tech->unreadItemsCount(), 5);
}

TEST_F(GRItemTest, CommentsKeepTheDigitsOfTheirNumbersAndTheSameReplyAgainChangesNothing)
{
    GRItem *item = build(0);
    GRFeed *feed = makeFeed("http://www.example.com/feeds/posts/default");
    QVariantMap update = object(0);
    // The score has more digits than a double can hold; the check below shows that its text
    // survives the save unchanged.
    const QByteArray reply = R"({"c": [{"author": "Ada", "content": "Hi", "score": 2.5000000000000000000001}]})";
    update["comments"] = JSONValue(reply).toMap().value("c");
    item->updateWithDic(update, feed);
    ASSERT_TRUE(context->save());

    store::Context other(context->sharedCoordinator());
    auto *stored = static_cast<GRItem *>(other.existingObjectWithId(item->objectId()));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(foundation::stringValue(stored->comments().value(0).toMap().value("score")),
              "2.5000000000000000000001");
    // Passing the second context's copy of the feed keeps the update inside that context, so
    // hasChanges shows whether applying the same reply again changed anything.
    stored->updateWithDic(update, static_cast<GRTag *>(other.existingObjectWithId(feed->objectId())));
    EXPECT_FALSE(other.hasChanges());
}

TEST_F(GRItemTest, UpdatesTakeCrawlTimesCommentsAndNotesButKeepFlagsWithoutCategories)
{
    GRItem *item = build(0);
    item->setStarred(true);
    GRFeed *feed = makeFeed("http://www.example.com/feeds/posts/default");

    QVariantMap update = object(0);
    // Programming is not one of the user's labels or states, so the update carries no categories
    // of its own and the flags stay.
    update["categories"] = QVariantList{"Programming"};
    update["crawlTimeMsec"] = "1288399999000";
    update["comments"] = QVariantList{QVariantMap{{"author", "Ada"}, {"content", "Hi"}}};
    update["annotations"] = QVariantList{QVariantMap{{"author", "Ada"}, {"content", "Noted"}}};
    update["title"] = "A new title";
    item->updateWithDic(update, feed);

    EXPECT_TRUE(item->starred()) << "no user categories: the flags stay";
    // Crawl times are kept per tag: the feed gets the new one, and tech keeps the time from the
    // original reply.
    EXPECT_EQ(item->currentTimeStampForTag(feed), "1288399999000");
    EXPECT_EQ(item->currentTimeStampForTag(tech), "1288396844123");
    EXPECT_EQ(item->comments().size(), 1);
    EXPECT_TRUE(item->note());
    EXPECT_EQ(item->summary(), object(0).value("summary").toMap().value("content").toString())
        << "a new note does not change the summary";
    EXPECT_EQ(item->title(), "Two words\njoined") << "titles are not updated";

    GRItem *shared = build(2);
    QVariantMap unshared = object(2);
    // Without annotations and categories the note is cleared and the summary falls back to the
    // shared content alone.
    unshared.remove("annotations");
    unshared.remove("categories");
    shared->updateWithDic(unshared, tech);
    EXPECT_FALSE(shared->note());
    EXPECT_EQ(shared->summary(), "Shared piece.");
}

TEST_F(GRItemTest, NotesNeedTheUsersStateIds)
{
    GRItem *item = GRItem::createWithDic({{"id", "x"}, {"categories", QVariantList{"Programming"}}}, tech);
    item->setNote(true);
    // Before the user id is known there are no state ids, so the note cannot be set and the
    // unknown category is also dropped.
    EXPECT_FALSE(item->note());
    EXPECT_TRUE(item->categories().isEmpty());

    account->setUserid(UserId);
    item->setNote(true);
    EXPECT_TRUE(item->categories().contains(state("created")));
}

TEST_F(GRItemTest, FlagChangesAnnounceTheirKeys)
{
    account->setUserid(UserId);
    GRItem *item = build(0);
    KeyCounter counter;
    for (const char *key : {"read", "starred", "fresh", "categories"})
        item->addObserver(&counter, key);

    // setRead announces categories and then read; setFresh announces nothing; adding the starred
    // state announces categories and then starred; adding a label announces nothing.
    item->setRead(true);
    item->setFresh(false);
    item->addCategoriesObject(state("starred"));
    item->addCategoriesObject("user/" + UserId + "/label/Other");
    EXPECT_EQ(counter.seen, (QStringList{"categories", "read", "categories", "starred"}))
        << "fresh is not announced; labels have no key";
    EXPECT_TRUE(item->starred());
    for (const char *key : {"read", "starred", "fresh", "categories"})
        item->removeObserver(&counter, key);

    EXPECT_EQ(GRItem::keyByID(state("broadcast")), "shared");
    EXPECT_EQ(GRItem::keyByID(state("like")), QString());
    // Keys are listed for ids found in only one of the two sets, leaving out ids with no key, such
    // as like.
    EXPECT_EQ(GRItem::changedKeysFrom({state("read"), state("starred")}, {state("starred"), state("fresh"), state("like")}),
              (QStringList{"fresh", "read"}));
}

TEST_F(GRItemTest, StateIdsAreLearnedFromTheFirstIdTheyAreAskedAbout)
{
    // Asking about one state id sets up the state ids for that id's user, which current() then
    // returns.
    EXPECT_EQ(GRItem::keyByID(state("kept-unread")), "keptUnread");
    EXPECT_EQ(GRItemStateIDs::current()->read, state("read"));
}

TEST_F(GRItemTest, ADeletedContentAnswersNoContent)
{
    GRItem *item = build(1);
    // With its content deleted, both summary and fullText return NoContentHtml instead of failing.
    GRCoreData::deleteObject(item->content());
    EXPECT_EQ(item->summary(), GRItem::NoContentHtml);
    EXPECT_EQ(item->fullText(), GRItem::NoContentHtml);
}

TEST_F(GRItemTest, DeletionIsAnnounced)
{
    GRItem *item = build(0);
    GRItem *announced = nullptr;
    // The notification is posted during deleteObject with the item under the item key; the
    // observer is removed before the checks so it cannot fire after the test ends.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        GRItem::ParpareForDeletionNotification, nullptr,
        [&announced](const foundation::Notification &note) { announced = note.userInfo.value("item").value<GRItem *>(); });
    GRCoreData::deleteObject(item);
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(announced, item);
    EXPECT_TRUE(item->hasDeleted());
    ASSERT_TRUE(context->save());
}

TEST_F(GRItemTest, StoredItemsAreFoundById)
{
    GRItem *item = build(0);
    ASSERT_TRUE(context->save());
    // fetchItemsById searches the whole store, while fetchItemById only finds the item under the
    // given tag, so a feed that does not hold it returns null.
    EXPECT_EQ(GRItem::fetchItemsById(item->id()), QList<GRItem *>{item});
    EXPECT_EQ(GRItem::fetchItemById(item->id(), tech, context), item);
    GRFeed *other = makeFeed("http://other.example/feed");
    EXPECT_EQ(GRItem::fetchItemById(item->id(), other, context), nullptr);
}

TEST(GRItemDates, ParseUtcTimestamps)
{
    // A timestamp without a zone is read as UTC; an empty string or any other format gives an
    // invalid date.
    EXPECT_EQ(GRItem::dateWithString("2010-10-30T00:00:44"), QDateTime(QDate(2010, 10, 30), QTime(0, 0, 44), QTimeZone::utc()));
    EXPECT_FALSE(GRItem::dateWithString("").isValid());
    EXPECT_FALSE(GRItem::dateWithString("30/10/2010").isValid());
}

} // namespace
