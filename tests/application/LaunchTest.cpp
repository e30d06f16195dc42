// The launch: the main screen with the subscription list always comes first; the stored account
// runs, or the sign-in form is asked for; the panes open at the last save come back.
#include "AppDelegateTest.h"

#include "analytics/TallyAPI.h"
#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "net/Endpoints.h"
#include "platform/ui/web/WebDocumentProfile.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"

#include <QTest>

#include <optional>

namespace {

using LaunchTest = AppDelegateTest;

// Returns nullptr until a profile for document-only content has been made; the tests treat its
// existence as the sign that the extraction's web engine has started.
QWebEngineProfile *extractionProfile()
{
    return ui::WebDocumentProfile::existingProfile(ui::WebContentPolicy::DocumentOnly);
}

TEST_F(LaunchTest, WithoutAnAccountTheEmptyListComesFirstAndTheSignInIsAskedFor)
{
    // No account is configured, so the launch has none to open.
    RecordingAppDelegate &launched = launch();

    ASSERT_NE(launched.splitVC(), nullptr);
    // The split view is the window's root, and it holds the delegate's own tag list and item
    // panes, not copies.
    EXPECT_EQ(window().rootViewController(), launched.splitVC());
    EXPECT_EQ(launched.splitVC()->tagListVC(), launched.tagListViewController());
    EXPECT_EQ(launched.splitVC()->itemVC(), launched.itemVC());
    EXPECT_EQ(tagList().account(), nullptr);
    // Without an account the list has no sections at all, not even empty ones.
    EXPECT_EQ(tagList().tableView()->numberOfSections(), 0);
    // RecordingAppDelegate counts the request instead of showing the form, so exactly one request
    // was made.
    EXPECT_EQ(launched.signInRequests, 1);
    EXPECT_TRUE(GRConfiguration::sharedInstance()->appLaunched());
}

TEST_F(LaunchTest, UsageReportsAndAdPagesGoToTheConfiguredHosts)
{
    // The configured Ads base is saved and put back right after the launch, so later tests see it
    // unchanged; the launch has already read the value set here.
    const QString configured = Endpoints::sharedInstance().baseURL(Endpoints::Ads);
    Endpoints::sharedInstance().setBaseURL(Endpoints::Ads, QStringLiteral("https://ads.example.com/base"));
    launch();
    Endpoints::sharedInstance().setBaseURL(Endpoints::Ads, configured);
    // The usage report URL is not built from the Ads base set above, while each of the three ad
    // pages is that base followed by its page name.
    EXPECT_EQ(TallyAPI::serverURL(), "http://127.0.0.1:1/aap.do");
    EXPECT_EQ(TallyAPI::canvasURL(), "https://ads.example.com/base/getCanvas.do");
    EXPECT_EQ(TallyAPI::landscapeCanvasURL(), "https://ads.example.com/base/getCanvasLandscape.do");
    EXPECT_EQ(TallyAPI::appStoreURL(), "https://ads.example.com/base/getIPhoneApp.do");
}

TEST_F(LaunchTest, AStoredAccountIsShownAndRuns)
{
    GRAccount *account = configureAccount();
    RecordingAppDelegate &launched = launch();

    EXPECT_EQ(tagList().account(), account);
    // Right after the launch the account is still signing in; waitForSync() drives it to its end.
    EXPECT_EQ(account->status(), GRAccount::SigningIn);
    EXPECT_EQ(launched.signInRequests, 0);
    ASSERT_TRUE(waitForSync());
    EXPECT_EQ(subscriptionRows(), QStringList({"Alpha", "Beta"})) << "the list drives the sync to its end";
}

// Notes whether the extraction's web profile existed when the first frame was drawn.
class FirstPaintProbe : public QObject {
public:
    // Installed on the whole application, the filter sees the paint events of every widget from
    // construction to destruction.
    FirstPaintProbe() { qApp->installEventFilter(this); }
    ~FirstPaintProbe() override { qApp->removeEventFilter(this); }
    std::optional<bool> engineStartedBeforeFirstPaint;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the first Paint event is recorded; once the optional holds a value, later paints
        // leave it as it is.
        if (event->type() == QEvent::Paint && !engineStartedBeforeFirstPaint)
            engineStartedBeforeFirstPaint = extractionProfile() != nullptr;
        // Returning false lets every event reach its target, so the probe never holds back a
        // paint.
        return false;
    }
};

TEST_F(LaunchTest, WithFullTextDownloadedTheExtractionPageStartsRightAfterTheFirstFrame)
{
    // The setting is put back to 0 right after the launch, so later tests do not start the engine;
    // the launch has already acted on the 1.
    GRConfiguration::sharedInstance()->setDownloadFullPost(1);
    FirstPaintProbe probe;
    launch();
    GRConfiguration::sharedInstance()->setDownloadFullPost(0);

    EXPECT_TRUE(QTest::qWaitFor([] { return extractionProfile() != nullptr; }))
        << "the web engine starts while the process is small, before any sync brings items";
    ASSERT_TRUE(probe.engineStartedBeforeFirstPaint.has_value());
    // False means the profile was made only after the first frame had been painted.
    EXPECT_FALSE(*probe.engineStartedBeforeFirstPaint) << "the first frame is not held back";
}

TEST_F(LaunchTest, WithoutFullTextDownloadsNothingOfTheWebEngineStarts)
{
    launch();
    // The window is exposed first, then two rounds of events give any deferred start its chance
    // before the profile is checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(extractionProfile(), nullptr);
}

// Saves with the item list open on Beta, then starts again on the same configuration.
class RestoreTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        configureAccount();
        ASSERT_TRUE(launchSynced());
        beta = tag(BetaFeed);
        ASSERT_NE(beta, nullptr);
        // Selecting Beta's row opens the item list pane that the save records.
        tagList().didSelectRowAtIndexPath(tagList().tableView(), tagList().indexPathForTag(beta));
        ASSERT_NE(delegate().splitVC()->itemListVC(), nullptr);
    }

    GRTag *beta = nullptr;
};

TEST_F(RestoreTest, TheNextLaunchReopensTheItemListOfTheSavedTag)
{
    delegate().saveApplication();
    const QVariantList saved = GRConfiguration::sharedInstance()->positions();
    // Two records: the tag list's offsets first, then the item list with the tag's id.
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].toMap().keys(), QStringList({"offsetX", "offsetY"}));
    EXPECT_EQ(saved[1].toMap().keys(), QStringList({"id", "offsetX", "offsetY"}));
    EXPECT_EQ(saved[1].toMap().value("id").toString(), BetaFeed);

    // The new launch reads the saved positions back from the same configuration.
    launch();
    EXPECT_EQ(tagList().currentTag(), beta);
    EXPECT_EQ(tagList().tableView()->indexPathForSelectedRow(), tagList().indexPathForTag(beta));
    GRSplitItemListPane *itemList = delegate().splitVC()->itemListVC();
    ASSERT_NE(itemList, nullptr);
    EXPECT_EQ(itemList->anTag(), beta);
}

// A browser pane that keeps its page's address.
class RestorableBrowser : public GRSplitBrowserPane, public GRRestoreProtocol {
public:
    bool isFullScreen() const override { return false; }
    void layoutSubviews() override {}
    void animatedRepresent() override {}
    void easeInOutMaskByAngel(double) override {}
    // The `url` key is what distinguishes the browser's saved record from the other panes'
    // records.
    QVariantMap positionID() const override { return {{"url", "http://beta.example/1"}}; }
    void restorePostionWithIndexPathes(const QVariantList &) override {}
};

TEST_F(RestoreTest, OnlyHighlightedPanesAreSavedInPaneOrder)
{
    // The cast is valid because RecordingAppDelegate::makeItemList() creates a DimmableItemList.
    auto *itemList = static_cast<DimmableItemList *>(delegate().splitVC()->itemListVC());
    const struct {
        const char *panes;
        bool itemListHighlighted;
        bool browser;
        QStringList savedKeys;
    } cases[] = {
        {"list and item list", true, false, {"offsetX", "id"}},
        {"item list dimmed", false, false, {"offsetX"}},
        {"item list dimmed, browser in front", false, true, {"offsetX", "url"}},
        {"all highlighted", true, true, {"offsetX", "id", "url"}},
    };
    for (const auto &c : cases) {
        itemList->highlighted = c.itemListHighlighted;
        // The browser is added once and stays for the later cases, so the cases depend on their
        // order: the last two expect it.
        if (c.browser && !delegate().splitVC()->webVC())
            delegate().splitVC()->setWebVC(new RestorableBrowser);
        delegate().saveApplication();
        QStringList savedKeys;
        for (const QVariant &record : GRConfiguration::sharedInstance()->positions())
            savedKeys.append(record.toMap().firstKey());
        // A dimmed item list drops out of the save, while the tag list's record always comes
        // first.
        EXPECT_EQ(savedKeys, c.savedKeys) << c.panes;
    }
}

} // namespace
