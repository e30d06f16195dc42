// The reader's toolbar against the fake service: the state buttons go through the account to the
// service and follow the item's flags, keep unread explains itself for old items, the buttons
// follow the kind of item, the font and text size change the page on show, and the share menu
// offers the note and the text converters.
#include "reading/reader/ReaderScreenTest.h"

#include "appearance/popover/GRiPadPopoverController.h"
#include "core/GRConfiguration.h"
#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "net/Endpoints.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/web/WebView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/browser/GRiPadItemWebViewController.h"
#include "reading/list/GRItemSortKey.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/reader/GRReaderToolbar.h"
#include "reading/reader/GRShareMenu.h"
#include "reading/reader/GRiPadDismissPopOverDelegate.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "support/FakeGoogleReader.h"
#include "support/ReaderAccountSeed.h"
#include "support/SimulatedMouse.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

class ReaderToolbarTest : public ReaderScreenTest {
protected:
    // Taps the button's centre in window coordinates, so the press goes through the window's
    // normal hit-testing rather than calling the button directly. The ASSERT on visibility returns
    // only from this helper, so a hidden button skips the tap and the calling test carries on to
    // its next checks.
    void tapButton(GRReaderToolbar::Button which)
    {
        ui::Button *button = readerPane->toolbar().button(which);
        ASSERT_FALSE(button->isViewHidden());
        tap(button->mapTo(&window, button->rect().center()));
    }
    // Waits up to ten seconds for at least count edit-tag requests whose value under key ("a" adds
    // a tag, "r" removes one) ends in the given com.google state. It counts over every edit the
    // fake service has ever received, so a matching edit from earlier in the test also counts
    // toward count.
    bool waitForEdit(const QString &key, const QString &state, int count = 1)
    {
        const QString suffix = "/state/com.google/" + state;
        return QTest::qWaitFor([&] {
            int seen = 0;
            for (const QVariantMap &edit : reader->edits())
                seen += edit.value("path").toString().endsWith("/edit-tag") && edit.value(key).toString().endsWith(suffix)
                    ? 1
                    : 0;
            return seen >= count;
        }, 10000);
    }
    QStringList shownButtons()
    {
        // names must follow the order of GRReaderToolbar::Button, since index i of the enum picks
        // names[i]; a reordered enum would report the wrong names.
        static const QStringList names{"font", "unread", "like", "star", "share", "action", "subscribe"};
        QStringList shown;
        for (int i = 0; i < GRReaderToolbar::Count; ++i)
            if (!readerPane->toolbar().button(GRReaderToolbar::Button(i))->isViewHidden())
                shown << names[i];
        return shown;
    }
    double fontSizeOf(const QString &selector)
    {
        // Reads the computed CSS font size of the first element matching selector in the page now
        // shown, parsed from a value such as "18px" to 18.
        return evaluate(readerPane->currentWebView(),
                        QString("parseFloat(getComputedStyle(document.querySelector('%1')).fontSize)").arg(selector))
            .toDouble();
    }
};

// Ties a toolbar button to the state it edits on the service and to the GRItem getter that must
// follow it, so one loop can check star, like and share the same way.
struct StateButton {
    GRReaderToolbar::Button button;
    const char *state; // on the service
    bool (GRItem::*flag)() const;
};

TEST_P(ReaderToolbarTest, StateButtonsChangeTheItemOnTheServiceAndFollowItsFlags)
{
    // The item's star, like and share flags must all start off, since each round below expects the
    // first tap to turn its flag on.
    GRItem *item = openAndPick(feed(7), 1);
    ASSERT_NE(item, nullptr);
    const QList<StateButton> buttons{{GRReaderToolbar::Star, "starred", &GRItem::starred},
                                     {GRReaderToolbar::Like, "like", &GRItem::liked},
                                     {GRReaderToolbar::Share, "broadcast", &GRItem::shared}};
    for (const StateButton &b : buttons) {
        SCOPED_TRACE(b.state);
        ASSERT_FALSE((item->*b.flag)());
        // The off image is kept so the second tap can be checked to bring back exactly the same
        // picture, not merely some other image.
        const QImage off = readerPane->toolbar().button(b.button)->currentImage().pixmap().toImage();
        tapButton(b.button);
        EXPECT_TRUE((item->*b.flag)());
        EXPECT_TRUE(waitForEdit("a", b.state));
        EXPECT_NE(readerPane->toolbar().button(b.button)->currentImage().pixmap().toImage(), off);

        // The second tap must reverse the first: the flag goes back off and the service gets a
        // remove ("r") edit for the same state.
        tapButton(b.button);
        EXPECT_FALSE((item->*b.flag)());
        EXPECT_TRUE(waitForEdit("r", b.state));
        EXPECT_EQ(readerPane->toolbar().button(b.button)->currentImage().pixmap().toImage(), off);
    }
    // Starred from a feed's list: the starred state holds the item and lists it by the time it
    // was starred, not by the day it was published.
    ASSERT_LT(item->published() * 1000, QDateTime::currentMSecsSinceEpoch() - 86400000) << "an old item";
    // published() is in seconds, hence the factor 1000 above; 86400000 ms is one day. The loop
    // left the star off, so this tap stars the item again, and the sort key's stamp must be no
    // earlier than this moment.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    tapButton(GRReaderToolbar::Star);
    GRTag *starred = account->stateStarred();
    EXPECT_TRUE(starred->items().contains(item));
    EXPECT_GE(GRItemSortKey::forItem(item, starred).stampMsec, before);
}

TEST_P(ReaderToolbarTest, KeepUnreadOfAnOldItemExplainsItselfUntilToldNotTo)
{
    GRItem *item = openAndPick(feed(7), 2);
    ASSERT_NE(item, nullptr);
    // The alert must be switched on and the item made not fresh, with the button refreshed, before
    // the tap so the explanation path is taken.
    GRConfiguration::sharedInstance()->setShowKeepUnreadAlert(true);
    item->setFresh(false);
    readerPane->itemStates().updateUnreadButton();
    ASSERT_TRUE(readerPane->toolbar().button(GRReaderToolbar::Unread)->isEnabled());
    const int editsBefore = int(reader->edits().size());

    tapButton(GRReaderToolbar::Unread);
    ui::AlertView *alert = alerts.top();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Keep unread information");
    EXPECT_EQ(alert->buttonTitles(), QStringList({"OK", "Don't show"}));
    // Button 1 is "Don't show": it turns the setting off, disables the button and leaves the item
    // as it was, and the 200 ms pump gives a stray edit time to reach the fake service before the
    // count is compared.
    alerts.clickButton(1);
    EXPECT_FALSE(GRConfiguration::sharedInstance()->showKeepUnreadAlert());
    EXPECT_FALSE(readerPane->toolbar().button(GRReaderToolbar::Unread)->isEnabled());
    EXPECT_FALSE(item->keptUnread());
    pump(200);
    EXPECT_EQ(reader->edits().size(), editsBefore);

    // A fresh item is kept unread on the service.
    item->setFresh(true);
    // updateUnreadButton must run again after the flag changes, since the button was disabled by
    // the previous step.
    readerPane->itemStates().updateUnreadButton();
    tapButton(GRReaderToolbar::Unread);
    EXPECT_TRUE(item->keptUnread());
    EXPECT_TRUE(waitForEdit("a", "kept-unread"));
}

TEST_P(ReaderToolbarTest, TheButtonsFollowTheKindOfItem)
{
    GRItem *item = openAndPick(feed(7), 0);
    ASSERT_NE(item, nullptr);
    // For an ordinary item Subscribe is the one button hidden. The Unread and Action frames are
    // measured from the right edge, so they must stay put whatever the pane's width.
    EXPECT_EQ(shownButtons(), QStringList({"font", "unread", "like", "star", "share", "action"}));
    const qreal width = readerPane->view()->bounds().width();
    EXPECT_EQ(readerPane->toolbar().button(GRReaderToolbar::Action)->frame(), QRectF(width - 60, 0, 50, 41));
    EXPECT_EQ(readerPane->toolbar().button(GRReaderToolbar::Unread)->frame(), QRectF(width - 300, 0, 50, 41));

    GRTag *recommended = account->stateRecommendedItems();
    ASSERT_NE(recommended, nullptr);
    GRItem *next = itemList()->itemAtIndex(1);
    // Putting the next item in the recommended state makes it a recommended item, for which only
    // the font and subscribe buttons show.
    recommended->addItemsObject(next);
    readerPane->setItem(next, true);
    EXPECT_EQ(shownButtons(), QStringList({"font", "subscribe"}));
    EXPECT_EQ(readerPane->toolbar().button(GRReaderToolbar::Subscribe)->frame(), QRectF(106, 7, 85, 28));
    EXPECT_EQ(readerPane->toolbar().button(GRReaderToolbar::Subscribe)->currentTitle(), "Subscribe");

    // A subscription started here outlives turns and resizes of the window; another item stops it.
    reader->setFault("/reader/api/0/subscription/edit", testsupport::FakeReply::text("OK").delayedBy(2s));
    // The subscription edit is answered only after two seconds, so the request is still pending
    // through the turns, resize and viewWillAppear below; two rotations bring the window back to
    // its first orientation.
    tapButton(GRReaderToolbar::Subscribe);
    ASSERT_NE(readerPane->feedInfoViewController(), nullptr);
    EXPECT_TRUE(readerPane->feedInfoViewController()->isSubscribing());
    window.rotate();
    window.rotate();
    window.resize(window.width() + 40, window.height());
    readerPane->viewWillAppear(false);
    EXPECT_TRUE(readerPane->feedInfoViewController()->isSubscribing());

    // Choosing the ordinary item again ends the pending subscription and brings back its six
    // buttons, and a null item hides every button.
    readerPane->setItem(item, true);
    EXPECT_FALSE(readerPane->feedInfoViewController()->isSubscribing());
    EXPECT_EQ(shownButtons(), QStringList({"font", "unread", "like", "star", "share", "action"}));
    readerPane->setItem(nullptr, true);
    EXPECT_TRUE(shownButtons().isEmpty());
}

TEST_P(ReaderToolbarTest, TextSizeStepsResizeThePageOnShowAndTheFamilyStaysAString)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // The size is fixed at 17 first so the step below is known: 17 becomes 18, giving a body
    // factor of 18/17 × 0.99481 ≈ 1.0533.
    configuration->setFontSize(17);
    GRItem *item = openAndPick(feed(7), 3);
    ASSERT_NE(item, nullptr);
    const double body = fontSizeOf(".details");
    const double title = fontSizeOf("#titleIdQuillfeed");
    readerPane->fontSizeAdded(true);
    EXPECT_EQ(configuration->fontSize(), 18);
    EXPECT_NEAR(readerPane->textSize().body(), 18.0 / 17 * 0.99481, 1e-4);
    // The page is restyled after the step, so the test polls up to five seconds until the body
    // text is about 1.0533 times its first size; the title must grow by 25/24 × 0.99481 ≈ 1.036.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(fontSizeOf(".details") / body - 1.0533) < 0.002; }, 5000));
    EXPECT_NEAR(fontSizeOf("#titleIdQuillfeed") / title, 25.0 / 24 * 0.99481, 0.002);

    // The font chooser from the toolbar, in a popover; its larger button steps again.
    tapButton(GRReaderToolbar::Font);
    // The popover controller has to exist and be visible after the tap; the next step then comes
    // down by one, from 18 back to 17.
    ASSERT_NE(readerPane->fontSizePopoverController(), nullptr);
    EXPECT_TRUE(readerPane->fontSizePopoverController()->isPopoverVisible());
    readerPane->fontSizeAdded(false);
    EXPECT_EQ(configuration->fontSize(), 17);

    const QString hostile = "Georgia', serif\"; document.title='owned'; //\n</style>";
    // The family with quotes, a line break and a closing style tag must be stored exactly as
    // given, and the page must not run the assignment inside it, so the title stays unchanged.
    readerPane->fontFamilyChange(hostile);
    EXPECT_EQ(configuration->fontFamily(), hostile);
    EXPECT_NE(evaluate(readerPane->currentWebView(), "document.title").toString(), "owned");
    readerPane->fontFamilyChange("Palatino");
    EXPECT_EQ(evaluate(readerPane->currentWebView(), "document.body.style.fontFamily").toString(), "Palatino");

    // Another item is composed at the new size, with the factors back at one.
    readerPane->fontSizeAdded(true);
    // The size step is followed by a new item, whose page is built at the stored size, so its body
    // factor reads exactly 1.
    readerPane->setItem(itemList()->itemAtIndex(4), true);
    EXPECT_EQ(readerPane->textSize().body(), 1.0f);
}

TEST_P(ReaderToolbarTest, TheShareButtonOpensTheInstalledListWhoseRowsComeBackToTheReader)
{
    // The converted URL below must start with this base, which is how the test sees that the
    // converter row built it from the Google endpoint.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Google, "http://127.0.0.1:9");
    GRItem *item = openAndPick(feed(7), 1);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->link().isEmpty());

    tapButton(GRReaderToolbar::Action);
    // With no list factory set, the share menu has nothing to show, so no popover controller is
    // made.
    EXPECT_EQ(readerPane->servicePopoverController(), nullptr) << "nothing installed, nothing to open";

    // Records what the share menu asked for. noted is set by the composer factory and kept when
    // the list factory fills in the other fields.
    struct Asked {
        bool hiddenNote = true;
        GRShareContent content;
        GRiPadDismissPopOverDelegate *presenter = nullptr;
        GRItem *noted = nullptr;
    } asked;
    // Declared after asked so it is destroyed first: the factories, which capture asked by
    // reference, are cleared before asked goes away and also when an ASSERT ends the test early.
    struct Uninstall {
        ~Uninstall()
        {
            GRShareMenu::setListFactory({});
            GRShareMenu::setNoteComposerFactory({});
        }
    } uninstall;
    GRShareMenu::setListFactory([&asked](bool hiddenNote, const GRShareContent &content, GRiPadDismissPopOverDelegate *presenter) {
        asked = {hiddenNote, content, presenter, asked.noted};
        return new ui::ViewController;
    });
    GRShareMenu::setNoteComposerFactory([&asked](GRItem *noted) {
        asked.noted = noted;
        return new ui::ViewController;
    });

    tapButton(GRReaderToolbar::Action);
    // A QPointer lets the test see whether the popover is deleted by the second press rather than
    // just hidden.
    const QPointer<GRiPadPopoverController> popover = readerPane->servicePopoverController();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_FALSE(asked.hiddenNote) << "an item without a note offers the note";
    EXPECT_EQ(asked.content.title, item->title());
    EXPECT_EQ(asked.content.link, item->link());
    ASSERT_EQ(asked.presenter, static_cast<GRiPadDismissPopOverDelegate *>(readerPane));
    // A second press closes it, however long the finger stays down, and opens no other.
    ui::Button *action = readerPane->toolbar().button(GRReaderToolbar::Action);
    // The press is held for 400 ms before the release, so a long press must still close the
    // popover and must not make a new controller.
    SimulatedMouse mouse(&window);
    mouse.press(action->mapTo(&window, action->rect().center()));
    pump(400);
    mouse.release(400);
    pump(400);
    ASSERT_TRUE(popover);
    EXPECT_EQ(readerPane->servicePopoverController(), popover.data());
    EXPECT_FALSE(popover->isPopoverVisible());

    // The list's converter rows come back to the reader, which opens the converted page.
    asked.presenter->openURLRequestByService(9);
    // The presenter is the reader pane, so the converter row reaches the split view's web
    // controller. The URL is checked fully encoded: the item link travels in u with its "://"
    // percent-encoded as %3A%2F%2F.
    auto *browser = qobject_cast<GRiPadItemWebViewController *>(split->webVC());
    ASSERT_NE(browser, nullptr);
    const QString converted = browser->urlRequest().toString(QUrl::FullyEncoded);
    EXPECT_TRUE(converted.startsWith("http://127.0.0.1:9/gwt/n?&u=")) << qPrintable(converted);
    EXPECT_TRUE(converted.contains("%3A%2F%2F")) << qPrintable(converted);
    // The browser is closed and events pumped so the note sheet below opens over the reader rather
    // than over the web page.
    browser->quitWeb(false);
    pump();

    // Its note row opens the installed composer for the item in a sheet.
    asked.presenter->sendNote();
    // The composer factory must get the reader's own item, and the composer must come up as a
    // modal sheet on the split view, which is dismissed so the next test starts clean.
    EXPECT_EQ(asked.noted, item);
    ASSERT_NE(split->modalViewController(), nullptr);
    split->dismissModalViewControllerAnimated(false);
    pump();
}

// A single parameter value, named SingleWebView, runs every test in this suite.
INSTANTIATE_TEST_SUITE_P(Reader, ReaderToolbarTest, ::testing::Values(1),
                         [](const ::testing::TestParamInfo<int> &) { return std::string("SingleWebView"); });

} // namespace
