// The feed search against the fake service and a fake feed finder: quick-add, keyword search,
// every shape of answer and failure, the result rows, preview and subscription.
#include "mainscreen/taglist/TaglistEditingTest.h"

#include "appearance/overlays/GROperationHintView.h"
#include "appearance/theme/GRThemeManager.h"
#include "mainscreen/GRErrorAlertScreenPresenter.h"
#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "mainscreen/search/GRFeedSearchHost.h"
#include "mainscreen/search/GRIpadSearchFeedsViewController.h"
#include "mainscreen/search/GRIpadSearchedFeedsTableViewCell.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "net/Endpoints.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/tables/TableCellAccessoryView.h"
#include "reader/GRAccount.h"
#include "reader/GRErrorManager.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "support/FakeHttpServer.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTest>
#include <mutex>

using namespace std::chrono_literals;
using testsupport::FakeReply;

namespace {

// Upper bound for each wait on a reply from either fake server.
constexpr int ReplyTimeoutMs = 10000;
// Quick-add goes to the fake reader service; FindPath is served by the separate finder server.
const QByteArray QuickAddPath = "/reader/api/0/subscription/quickadd";
const QByteArray FindPath = "/ajax/services/feed/find";

// Stands in as the sheet's picture loader and records each stop, begin and image request in order.
struct RecordingLoader : GRSearchPictureLoader {
    QStringList calls;
    void stopLoad() override { calls << "stop"; }
    void beginLoad() override { calls << "begin"; }
    void beginLoadImage(const QString &url, const store::ObjectId &) override { calls << "image " + url; }
};

// Wraps an entries fragment into a full finder answer with status 200. For example,
// findReply("[]") has no entries, and findReply("null") has null entries.
QByteArray findReply(const QByteArray &entries)
{
    return R"({"responseData": {"query": "x", "entries": )" + entries + "}, \"responseStatus\": 200}";
}

// The first entry's title and snippet carry markup and HTML entities, to show they are stripped
// and unescaped. The two feed URLs differ, so ids and icon URLs can be told apart.
const QByteArray TwoEntries = R"([
    {"url": "http://found1.example/rss", "title": "<b>Found</b> one &amp; more", "link": "http://found1.example/",
     "contentSnippet": "The <i>first</i> one &lt;3"},
    {"url": "http://found2.example/atom", "title": "Found two", "link": "http://found2.example/",
     "contentSnippet": "The second"}])";

class FeedSearchTest : public TaglistEditingTest {
protected:
    void SetUp() override
    {
        TaglistEditingTest::SetUp();
        // The shared error manager reports through this presenter; TearDown resets it to null.
        GRErrorManager::sharedInstance().setAlertPresenter(&errorPresenter);
        Endpoints::sharedInstance().setBaseURL(Endpoints::FeedSearch, finder.baseUrl());
        // findAnswer is read here under findMutex and written under it in answerFind, so a test
        // changing the answer does not race a request being served.
        finder.route("GET", FindPath, [this](const testsupport::ReceivedRequest &) {
            std::lock_guard lock(findMutex);
            return findAnswer;
        });
        host.pictureLoader = &loader;
        // Opening the subscription sheet is part of every test's setup; SetUp fails if no sheet is
        // found.
        list->addSubscription();
        settle();
        sheet = currentSheet();
        ASSERT_TRUE(sheet);
    }
    void TearDown() override
    {
        GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
        host.pictureLoader = nullptr;
        TaglistEditingTest::TearDown();
    }

    GRIpadSearchFeedsViewController *currentSheet() const
    {
        // The sheet is the root of the last presented navigation controller. Anything else gives
        // null.
        const QList<ui::ViewController *> presented = window.presentedControllers();
        auto *navigation = presented.isEmpty() ? nullptr : qobject_cast<ui::NavigationController *>(presented.last());
        return navigation ? qobject_cast<GRIpadSearchFeedsViewController *>(navigation->viewControllers().value(0))
                          : nullptr;
    }
    void answerFind(const FakeReply &reply)
    {
        std::lock_guard lock(findMutex);
        findAnswer = reply;
    }
    // The quick-add answer is set as a fault on the fake reader, so it overrides the reader's own
    // reply.
    void answerQuickAdd(const FakeReply &reply) { reader->setFault(QuickAddPath, reply); }
    // Types into the bar and searches; waits for the busy view to go.
    bool search(const QString &text)
    {
        sheet->mySearchBar()->setText(text);
        sheet->searchBarSearchButtonClicked(sheet->mySearchBar());
        // Ends when the busy view hides or the sheet is gone; a subscription closes the sheet and
        // the QPointer turns null.
        const bool ended = QTest::qWaitFor([&] { return !sheet || !sheet->isLoadingViewShown(); }, ReplyTimeoutMs);
        settle();
        return ended;
    }
    QStringList resultTitles() const
    {
        QStringList titles;
        for (GRFeed *feed : sheet->feeds())
            titles << feed->title();
        return titles;
    }
    GRIpadSearchedFeedsTableViewCell *resultRow(int row) const
    {
        // Every row of the results table is taken to be a search result cell.
        return static_cast<GRIpadSearchedFeedsTableViewCell *>(sheet->myTableView()->cellForRowAtIndexPath({0, row}));
    }

    testsupport::FakeHttpServer finder;
    std::mutex findMutex;
    // Until a test answers otherwise, the finder returns an empty entries list.
    FakeReply findAnswer = FakeReply::text(findReply("[]"), "application/json");
    GRErrorAlertScreenPresenter errorPresenter;
    RecordingLoader loader;
    QPointer<GRIpadSearchFeedsViewController> sheet;
};

} // namespace

TEST_F(FeedSearchTest, AnAddressTheServiceTakesSubscribesAtOnce)
{
    EXPECT_EQ(sheet->title(), "Search for Feeds");
    EXPECT_EQ(loader.calls, QStringList{"stop"}) << "the downloader waits while the sheet is up";
    answerQuickAdd(FakeReply::text(R"({"query": "x", "numResults": 1, "streamId": "feed/http://new.example/rss"})",
                                   "application/json"));
    const int listsBefore = reader->requestCount("/reader/api/0/subscription/list");
    // The text has leading blanks and a trailing line break, which the request shows trimmed away.
    sheet->mySearchBar()->setText("  new.example/rss \n");
    sheet->searchBarSearchButtonClicked(sheet->mySearchBar());
    // The subscribed badge appears only once the quick-add reply is handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return GROperationHintView::sharedInstance().badge() != nullptr; }, 10000))
        << "the subscribed badge over the main screen";
    EXPECT_EQ(GROperationHintView::sharedInstance().parentView(), split->view());
    settle();

    testsupport::ReceivedRequest sent;
    // Keeps the last quick-add request among everything the fake reader received.
    for (const testsupport::ReceivedRequest &request : reader->server().requests())
        if (request.path == QuickAddPath)
            sent = request;
    EXPECT_EQ(sent.method, "POST");
    const QMap<QString, QString> form = testsupport::FakeGoogleReader::decodeForm(sent.body);
    EXPECT_EQ(form.value("quickadd"), "new.example/rss") << "trimmed";
    // The form sends the account's token, and the header its auth, but no client field.
    EXPECT_EQ(form.value("T"), account->token());
    EXPECT_FALSE(form.contains("client"));
    EXPECT_EQ(sent.header("Authorization"), "GoogleLogin auth=" + account->auth().toUtf8());
    // After subscribing, the subscription list is asked for again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader->requestCount("/reader/api/0/subscription/list") > listsBefore; },
                                ReplyTimeoutMs));
    // A quick-add reply with a stream id subscribes directly, so the finder is never asked.
    EXPECT_EQ(finder.requestCount(), 0);
    EXPECT_TRUE(window.presentedControllers().isEmpty()) << "the sheet closed";
    EXPECT_EQ(loader.calls, (QStringList{"stop", "begin"})) << "the downloader starts again";
}

TEST_F(FeedSearchTest, BlankTextStartsNothing)
{
    const int requests = reader->server().requestCount();
    sheet->mySearchBar()->setText("  \t\n ");
    sheet->searchBarSearchButtonClicked(sheet->mySearchBar());
    EXPECT_FALSE(sheet->isLoadingViewShown());
    EXPECT_EQ(reader->server().requestCount(), requests);
}

TEST_F(FeedSearchTest, EveryQuickAddAnswerEndsTheBusyView)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *outcome; // "no matches", "refused", "find" or "subscribed"
    };
    // No count, a zero count or unparseable text means no matches. Any moreResults key, even
    // false, or a null one without a stream goes on to the finder. A null moreResults with a
    // streamId subscribes. A count with neither key and no stream means no matches. HTTP errors
    // raise an alert.
    const Case cases[] = {
        {"no results", FakeReply::text(R"({"numResults": 0})"), "no matches"},
        {"no count at all", FakeReply::text("{}"), "no matches"},
        {"not JSON", FakeReply::text("<html>oops</html>"), "no matches"},
        {"more results to list", FakeReply::text(R"({"numResults": 3, "moreResults": true})"), "find"},
        {"more results, even false", FakeReply::text(R"({"numResults": 3, "moreResults": false})"), "find"},
        {"null more results, no stream", FakeReply::text(R"({"numResults": 3, "moreResults": null})"), "find"},
        {"null more results, a stream",
         FakeReply::text(R"({"numResults": 3, "moreResults": null, "streamId": "feed/http://x.example/"})"), "subscribed"},
        {"results, nothing to list and no stream", FakeReply::text(R"({"numResults": 2})"), "no matches"},
        {"refused", FakeReply::status(500), "refused"},
        {"not signed in", FakeReply::status(401), "refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A sheet closed by a subscription gives way to a new one.
        if (window.presentedControllers().isEmpty()) {
            list->addSubscription();
            settle();
        }
        sheet = currentSheet();
        ASSERT_TRUE(sheet);
        answerQuickAdd(c.reply);
        const int finds = finder.requestCount();
        // Counted before the search, so only this case's alert is measured.
        const int alertsBefore = int(alerts.shown.size());
        ASSERT_TRUE(search("some words"));
        const QString outcome = c.outcome;
        // Subscribing closes the sheet, so none of the sheet checks below apply.
        if (outcome == "subscribed") {
            EXPECT_TRUE(window.presentedControllers().isEmpty());
            continue;
        }
        ASSERT_TRUE(sheet) << "the sheet closed";
        EXPECT_FALSE(sheet->isLoadingViewShown());
        // Only the "find" outcome asks the finder, exactly once.
        EXPECT_EQ(finder.requestCount(), finds + (outcome == "find" ? 1 : 0));
        if (outcome == "find") {
            // The finder gets the same words as the quick-add, percent-encoded.
            EXPECT_EQ(finder.lastRequest().query, "v=1.0&q=some%20words") << "the same encoded text";
        }
        // Every outcome except a refusal ends with the notice. After "find" that happens because
        // the finder's default answer has no entries.
        EXPECT_EQ(sheet->isNoticeShown(), outcome != "refused");
        EXPECT_EQ(int(alerts.shown.size()) - alertsBefore, outcome == "refused" ? 1 : 0);
        if (outcome == "refused") {
            // Dismisses the refusal alert before the next case.
            alerts.clickButton(0);
        }
    }
}

TEST_F(FeedSearchTest, AKeywordListsTheFinderAnswerAndEveryFailureShowsItself)
{
    // A quick-add reply with more results sends the keyword search on to the finder.
    answerQuickAdd(FakeReply::text(R"({"numResults": 10, "moreResults": true})"));
    answerFind(FakeReply::text(findReply(TwoEntries), "application/json"));
    ASSERT_TRUE(search("found"));
    EXPECT_EQ(resultTitles(), (QStringList{"Found one & more", "Found two"})) << "in order, without markup";
    EXPECT_EQ(sheet->feeds().first()->contentSnippet(), "The first one <3") << "an escaped < is text";
    EXPECT_EQ(sheet->feeds().first()->url(), "http://found1.example/rss");
    EXPECT_EQ(sheet->feeds().first()->id(), "feed/http://found1.example/rss");
    EXPECT_FALSE(sheet->isNoticeShown());
    EXPECT_EQ(sheet->myTableView()->numberOfRowsInSection(0), 2);
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    // Row 0 and row 1 take the theme's two search-row colors in turn.
    EXPECT_EQ(resultRow(0)->bgColor(), theme.searchCellSignleBGColor());
    EXPECT_EQ(resultRow(1)->bgColor(), theme.searchCellDoubleBGColor());
    // The icon URL is the entry's link plus favicon.ico, asked for as the row is shown.
    EXPECT_TRUE(loader.calls.contains("image http://found1.example/favicon.ico")) << "icons load as rows show";

    struct Failure {
        const char *name;
        FakeReply reply;
        bool notice, noNetwork, alert;
    };
    // Null, empty or missing entries show the notice. A 503, or a connection dropped after the
    // headers, raises an alert and shows no notice. None of these shows the no-network picture.
    const Failure failures[] = {
        {"entries null", FakeReply::text(findReply("null")), true, false, false},
        {"no entries", FakeReply::text(findReply("[]")), true, false, false},
        {"no response data", FakeReply::text(R"({"responseData": null})"), true, false, false},
        {"refused", FakeReply::status(503), false, false, true},
        {"cut off after the headers", FakeReply::text("x").dropped(), false, false, true},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.name);
        answerFind(f.reply);
        const int alertsBefore = int(alerts.shown.size());
        ASSERT_TRUE(search("found"));
        EXPECT_TRUE(sheet->feeds().isEmpty());
        EXPECT_FALSE(sheet->isLoadingViewShown());
        EXPECT_EQ(sheet->isNoticeShown(), f.notice);
        // The no-network picture and the table are shown in turn, never both.
        EXPECT_EQ(!sheet->noNetworkView()->isViewHidden(), f.noNetwork);
        EXPECT_EQ(sheet->myTableView()->isViewHidden(), f.noNetwork);
        EXPECT_EQ(int(alerts.shown.size()) - alertsBefore, f.alert ? 1 : 0);
        if (f.alert) {
            alerts.clickButton(0);
        }
    }

    // No answer at all: the finder's port has closed.
    {
        // The server is destroyed at the closing brace, after its address has been set as the
        // finder's.
        testsupport::FakeHttpServer closed;
        Endpoints::sharedInstance().setBaseURL(Endpoints::FeedSearch, closed.baseUrl());
    }
    ASSERT_TRUE(search("found"));
    EXPECT_FALSE(sheet->noNetworkView()->isViewHidden()) << "the no-network picture";
    EXPECT_TRUE(sheet->myTableView()->isViewHidden());
    EXPECT_FALSE(sheet->isNoticeShown());
    // The next search takes the picture away.
    Endpoints::sharedInstance().setBaseURL(Endpoints::FeedSearch, finder.baseUrl());
    answerFind(FakeReply::text(findReply(TwoEntries), "application/json"));
    ASSERT_TRUE(search("found"));
    EXPECT_TRUE(sheet->noNetworkView()->isViewHidden());
    EXPECT_FALSE(sheet->myTableView()->isViewHidden());
}

TEST_F(FeedSearchTest, AResultIsPreviewedSubscribedAndThenOpenedInItsInfoScreen)
{
    answerQuickAdd(FakeReply::text(R"({"numResults": 10, "moreResults": true})"));
    answerFind(FakeReply::text(findReply(TwoEntries), "application/json"));
    ASSERT_TRUE(search("found"));
    auto *navigation = sheet->navigationController();

    // Selecting a row pushes a preview list for that row's feed.
    sheet->didSelectRowAtIndexPath(sheet->myTableView(), {0, 1});
    settle();
    auto *preview = qobject_cast<RecordingItemList *>(navigation->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->anTag(), sheet->feeds().at(1));
    EXPECT_EQ(preview->tagWhenAppearing, sheet->feeds().at(1))
        << "it appears with its feed, whose title the back button of the reader it pushes shows";
    // Pops back to the sheet before the subscription checks.
    navigation->popViewControllerAnimated(false);

    GRIpadSearchedFeedsTableViewCell *row = resultRow(0);
    ASSERT_TRUE(row->button()) << "not subscribed: the add button";
    EXPECT_EQ(row->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    // Tapping add removes the button and starts the spinner until the reply. Then the mark image
    // appears and the accessory becomes a detail button.
    row->button()->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(row->indicatorView()->isAnimating());
    EXPECT_EQ(row->button(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->imgView() != nullptr; }, ReplyTimeoutMs));
    EXPECT_FALSE(row->indicatorView()->isAnimating());
    EXPECT_EQ(row->accessoryType(), ui::TableViewCellAccessoryType::DetailDisclosureButton);
    GRTag *subscribed = account->getTagById("feed/http://found1.example/rss");
    ASSERT_TRUE(subscribed);
    EXPECT_EQ(subscribed->title(), "Found one & more");
    // The subscription carries the unescaped title.
    EXPECT_EQ(edits(1), QStringList{"subscribe feed/http://found1.example/rss t=Found one & more"});

    // The detail button opens the info screen for the subscribed tag. It is flagged as opened from
    // search, so it pops back to the search sheet.
    sheet->accessoryButtonTappedForRowWithIndexPath(sheet->myTableView(), {0, 0});
    settle();
    auto *info = qobject_cast<GRiPadFeedInfoViewController *>(navigation->topViewController());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->feed(), subscribed);
    EXPECT_TRUE(info->isSearechSubView());
    EXPECT_EQ(info->popControllerType(), GRiPadFeedInfoViewController::FeedSearch);
}

// A row is made at a default height and then given its own: the add button or the mark, and the
// spinner, sit in the middle of the row it ends up with.
TEST_F(FeedSearchTest, TheStateOfARowSitsInTheMiddleOfItsHeight)
{
    answerQuickAdd(FakeReply::text(R"({"numResults": 10, "moreResults": true})"));
    answerFind(FakeReply::text(findReply(TwoEntries), "application/json"));
    ASSERT_TRUE(search("found"));
    GRIpadSearchedFeedsTableViewCell *row = resultRow(0);
    ASSERT_TRUE(row && row->button());
    row->layoutIfNeeded(); // as before the row is next painted
    // The row's final height, not the default it was made with, sets where the middle is.
    const qreal middle = row->bounds().height() / 2;
    EXPECT_GT(middle, 30) << "taller than a default row";
    EXPECT_EQ(row->button()->frame().center().y(), middle);
    EXPECT_EQ(row->indicatorView()->frame().center().y(), middle);
}

TEST_F(FeedSearchTest, RowsMakeRoomForLongTitles)
{
    using Cell = GRIpadSearchedFeedsTableViewCell;
    const QString shortTitle = "Short";
    const QString longTitle = "A title long enough to need a second line in the width of the sheet's rows, and more";
    const QString endless = QString("endless words ").repeated(40);
    // The height of two lines in the title font, the most a title may take.
    const qreal twoLines = 2 * QFontMetricsF(Cell::titleFont()).height();
    // Row height is the title's height plus snippet lines of 15 each, plus the same 10 and 20. A
    // title of 30 or less gets three snippet lines, so a title height h gives h + 75. A taller
    // title gets two, giving h + 60.
    EXPECT_LE(Cell::heightForTitle(shortTitle), 30);
    EXPECT_EQ(Cell::cellHeightWithTitle(shortTitle), Cell::heightForTitle(shortTitle) + 3 * 15 + 10 + 20);
    EXPECT_GT(Cell::heightForTitle(longTitle), 30);
    EXPECT_EQ(Cell::cellHeightWithTitle(longTitle), Cell::heightForTitle(longTitle) + 2 * 15 + 10 + 20)
        << "two snippet lines under a title of two";
    EXPECT_LE(Cell::heightForTitle(endless), twoLines) << "a title takes two lines at most";
}

TEST_F(FeedSearchTest, AnswersThatOutliveTheSearchStoreAreDropped)
{
    answerQuickAdd(FakeReply::text(R"({"numResults": 10, "moreResults": true})"));
    // The 300 ms delay leaves time to release the store while the finder's request is still in
    // flight.
    answerFind(FakeReply::text(findReply(TwoEntries), "application/json").delayedBy(300ms));
    sheet->mySearchBar()->setText("found");
    sheet->searchBarSearchButtonClicked(sheet->mySearchBar());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finder.requestCount() == 1; }, ReplyTimeoutMs));
    // The search's store goes meanwhile.
    GRCoreData::releaseMemoryInstance();
    // The late answer is dropped: no feeds are listed, and the empty-result notice shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isLoadingViewShown(); }, ReplyTimeoutMs));
    EXPECT_TRUE(sheet->feeds().isEmpty());
    EXPECT_TRUE(sheet->isNoticeShown());
}

TEST_F(FeedSearchTest, ASheetOpenedWhileTheLastOneSlidesAwayKeepsItsResults)
{
    answerQuickAdd(FakeReply::text(R"({"numResults": 10, "moreResults": true})"));
    answerFind(FakeReply::text(findReply(TwoEntries), "application/json"));
    ASSERT_TRUE(search("found"));
    // done starts the sheet's closing; the next sheet opens before that has finished.
    sheet->done();
    // At once, before the closing sheet has gone.
    list->addSubscription();
    sheet = currentSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(search("found"));
    // Flushes deferred deletions, so the closed sheet is really destroyed before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.presentedControllers().size(), 1);
    // The new sheet keeps its own results through the old sheet's destruction.
    EXPECT_EQ(resultTitles(), (QStringList{"Found one & more", "Found two"}));
    EXPECT_TRUE(GRCoreData::memoryInstance()) << "the closed sheet took only its own store";
}
