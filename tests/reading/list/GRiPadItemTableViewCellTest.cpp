// The item row, drawn in the test theme (every colour and picture paints a colour of its own) and
// probed at a few pixels in both themes; where its parts go; and its reactions to its item.
#include "reading/list/ItemListFixture.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemRowDelegate.h"
#include "reading/list/GRItemRowLayout.h"
#include "reading/list/GRThumbnailCache.h"
#include "reading/list/GRiPadItemTableViewCell.h"
#include "support/QtPrinters.h"
#include "support/SimulatedMouse.h"
#include "support/TestTheme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <memory>

namespace {

// The row is this size in every test, and the expected rects are derived from it.
constexpr int kWidth = 404;
constexpr int kHeight = 132;

// Records each item passed to touchesUnreadIcon, so a test can check which taps reached the list.
struct RecordingList : GRItemRowDelegate {
    void touchesUnreadIcon(GRItem *item) override { touched << item; }
    QList<GRItem *> touched;
};

class GRiPadItemTableViewCellTest : public ItemListFixture {
protected:
    // The fixture's SetUp runs first so that the account exists before the feed tag is made. The
    // cell is parented to the window and sized to the full row, with the recorder as its list.
    void SetUp() override
    {
        ItemListFixture::SetUp();
        feed = makeTag(GRTag::SubscriptionType, "feed/http://rows.example/rss", "Rows");
        window.resize(kWidth, kHeight);
        cell = new GRiPadItemTableViewCell;
        cell->setParent(&window);
        cell->setFrame(QRectF(0, 0, kWidth, kHeight));
        cell->setItemListVC(&list);
        window.show();
    }
    // The cell is deleted here, before the window. The theme is reset so that it puts back the
    // theme it found before the fixture's own teardown.
    void TearDown() override
    {
        delete cell;
        theme.reset();
        ItemListFixture::TearDown();
    }

    // Every item has the same crawl stamp, a link and a title built from the id. A summary and a
    // source title are set, so the row has text for each line.
    GRItem *item(const QString &id, const QString &summary = "A summary.")
    {
        GRItem *made = makeStampedItem(feed, {id, "1714550400000", 0, "http://rows.example/" + id, "Title of " + id});
        made->setValue("pureSummary", summary);
        made->setValue("source_title", "Rows");
        return made;
    }
    // Unlike the views test, this grabs without running a pending layout first.
    QString painterAt(QPointF point)
    {
        const QImage image = window.grab().toImage();
        return theme->keyPainting(image.pixelColor(point.toPoint()));
    }
    // A picture file in the account's thumbnail folder, loaded by the rows' cache.
    void giveThumbnail(GRItem *target, const QString &name, const QColor &colour)
    {
        QImage picture(144, 144, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(account->pathForDownloadedThumbImage(name), "PNG"));
        target->setThumbPictureName(name);
        const QString path = account->pathForDownloadedThumbImage(name);
        GRThumbnailCache &cache = GRThumbnailCache::sharedInstance();
        cache.stateForPath(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cache.stateForPath(path) != GRThumbnailCache::State::Loading; }));
    }

    std::unique_ptr<testsupport::TestTheme> theme = std::make_unique<testsupport::TestTheme>();
    QWidget window;
    GRiPadItemTableViewCell *cell = nullptr;
    RecordingList list;
    GRTag *feed = nullptr;
};

} // namespace

TEST_F(GRiPadItemTableViewCellTest, DrawsTheBackgroundSeparatorsDotStateIconAndThumbnailInBothThemes)
{
    // The three items cover the cases: unread with star, like and thumbnail; read with like and
    // share; and read but kept unread.
    GRItem *unread = item("unread");
    unread->setStarred(true);
    unread->setLiked(true);
    giveThumbnail(unread, "unread-thumb.png", QColor(250, 0, 250));
    GRItem *read = item("read");
    read->setRead(true);
    read->setLiked(true);
    read->setShared(true);
    GRItem *kept = item("kept");
    kept->setRead(true);
    kept->setKeptUnread(true);

    for (int style : {GRThemeManager::DefaultStyle, GRThemeManager::BlackStyle}) {
        SCOPED_TRACE(style);
        theme.reset(); // it puts back the theme it found
        theme = std::make_unique<testsupport::TestTheme>(style);

        cell->setItem(unread);
        // The layout's rects are reused for probing in both the normal and the selected state.
        const GRItemRowLayout parts = cell->layout();
        EXPECT_EQ(painterAt({380, 100}), "itemlist_table_bg_color");
        EXPECT_EQ(painterAt({200, 0}), "itemlist_cell_separoter_top_color");
        EXPECT_EQ(painterAt({200, kHeight - 1}), "itemlist_cell_separoter_bottom_color");
        // (52, 21) lies on the unread dot.
        EXPECT_EQ(painterAt({52, 21}), "itemlist_cell_unread_normal_image");
        EXPECT_EQ(painterAt(parts.serviceIcon.center()), "itemlist_cell_star_normal_image") << "starred beats liked";
        EXPECT_EQ(window.grab().toImage().pixelColor(parts.thumbnail.center().toPoint()), QColor(250, 0, 250));
        // The thumbnail rect works out to x 404 - 45 - 72 - 1 = 286, y 132 - 5 - 72 = 55, size
        // 72×72.
        EXPECT_EQ(parts.thumbnail, QRectF(kWidth - 45 - 72 - 1, kHeight - 5 - 72, 72, 72));

        // Selection swaps the background, the dot and the service icon to their select variants.
        cell->setSelected(true);
        EXPECT_EQ(painterAt({380, 100}), "itemlist_cell_select_bg_image");
        EXPECT_EQ(painterAt({52, 21}), "itemlist_cell_unread_select_image");
        EXPECT_EQ(painterAt(parts.serviceIcon.center()), "itemlist_cell_star_select_image");
        cell->setSelected(false);

        cell->setItem(read);
        EXPECT_EQ(painterAt({52, 21}), "itemlist_table_bg_color") << "a read item has no dot";
        // Liked and shared both apply here, and the like icon is the one expected.
        EXPECT_EQ(painterAt(cell->layout().serviceIcon.center()), "itemlist_cell_like_normal_image");

        cell->setItem(kept);
        EXPECT_EQ(painterAt({52, 21}), "itemlist_cell_unread_normal_image") << "kept unread shows the dot";
        // With no star, like or share, the service icon rect is empty.
        EXPECT_TRUE(cell->layout().serviceIcon.isEmpty());
    }
}

TEST_F(GRiPadItemTableViewCellTest, AThumbnailNarrowsSummaryAndSourceUnlessItIsNoneOrMissing)
{
    GRItem *shown = item("thumb");
    cell->setItem(shown);
    const qreal fullWidth = cell->layout().summary.width();
    // The text column is 404 - 63 - 45 = 296 wide.
    EXPECT_EQ(fullWidth, kWidth - 63 - 45);

    giveThumbnail(shown, "thumb.png", Qt::green);
    // A loaded thumbnail takes 88 points from both the summary and the source line, leaving 208.
    EXPECT_EQ(cell->layout().summary.width(), fullWidth - 88);
    EXPECT_EQ(cell->layout().source.width(), fullWidth - 88);

    shown->setThumbPictureName(GRItem::NoThumbPicture);
    EXPECT_EQ(cell->layout().summary.width(), fullWidth);
    // The layout call makes the cache query the missing file, and the wait lasts until the cache
    // reports it Missing. After that the width is full again.
    shown->setThumbPictureName("never-written.png");
    const QString missing = account->pathForDownloadedThumbImage("never-written.png");
    cell->layout();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return GRThumbnailCache::sharedInstance().stateForPath(missing) == GRThumbnailCache::State::Missing; }));
    EXPECT_EQ(cell->layout().summary.width(), fullWidth);
}

TEST_F(GRiPadItemTableViewCellTest, TitleAndSummaryTakeTheLinesTheirWidthsNeed)
{
    const QFont font("Helvetica", 14);
    const QFontMetricsF metrics(font);
    // A summary whose one-line width (cut to whole points) is a multiple of three.
    QString three = "word";
    // Each added 'i' changes the advance until its whole-point part divides by three. For example,
    // an advance of 120.6 gives a column width of 40, so the summary fills exactly three lines.
    while (int(metrics.horizontalAdvance(three)) % 3 != 0)
        three += 'i';
    const qreal width = int(metrics.horizontalAdvance(three)) / 3;
    // Adding back the 63 and 45 insets makes the text column exactly that width.
    const qreal rowWidth = width + 63 + 45;
    const auto make = [&](const QString &title, const QString &summary) {
        GRItemRowLayout::Input input;
        input.size = QSizeF(rowWidth, kHeight);
        input.title = title;
        input.titleFont = input.summaryFont = input.sourceFont = font;
        input.summary = summary;
        return GRItemRowLayout::make(input);
    };
    const qreal line = metrics.height();
    const QString shortTitle = "T";
    const QString longTitle = QString(200, 'W');

    const GRItemRowLayout exact = make(shortTitle, three);
    EXPECT_EQ(exact.titleLines, 1);
    EXPECT_EQ(exact.summaryLines, 3);
    // The summary starts 11 points from the top, plus one title line, plus a 7-point gap. The
    // source follows 5 points below the summary.
    EXPECT_EQ(exact.summary.top(), 11 + line + 7);
    EXPECT_EQ(exact.source.top(), exact.summary.bottom() + 5);

    // Two more characters spill onto a fourth summary line.
    EXPECT_EQ(make(shortTitle, three + "xx").summaryLines, 4);
    const GRItemRowLayout twoLines = make(longTitle, three + "xx");
    EXPECT_EQ(twoLines.titleLines, 2);
    EXPECT_EQ(twoLines.summaryLines, 3);
    // A two-line title leaves room for three summary lines and moves the summary up by 2 points.
    EXPECT_EQ(twoLines.summary.top(), 11 + 2 * line + 7 - 2);

    const GRItemRowLayout empty = make(shortTitle, QString());
    EXPECT_EQ(empty.summaryLines, 0);
    // With no summary text, the source sits 5 points below where the summary would start.
    EXPECT_EQ(empty.source.top(), empty.summary.top() + 5);

    GRItemRowLayout::Input withIcon;
    withIcon.size = QSizeF(rowWidth, kHeight);
    withIcon.serviceIconSize = QSizeF(12, 10);
    // Everything but the icon size is left at its default. The icon sits at x 63, 2 points above
    // the source line, and the source starts after it at 63 + 12 + 5 = 80.
    const GRItemRowLayout icon = GRItemRowLayout::make(withIcon);
    EXPECT_EQ(icon.serviceIcon, QRectF(63, icon.source.top() - 2, 12, 10));
    EXPECT_EQ(icon.source.left(), 63 + 12 + 5);
}

TEST_F(GRiPadItemTableViewCellTest, FollowsItsItemAndHandsTouchesOnTheStripToTheList)
{
    GRItem *shown = item("followed");
    cell->setItem(shown);

    // Pictures stored: the list is asked for a thumbnail, once per change to 3.
    int asked = 0;
    // Each notification must come from this cell and carry the item. The observer is removed once
    // the count has been checked.
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        GRiPadItemTableViewCell::FetchThumbImageNotification, nullptr, [&](const foundation::Notification &note) {
            EXPECT_EQ(note.object, cell);
            EXPECT_EQ(note.userInfo.value("item").value<GRItem *>(), shown);
            ++asked;
        });
    // Going to PicturesSaved and then back to NoPictureSaved must produce exactly one request.
    shown->setPictureStatus(GRItem::PicturesSaved);
    shown->setPictureStatus(GRItem::NoPictureSaved);
    EXPECT_EQ(asked, 1);
    foundation::NotificationCenter::defaultCenter().removeObserver(token);

    // The strip: x 62 is the list's, x 63 the row's.
    SimulatedMouse mouse(&window);
    // Only the tap at x 62 should reach the recorder.
    mouse.tap(QPoint(62, 60));
    mouse.tap(QPoint(63, 60));
    EXPECT_EQ(list.touched, QList<GRItem *>{shown});

    // An item going away lets the row go.
    shown->setHasDeleted(true);
    // Marking the item deleted clears the row's item.
    EXPECT_EQ(cell->item(), nullptr);
}
