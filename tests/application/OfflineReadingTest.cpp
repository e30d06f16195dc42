// Offline reading as a user meets it: the launched application against a Google Reader service
// whose items have real pictures and article pages behind their links, two syncs with new items
// in the second and another list opened between them. Everything lands in the background, with
// nothing opened but the lists: pictures, thumbnails, full texts, feed icons and photos, and every
// dead or stalled link ends with its failure page; what a killed application left is done after
// the next launch.
#include "AppDelegateTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRCoreData.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/offline/GRFulltextFailurePage.h"
#include "reading/offline/GRImagesLoader.h"
#include "reading/offline/Gate.h"
#include "support/FakeWebSite.h"
#include "support/SiteItems.h"
#include "support/TestAccount.h"

#include <QFile>
#include <QTest>

#include <functional>

using testsupport::FakeWebSite;

namespace {

constexpr int OfflineWorkTimeoutMs = 60000;

class OfflineReadingTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        site = std::make_unique<FakeWebSite>(reader->server());
        items = std::make_unique<testsupport::SiteItems>(*reader, *site);
        // Feeds served by the site, so their icons can be had, and one on a host that never resolves.
        reader->removeSubscription(AlphaFeed);
        reader->removeSubscription(BetaFeed);
        harbourFeed = QStringLiteral("feed/%1rss").arg(site->siteUrl("harbour"));
        valleyFeed = QStringLiteral("feed/%1rss").arg(site->siteUrl("valley"));
        reader->addSubscription(harbourFeed, QStringLiteral("Harbour News"));
        reader->addSubscription(valleyFeed, QStringLiteral("Valley Post"));
        reader->addSubscription(DeadFeed, QStringLiteral("Gone"));
        person = QStringLiteral("user/09000000000000000001/state/com.google/broadcast");
        reader->addFriend({{"stream", person},
                           {"types", QStringList{"1"}},
                           {"displayName", "Ada"},
                           {"userIds", QStringList{"09000000000000000001"}},
                           {"photoUrl", FakeWebSite::photoPath("ada")}});
        Endpoints::sharedInstance().setBaseURL(Endpoints::Google, reader->server().baseUrl());

        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->setSynchronizeItems(true);
        configuration->setDownloadImages(2);
        configuration->setDownloadFullPost(2);
        // A stalled page ends after the request time-out: short here.
        OWHttpRequest::setRequestTimeout(std::chrono::seconds(2));
    }
    void TearDown() override
    {
        OWHttpRequest::setRequestTimeout(OWHttpRequest::DefaultRequestTimeout);
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->setSynchronizeItems(false);
        configuration->setDownloadImages(0);
        configuration->setDownloadFullPost(0);
        AppDelegateTest::TearDown();
    }

    GRItem *item(const QString &id) const
    {
        GRTag *owner = tag(items->feedOf(id));
        return owner ? owner->getItemById(id) : nullptr;
    }
    void openList(const QString &feed) { tagList().pushViewControllerWithTag(tag(feed), {}, false); }

    ::testing::AssertionResult waitForEach(const QStringList &ids, const std::function<bool(GRItem *)> &done)
    {
        const bool ended = QTest::qWaitFor(
            [&] {
                return std::all_of(ids.begin(), ids.end(), [&](const QString &id) {
                    GRItem *found = item(id);
                    return found && done(found);
                });
            },
            OfflineWorkTimeoutMs);
        if (!ended)
            return ::testing::AssertionFailure() << "the offline content was not all stored";
        return ::testing::AssertionSuccess();
    }
    static bool picturesDealtWith(GRItem *item) { return item->pictureStatus() != GRItem::PicturesNotFetched; }
    static bool allDealtWith(GRItem *item)
    {
        return picturesDealtWith(item) && item->textStatus() == GRItem::FullTextStored;
    }

    void expectArticleStored(const QString &id)
    {
        SCOPED_TRACE(id.toStdString());
        GRItem *stored = item(id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->textStatus(), GRItem::FullTextStored);
        for (const QString &paragraph : FakeWebSite::articleParagraphs(items->slugOf(id)))
            EXPECT_TRUE(stored->fullText().contains(paragraph.toHtmlEscaped()) || stored->fullText().contains(paragraph));
        EXPECT_FALSE(stored->fullText().contains(FakeWebSite::SiteHeaderText));
        EXPECT_FALSE(stored->fullText().contains(FakeWebSite::SiteFooterText));
    }
    void expectPictureStored(const QString &id)
    {
        SCOPED_TRACE(id.toStdString());
        GRItem *stored = item(id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->pictureStatus(), GRItem::PicturesSaved);
        const QList<GRPictureRef> pictures = stored->pictures();
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_TRUE(QFile::exists(GRAccount::currentAccount()->pathForDownloadedImage(pictures.first()->file)));
    }
    void expectThumbnailCut(const QString &id)
    {
        SCOPED_TRACE(id.toStdString());
        GRItem *shown = item(id);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([shown] { return !shown->thumbPictureName().isEmpty(); }, 10000));
        EXPECT_NE(shown->thumbPictureName(), GRItem::NoThumbPicture);
        EXPECT_TRUE(QFile::exists(GRAccount::currentAccount()->pathForDownloadedThumbImage(shown->thumbPictureName())));
    }
    bool waitForIcon(const QString &id)
    {
        return QTest::qWaitFor([&] { return tag(id) && !tag(id)->icon().isNull(); }, OfflineWorkTimeoutMs);
    }

    const QString DeadFeed = QStringLiteral("feed/http://news.invalid/rss");
    std::unique_ptr<FakeWebSite> site;
    std::unique_ptr<testsupport::SiteItems> items;
    QString harbourFeed;
    QString valleyFeed;
    QString person;
};

TEST_F(OfflineReadingTest, EverySyncsPicturesFullTextsAndIconsAreStoredWithoutOpeningAnything)
{
    const QStringList first = {items->addArticle(harbourFeed, "sea-wall", {800, 533}),
                               items->addArticle(harbourFeed, "night-train", {1600, 400}),
                               items->addArticle(harbourFeed, "orchids", {360, 1200}),
                               items->addArticle(valleyFeed, "observatory", {640, 480}),
                               items->addArticle(valleyFeed, "library", {500, 500})};
    const QString stalled = items->addItem(valleyFeed, "stalled", site->stalledPageUrl(), {site->pictureUrl("stalled", {700, 400})});
    const QString endless = items->addArticleShowing(valleyFeed, "endless", site->endlessPictureUrl());
    const QString dead = items->addItem(DeadFeed, "gone", FakeWebSite::deadHostUrl("gone"), {site->pictureUrl("gone", {600, 400})});
    configureAccount();
    ASSERT_TRUE(launchSynced());
    ASSERT_NE(item(first.first()), nullptr) << "the sync brought the items";

    // The first sync: every picture, with nothing opened; the feeds on screen get their icons.
    ASSERT_TRUE(waitForEach(first + QStringList{stalled, endless, dead}, picturesDealtWith));
    for (const QString &id : first + QStringList{stalled, dead})
        expectPictureStored(id);
    GRItem *endlessItem = item(endless);
    EXPECT_EQ(endlessItem->pictureStatus(), GRItem::NoPictureSaved) << "a picture that never ends is a failure";
    EXPECT_TRUE(endlessItem->pictures().isEmpty());
    EXPECT_TRUE(waitForIcon(harbourFeed));
    EXPECT_TRUE(waitForIcon(valleyFeed));

    // The user has the full posts of every feed downloaded, then opens a list and refreshes: the
    // second sync brings new items to both feeds, and the other list is opened meanwhile.
    for (const QString &feed : {harbourFeed, valleyFeed, DeadFeed})
        tag(feed)->setAutoDownloadContent(true);
    openList(harbourFeed);
    const QStringList second = {items->addArticle(harbourFeed, "bakers", {900, 600}),
                                items->addArticle(valleyFeed, "potholes", {1200, 300})};
    const int unreadCountsBefore = reader->requestCount("/reader/api/0/unread-count");
    tagList().clickedRefreshButton();
    ASSERT_TRUE(waitForSync(unreadCountsBefore));
    openList(valleyFeed);
    ASSERT_TRUE(waitForEach(first + second + QStringList{stalled, endless, dead}, allDealtWith));

    for (const QString &id : first + second) {
        expectPictureStored(id);
        expectArticleStored(id);
    }
    // The list on screen cuts thumbnails of its items' pictures.
    for (const QString &id : {first[3], first[4], second[1]})
        expectThumbnailCut(id);

    // Dead and stalled links end with the failure page; the endless picture stays a failure.
    for (const QString &failed : {dead, stalled}) {
        SCOPED_TRACE(failed.toStdString());
        EXPECT_EQ(item(failed)->textStatus(), GRItem::FullTextStored);
        EXPECT_EQ(item(failed)->fullText(), GRFulltextFailurePage::pageNotLoaded());
    }
    EXPECT_EQ(item(endless)->pictureStatus(), GRItem::NoPictureSaved);
    expectArticleStored(endless);

    // The people followed get their photos once their rows are on screen.
    tagList().sharingButtonSelected();
    EXPECT_TRUE(waitForIcon(person));
}

// The application goes in the midst of its offline work, a page and pictures still on their way:
// the next launch finds the items it left loading or without pictures and stores them all, with
// nothing opened.
TEST_F(OfflineReadingTest, WorkLeftByAKilledApplicationIsDoneAfterTheNextLaunch)
{
    // The site answers nothing until the gate opens.
    Gate held;
    const QByteArray pages = "/held/pages/";
    const QByteArray pictures = "/held/pictures/";
    reader->server().route("GET", "/held/*", [&](const testsupport::ReceivedRequest &request) {
        const bool page = request.path.startsWith(pages);
        const QString slug = QString::fromUtf8(request.path.mid(page ? pages.size() : pictures.size()));
        return held.handler(page ? testsupport::FakeReply::text(FakeWebSite::articlePage(slug), "text/html; charset=utf-8")
                                 : testsupport::FakeReply::text(FakeWebSite::picture(slug, {640, 480}), "image/jpeg"))(request);
    });
    QStringList ids;
    for (const QString &slug : QStringList{"ferry", "lighthouse", "tides", "orchard"}) {
        const QString feed = ids.size() % 2 ? valleyFeed : harbourFeed;
        ids.append(items->addArticleAt(feed, slug, reader->server().url(pages + slug.toUtf8()), reader->server().url(pictures + slug.toUtf8())));
    }
    configureAccount();
    ASSERT_TRUE(launchSynced());
    for (const QString &feed : {harbourFeed, valleyFeed})
        tag(feed)->setAutoDownloadContent(true);
    const int unreadCountsBefore = reader->requestCount("/reader/api/0/unread-count");
    tagList().clickedRefreshButton();
    ASSERT_TRUE(waitForSync(unreadCountsBefore));
    const auto loading = [&] {
        return std::count_if(ids.begin(), ids.end(), [&](const QString &id) { return item(id)->textStatus() == GRItem::FullTextLoading; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return loading() == 1 && held.waiting() >= 2; }, OfflineWorkTimeoutMs))
        << "a page and pictures are on their way";

    // Saved as when the window leaves the screen, then gone without a word.
    delegate().applicationWillResignActive();
    killApplication();
    GRCoreData::closeDataBase();
    held.open();
    // What was on its way ends with no store to write to.
    ASSERT_TRUE(QTest::qWaitFor([] {
        return GRFulltextDownloader::sharedInstance()->pendingCount() == 0 && GRImagesLoader::sharedInstance()->isStopped();
    }, OfflineWorkTimeoutMs));

    testsupport::openTestAccount(Email, Password);
    EXPECT_EQ(loading(), 1) << "the store holds the item that was loading";
    EXPECT_TRUE(std::none_of(ids.begin(), ids.end(), [&](const QString &id) { return item(id)->textStatus() == GRItem::FullTextStored; }));
    EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [&](const QString &id) { return !picturesDealtWith(item(id)); }));

    ASSERT_TRUE(launchSynced());
    ASSERT_TRUE(waitForEach(ids, allDealtWith));
    for (const QString &id : ids) {
        expectPictureStored(id);
        expectArticleStored(id);
    }
}

} // namespace
