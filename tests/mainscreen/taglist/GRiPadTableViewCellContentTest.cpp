// The drawn face of a subscription row, probed pixel by pixel in the test theme, where every
// theme colour and picture paints a colour of its own.
#include "mainscreen/taglist/GRiPadTableViewCellContent.h"

#include "appearance/theme/GRThemeManager.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"
#include "support/SimulatedMouse.h"
#include "support/TestTheme.h"
#include "support/reader/ReaderAccountTest.h"
#include "support/TestAccount.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Layer.h"

#include <QImage>
#include <QWidget>

namespace {

// The window and the content share this size, so a pixel of the grabbed window is the same pixel
// of the row. 45 is also the landscape row height that the controller tests expect.
constexpr int kWidth = 320;
constexpr int kHeight = 45;

class GRiPadTableViewCellContentTest : public ReaderAccountTest {
protected:
    // The content is parented to the window and the window is shown, so that window.grab()
    // captures what the content paints.
    void SetUp() override
    {
        ReaderAccountTest::SetUp();
        window.resize(kWidth, kHeight);
        content = new GRiPadTableViewCellContent(QRectF(0, 0, kWidth, kHeight));
        content->setParent(&window);
        window.show();
    }

    // Grabs the whole window on every call, so each probe reflects all painting done before it.
    // keyPainting maps the pixel's colour back to the name of the theme entry that painted it.
    // Where nothing is drawn, the last test expects an empty name.
    QString painterAt(int x, int y)
    {
        const QImage image = window.grab().toImage();
        return theme->keyPainting(image.pixelColor(x, y));
    }

    // Every feed row gets the same id and title; only the unread count varies, and that count
    // decides the bubble.
    GRTag *feed(qint64 unread) { return makeTag(GRTag::SubscriptionType, "feed/a", "A feed", unread); }

    // The middle of an icon drawn at its own size at x 15, centred on the row.
    static QPoint iconMiddle(const ui::Image &icon)
    {
        // For example, an icon 16 wide gives (15 + 8, 45 / 2) = (23, 22).
        return QPoint(15 + int(icon.size().width() / 2), kHeight / 2);
    }
    QString painterAt(QPoint point) { return painterAt(point.x(), point.y()); }

    // Declared before the window, so it is built first and destroyed after the window and its
    // content. It is held by pointer so that a test can swap in another style.
    std::unique_ptr<testsupport::TestTheme> theme = std::make_unique<testsupport::TestTheme>();
    QWidget window;
    GRiPadTableViewCellContent *content = nullptr;
};

TEST_F(GRiPadTableViewCellContentTest, TheBubbleShowsTheCountUpToTheServicesCap)
{
    // Negative counts and zero show no text. 999 is the last exact count, and every count from
    // 1000 up reads "1000+".
    const struct {
        qint64 count;
        const char *text;
    } cases[] = {{-1, ""}, {0, ""}, {1, "1"}, {999, "999"}, {1000, "1000+"}, {5000, "1000+"}};
    for (const auto &c : cases)
        EXPECT_EQ(GRiPadTableViewCellContent::bubbleText(c.count), QString::fromLatin1(c.text)) << c.count;
}

TEST_F(GRiPadTableViewCellContentTest, AFeedRowDrawsItsIconAndBubble)
{
    content->setATag(feed(12));
    // Icon box 16 at x 15, centred; bubble 46 wide ending 3 points from the right.
    EXPECT_EQ(painterAt(iconMiddle(GRThemeManager::sharedInstance().ipadFeedDefaultIcon())), QStringLiteral("kipadFeedDefaultIcon"));
    // The probe is at x 320 − 49 + 4 = 275: the bubble starts at 320 − 3 − 46 = 271, so the probe
    // is 4 points inside its left edge.
    EXPECT_EQ(painterAt(kWidth - 49 + 4, kHeight / 2), QStringLiteral("items_cell_center_bubble_image"));

    content->setSelected(true);
    // Each state change is followed by update() so that the next grab shows the new paint.
    content->update();
    // y 4 lies above the number, where the selected background shows.
    EXPECT_EQ(painterAt(kWidth - 49 + 4, 4), QStringLiteral("taglist_cell_bg_selected_landscape"))
        << "an active row shows the number without the bubble";

    content->setSelected(false);
    content->setEditing(true);
    content->update();
    // The probe is at 320 − 35 − 49 + 4 = 240. The check is EXPECT_NE, so any painter there except
    // the bubble passes.
    EXPECT_NE(painterAt(kWidth - 35 - 49 + 4, kHeight / 2), QStringLiteral("items_cell_center_bubble_image")) << "no bubble while editing";
}

TEST_F(GRiPadTableViewCellContentTest, TheSeparatorShowsOnlyOnInactiveRowsThatAskForIt)
{
    content->setATag(feed(0));
    // The top two pixel rows carry the separator: its up colour at y 1 and its down colour at y 2.
    EXPECT_NE(painterAt(10, 1), QStringLiteral("taglist_cell_separoter_up_color"));
    content->setNeedShowSeparate(true);
    content->update();
    EXPECT_EQ(painterAt(10, 1), QStringLiteral("taglist_cell_separoter_up_color"));
    EXPECT_EQ(painterAt(10, 2), QStringLiteral("taglist_cell_separoter_down_color"));
    content->setHighlighted(true);
    content->update();
    // A highlighted row paints its selected background over the place where the separator was.
    EXPECT_EQ(painterAt(10, 1), QStringLiteral("taglist_cell_bg_selected_landscape"));
}

TEST_F(GRiPadTableViewCellContentTest, StateRowsUseTheirOwnIconsInBothThemes)
{
    GRThemeManager &manager = GRThemeManager::sharedInstance();
    content->setATag(account->stateStarred());
    EXPECT_EQ(painterAt(iconMiddle(manager.ipadStateStarredIcon())), QStringLiteral("kipadStateStarredIcon"));
    content->setSelected(true);
    content->update();
    EXPECT_EQ(painterAt(iconMiddle(manager.ipadStateStarredIconSelected())), QStringLiteral("kipadStateStarredIconSelected"));

    theme.reset(); // one test theme at a time
    // The black style is expected to paint the same entries, so the selected starred icon and
    // background look the same under both styles.
    theme = std::make_unique<testsupport::TestTheme>(GRThemeManager::BlackStyle);
    content->update();
    EXPECT_EQ(painterAt(iconMiddle(manager.ipadStateStarredIconSelected())), QStringLiteral("kipadStateStarredIconSelected"));
    // x 200, y 4 lies between the icon and the bubble, where only the background shows.
    EXPECT_EQ(painterAt(200, 4), QStringLiteral("taglist_cell_bg_selected_landscape"));
}

TEST_F(GRiPadTableViewCellContentTest, AFolderWithChildrenOpensWhenTappedLeftOfItsTitleOnly)
{
    // A label tag with no children yet.
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/Tech", "Tech");
    folder->setIsExpand(false);
    content->setATag(folder);
    ASSERT_NE(content->headView(), nullptr) << "a folder row has its triangle";
    // The triangle takes the place where a feed row draws its icon.
    EXPECT_EQ(content->headView()->frame().x(), 15);

    SimulatedMouse mouse(&window);
    mouse.tap(QPoint(30, kHeight / 2));
    EXPECT_FALSE(folder->isExpand()) << "a folder without children does not open";

    folder->addChildrenObject(makeTag(GRTag::SubscriptionType, "feed/b", "B"));
    // x 63 and x 64 form the boundary pair: 63 still toggles the folder, and 64 is the first point
    // that selects the row.
    mouse.tap(QPoint(63, kHeight / 2));
    EXPECT_TRUE(folder->isExpand());
    mouse.tap(QPoint(64, kHeight / 2));
    EXPECT_TRUE(folder->isExpand()) << "further right the tap selects the row instead";
    // A second tap left of the title closes the folder again.
    mouse.tap(QPoint(20, kHeight / 2));
    EXPECT_FALSE(folder->isExpand());

    content->setATag(feed(1));
    EXPECT_EQ(content->headView(), nullptr) << "other rows have no triangle";
}

TEST_F(GRiPadTableViewCellContentTest, TheTrianglePointsDownWhileTheFolderIsOpenWhoeverOpensIt)
{
    // Animations advance only when the test steps this driver, so the 0.1 s and 0.15 s steps below
    // add up to 0.25 s of time.
    ui::ManualAnimationDriver driver;
    GRTag *open = makeTag(GRTag::LabelType, "user/-/label/Open", "Open");
    open->addChildrenObject(makeTag(GRTag::SubscriptionType, "feed/c", "C"));
    open->setIsExpand(true);
    GRTag *closed = makeTag(GRTag::LabelType, "user/-/label/Closed", "Closed");
    closed->setIsExpand(false);
    // A quarter turn.
    const qreal down = M_PI / 2;

    content->setATag(open);
    EXPECT_EQ(content->headView()->transformRotation(), down) << "at once, without a turn";
    const QRectF placed = content->headView()->frame();
    content->setATag(closed);
    EXPECT_EQ(content->headView()->transformRotation(), 0) << "a reused row takes its new folder's turn";
    // Swapping folders changes only the rotation; the triangle keeps its frame.
    EXPECT_EQ(content->headView()->frame(), placed);

    content->setATag(open);
    SimulatedMouse(&window).tap(QPoint(20, kHeight / 2));
    ASSERT_FALSE(open->isExpand());
    driver.advance(0.1);
    EXPECT_GT(content->headView()->layer().presentationRotation(), 0) << "turning";
    driver.advance(0.15);
    // After 0.25 s in all, the close turn has finished.
    EXPECT_EQ(content->headView()->layer().presentationRotation(), 0);

    // Only the model flag changes, with no tap; settle() runs the resulting turn to its end.
    open->setIsExpand(true); // opened by the list, for the tag on screen
    driver.settle();
    EXPECT_EQ(content->headView()->transformRotation(), down);
}

TEST_F(GRiPadTableViewCellContentTest, ADeletedTagIsLetGo)
{
    GRTag *tag = feed(3);
    content->setATag(tag);
    tag->setHasDeleted(true);
    // Marking the tag deleted is enough for the content to drop it, with no further call.
    EXPECT_EQ(content->aTag(), nullptr);
}

TEST_F(GRiPadTableViewCellContentTest, NothingIsDrawnWithoutAnAccount)
{
    content->setATag(feed(3));
    content->setSelected(true);
    testsupport::removeTestAccount(Email);
    account = nullptr;
    content->update();
    // The same probe showed the selected background while the account existed; now no theme entry
    // matches.
    EXPECT_EQ(painterAt(200, 4), QString());
}

} // namespace
