/*
 * Paints a subscription-list row from its tag and the theme, and keeps the row in step with that
 * tag through key-value observations. setATag is the single way in: it ends the six old
 * observations, registers new ones, and places or removes the triangle view; the destructor calls
 * it with null so no observation outlives the row. Observation callbacks only ask for a redraw,
 * turn the triangle, or let go of a deleted tag. drawRect then lays out from left to right:
 * drawIcons and drawBubble each report the width they used, so displayContent can fit the title
 * into what is left. Selection or highlight picks the selected variant of colours and images.
 */
#include "mainscreen/taglist/GRiPadTableViewCellContent.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/system/Application.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"
#include "reader/model/GRTag.h"

#include <QPainter>
#include <cmath>

namespace {

const QString TitleKey = QStringLiteral("title");
const QString UnreadCountKey = QStringLiteral("unreadCount");
const QString IconKey = QStringLiteral("icon");
const QString ChildrenKey = QStringLiteral("children");
const QString HasDeletedKey = QStringLiteral("hasDeleted");
const QString IsExpandKey = QStringLiteral("isExpand");

// Passed to fittingFont as the smallest size the title may be shrunk to.
constexpr qreal kMinimumTitleSize = 16;
// drawBubble reserves 49 at the right for this 46-wide box plus a 3 gap.
constexpr qreal kBubbleWidth = 46;
constexpr qreal kBubbleHeight = 23;
// Length of the animated turn that follows an isExpand change.
constexpr double kTriangleTurnDuration = 0.2;

bool statusBarIsPortrait()
{
    // The selected background has a portrait and a landscape image, chosen by the status bar's
    // orientation.
    return sys::isPortrait(sys::Application::sharedApplication().statusBarOrientation());
}

ui::Image imageOf(const QImage &picture)
{
    // A null picture gives a null image, so callers can fall back to a theme default.
    return picture.isNull() ? ui::Image() : ui::Image::fromPixmap(QPixmap::fromImage(picture));
}

// Drawn at its own size when it fits the box, else scaled into it.
void drawIcon(QPainter &painter, const ui::Image &image, qreal x, qreal middle, qreal box)
{
    const QSizeF size = image.size();
    // A 30×30 image in a 22 box is scaled into a 22×22 square centred on middle; a 16×16 one is
    // drawn at its own size, vertically centred, with its left edge at x.
    if (size.width() > box || size.height() > box)
        image.drawInRect(painter, QRectF(x, std::floor(middle - box / 2), box, box));
    else
        image.drawAtPoint(painter, QPointF(x, std::floor(middle - size.height() / 2)));
}

} // namespace

GRiPadTableViewCellContent::GRiPadTableViewCellContent(const QRectF &frame) : ui::View(frame)
{
    auto *tap = new ui::TapGestureRecognizer;
    // Because the delegate is set below, only the touches that gestureRecognizerShouldReceiveTouch
    // accepts ever reach tapInCell.
    tap->addTarget(this, [this](ui::GestureRecognizer *) { tapInCell(); });
    tap->setDelegate(this);
    addGestureRecognizer(tap);
}

QString GRiPadTableViewCellContent::bubbleText(qint64 unreadCount)
{
    // 0 and negative counts give empty text, and so no bubble; 57 gives "57"; any count at or
    // above the cap gives "1000+".
    if (unreadCount < 1)
        return {};
    return unreadCount >= GRTag::UnreadCountCap ? QStringLiteral("1000+") : QString::number(unreadCount);
}

GRiPadTableViewCellContent::~GRiPadTableViewCellContent()
{
    setATag(nullptr);
}

void GRiPadTableViewCellContent::setATag(GRTag *tag)
{
    // The old observations end before the new tag is stored, so a reused row never hears from its
    // previous tag.
    for (foundation::KeyValueObservation &observation : m_observations)
        observation.reset();
    m_tag = tag;
    if (tag) {
        using Option = foundation::KeyValueObservingOption;
        const auto newAndOld = Option::New | Option::Old;
        // hasDeleted and isExpand ask only for the new value; the other four also ask for the old
        // one.
        m_observations = {foundation::KeyValueObservation(tag, this, TitleKey, newAndOld),
                          foundation::KeyValueObservation(tag, this, UnreadCountKey, newAndOld),
                          foundation::KeyValueObservation(tag, this, ChildrenKey, newAndOld),
                          foundation::KeyValueObservation(tag, this, IconKey, newAndOld),
                          foundation::KeyValueObservation(tag, this, HasDeletedKey, Option::New),
                          foundation::KeyValueObservation(tag, this, IsExpandKey, Option::New)};
        setNeedsDisplay();
    }
    // Runs with or without a tag, so a null or non-folder row loses its triangle.
    placeTriangle();
}

void GRiPadTableViewCellContent::observeValueForKeyPath(const QString &keyPath, foundation::Observable *,
                                                        const foundation::KeyValueChange &change, void *)
{
    // A new value that is present but null makes no redraw in the last branch.
    const bool nullValue = change.newValue.isValid() && change.newValue.isNull();
    if (keyPath == HasDeletedKey) {
        // The row keeps its last picture until the table gives it another tag.
        if (change.newValue.toBool())
            setATag(nullptr);
    } else if (keyPath == IsExpandKey) {
        // Animated here; placeTriangle sets the same angle without animation.
        ui::ViewAnimation::animate({kTriangleTurnDuration}, [this] { turnTriangle(); });
    } else if (keyPath == ChildrenKey) {
        // Only insertions into or removals from the children redraw; a setting or replacement of
        // the whole list is ignored.
        if (change.kind == foundation::KeyValueChange::Insertion || change.kind == foundation::KeyValueChange::Removal)
            setNeedsDisplay();
    } else if (!nullValue) {
        setNeedsDisplay();
    }
}

bool GRiPadTableViewCellContent::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer *, const ui::Touch &touch)
{
    // Empty folders have nothing to show, so their rows never take the expand tap.
    return isFolder() && !m_tag->children().isEmpty() && touch.locationInView(this).x() < kExpandTapWidth;
}

bool GRiPadTableViewCellContent::isFolder() const
{
    return m_tag && m_tag->type() == GRTag::LabelType;
}

void GRiPadTableViewCellContent::tapInCell()
{
    // Only the model is toggled; the triangle and the rows follow through the isExpand
    // observations.
    if (m_tag)
        m_tag->setIsExpand(!m_tag->isExpand());
}

void GRiPadTableViewCellContent::placeTriangle()
{
    if (!isFolder()) {
        if (m_headView)
            m_headView->deleteLater();
        m_headView = nullptr;
        return;
    }
    const ui::Image image = tangleImage();
    // At x 15, vertically centred with floored coordinates, and 1 point lower.
    const QRectF frame(15, std::floor((bounds().height() - image.size().height()) / 2) + 1, image.size().width(),
                       image.size().height());
    // Created once and then reused for every folder tag the row shows.
    if (!m_headView) {
        m_headView = new ui::ImageView(frame);
        addSubview(m_headView);
    }
    // The rotation is cleared before the frame is set, so the frame applies to the upright image;
    // turnTriangle then sets the new folder's angle at once, and a reused row does not swing from
    // its previous folder's angle.
    ui::ViewAnimation::withoutAnimation([&] {
        m_headView->setTransformRotation(0);
        m_headView->setFrame(frame);
        turnTriangle();
    });
    // Set after turning because the image depends on whether the row is active.
    m_headView->setImage(image);
}

// The triangle points down while the folder is open, whoever opened it; a reused row takes the
// turn of its new folder.
void GRiPadTableViewCellContent::turnTriangle()
{
    if (m_headView && m_tag)
        m_headView->setTransformRotation(m_tag->isExpand() ? M_PI / 2 : 0);
}

ui::Image GRiPadTableViewCellContent::tagIcon() const
{
    // State tags are told apart by identity against the current account's state tags; no account,
    // or a state tag not listed, gives no icon.
    if (!m_tag)
        return {};
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const bool active = isActive();
    switch (m_tag->type()) {
    case GRTag::SubscriptionType:
    case GRTag::RecommendedSourceType: {
        const ui::Image own = imageOf(m_tag->icon());
        // Feeds and recommended sources without their own icon use the theme's feed default.
        return own.isNull() ? theme.ipadFeedDefaultIcon() : own;
    }
    case GRTag::FriendType: {
        const ui::Image own = imageOf(m_tag->icon());
        return own.isNull() ? theme.ipadFriendDefaultIcon() : own;
    }
    case GRTag::RecommendedItemsType:
        return active ? theme.ipadStateRecommendedItemsIconSelected() : theme.ipadStateRecommendedItemsIcon();
    case GRTag::StateType:
        break;
    default:
        return {};
    }
    GRAccount *account = GRAccount::currentAccount();
    if (!account)
        return {};
    if (m_tag == account->stateAllItems())
        return active ? theme.ipadStateAllItemsIconSelected() : theme.ipadStateAllItemsIcon();
    if (m_tag == account->stateKeptUnread())
        return active ? theme.ipadStateKeptunreadIconSelected() : theme.ipadStateKeptunreadIcon();
    if (m_tag == account->stateStarred())
        return active ? theme.ipadStateStarredIconSelected() : theme.ipadStateStarredIcon();
    if (m_tag == account->stateShared())
        return active ? theme.ipadStateSharedIconSelected() : theme.ipadStateSharedIcon();
    if (m_tag == account->stateNotes())
        return active ? theme.ipadStateNotesIconSelected() : theme.ipadStateNotesIcon();
    if (m_tag == account->stateComments())
        return active ? theme.ipadStateCommentIconSelected() : theme.ipadStateCommentIcon();
    return {};
}

ui::Image GRiPadTableViewCellContent::tagOutlineIcon() const
{
    // The outline frames a friend's own photo only; a friend with the default icon gets none.
    const bool withPhoto = m_tag && m_tag->type() == GRTag::FriendType && !m_tag->icon().isNull();
    return withPhoto ? GRThemeManager::sharedInstance().ipadFriendOutlineIcon() : ui::Image();
}

ui::Image GRiPadTableViewCellContent::tangleImage() const
{
    if (!isFolder())
        return {};
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    return isActive() ? theme.ipadTaglistTangleImageNormalSelected() : theme.ipadTaglistTangleImageNormal();
}

QColor GRiPadTableViewCellContent::titleColor() const
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    if (isActive())
        return theme.taglistCellTitleSelectedColor();
    // The selected colours take precedence over the folder colours.
    return isFolder() ? theme.taglistCellFolderTextColor() : theme.taglistCellTitleColor();
}

QColor GRiPadTableViewCellContent::titleShadowColor() const
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    if (isActive())
        return theme.taglistCellTitleSelectedShadowColor();
    return isFolder() ? theme.taglistCellFolderTextShadowColor() : theme.taglistCellTitleShadowColor();
}

QSizeF GRiPadTableViewCellContent::titleShadowSize() const
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    if (isActive())
        return theme.taglistCellTitleSelectShadowSize();
    return isFolder() ? theme.taglistCellFolderTextShadowSize() : theme.taglistCellTitleShadowSize();
}

QColor GRiPadTableViewCellContent::bubbleColor() const
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    return isActive() ? theme.taglistCellBubbleTextColorH() : theme.taglistCellBubbleTextColor();
}

QColor GRiPadTableViewCellContent::bubbleShadowColor() const
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    return isActive() ? theme.taglistCellBubbleTextSelectShadowColor() : theme.taglistCellBubbleTextShadowColor();
}

QSizeF GRiPadTableViewCellContent::bubbleShadowSize() const
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    return isActive() ? theme.taglistCellBubbleTextSelectShadowSize() : theme.taglistCellBubbleTextShadowSize();
}

QFont GRiPadTableViewCellContent::titleFont() const
{
    // Feeds use the theme's title font; every other type, folders included, uses bold 17.
    if (m_tag && m_tag->type() == GRTag::SubscriptionType)
        return GRThemeManager::sharedInstance().taglistCellTitleFont();
    return ui::Font::boldSystemFont(17);
}

void GRiPadTableViewCellContent::drawRect(QPainter &painter, const QRectF &)
{
    // Without a current account nothing is drawn, not even the background or separator.
    if (!GRAccount::currentAccount())
        return;
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const QRectF area = bounds();
    if (isActive()) {
        const ui::Image background = statusBarIsPortrait() ? theme.taglistCellBGSelectedPortrait()
                                                           : theme.taglistCellBGSelectedLandscape();
        background.drawInRect(painter, area);
    } else if (m_needShowSeparate) {
        const qreal right = area.width() - 3;
        ui::TextDrawing::drawAliasedLine(painter, {3, 1}, {right, 1}, theme.taglistCellSeparoterTopColor());
        ui::TextDrawing::drawAliasedLine(painter, {3, 2}, {right, 2}, theme.taglistCellSeparoterBottomColor());
    }
    // A row without a tag still shows its background or separator.
    if (!m_tag)
        return;
    const qint64 type = m_tag->type();
    const bool indented = type == GRTag::LabelType
                          || ((type == GRTag::SubscriptionType || type == GRTag::RecommendedSourceType)
                              && m_tag->hasParents());
    // A 320-wide feed row inside a folder, while editing, gets content from x 35 that is 320 − 35
    // − 35 = 250 wide.
    const qreal x = indented ? 35 : 15;
    const qreal editingMargin = m_editing ? 35 : 0;
    displayContent(painter, QRectF(x, 0, area.width() - x - editingMargin, area.height()));
}

void GRiPadTableViewCellContent::displayContent(QPainter &painter, const QRectF &content)
{
    // Both helpers return the width they used, which the title's width calculation subtracts.
    const qreal titleOffset = drawIcons(painter, content);
    const qreal rightMargin = drawBubble(painter, content);

    const qint64 type = m_tag->type();
    const bool largeTitle = type == GRTag::LabelType || type == GRTag::StateType || type == GRTag::RecommendedItemsType;
    const qreal lineHeight = largeTitle ? 18 : 16;
    const qreal x = content.x();
    // As the row has always measured it: the available width also loses the content's x.
    const qreal width = content.width() - rightMargin - (x + titleOffset);
    // With x 15, width 290, titleOffset 26 and rightMargin 49, the width is 290 − 49 − 41 = 200;
    // if the width is not positive, no title is drawn.
    if (width <= 0)
        return;
    const QString title = m_tag->title();
    ui::TextStyle style;
    // The font is shrunk until the title fits the width, down to 16 at the smallest.
    style.font = ui::TextDrawing::fittingFont(title, titleFont(), width, kMinimumTitleSize);
    style.color = titleColor();
    style.shadowColor = titleShadowColor();
    style.shadowOffset = titleShadowSize();
    style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    const qreal top = content.y() + std::floor((content.height() - lineHeight) / 2);
    ui::TextDrawing::drawText(painter, title, QRectF(x + titleOffset, top, width, lineHeight), style);
}

qreal GRiPadTableViewCellContent::drawIcons(QPainter &painter, const QRectF &content)
{
    const qreal middle = content.height() / 2;
    qreal iconOffset = 0;
    const ui::Image outline = tagOutlineIcon();
    if (!outline.isNull()) {
        drawIcon(painter, outline, content.x(), middle, 24);
        // The icon is then drawn 3 further right, inside the 24-wide outline.
        iconOffset = 3;
    }
    const ui::Image icon = tagIcon();
    if (icon.isNull())
        return iconOffset;
    // Feeds use GRFeed::IconSide, and friends use GRFriend::PhotoSide, or 20 inside an outline;
    // every other type uses 22.
    qreal box = 22;
    switch (m_tag->type()) {
    case GRTag::SubscriptionType:
    case GRTag::RecommendedSourceType:
        box = GRFeed::IconSide;
        break;
    case GRTag::FriendType:
        box = outline.isNull() ? GRFriend::PhotoSide : 20;
        break;
    default:
        break;
    }
    drawIcon(painter, icon, content.x() + iconOffset, middle, box);
    // The 10 is the gap before the title; the outline's 3 is not added, so a state icon in a 22
    // box puts the title at 32.
    return box + 10;
}

qreal GRiPadTableViewCellContent::drawBubble(QPainter &painter, const QRectF &content)
{
    const QString text = bubbleText(m_tag->unreadCount());
    // Editing hides the bubble even with unread items; the title then keeps 31 free at the right,
    // and otherwise 3.
    if (text.isEmpty() || m_editing)
        return m_editing ? 31 : 3;
    const QFont font = ui::Font::boldSystemFont(13);
    // The text height is measured at width 320 so the text can be centred in the 23-high box.
    const qreal textHeight = ui::TextDrawing::sizeWithFont(text, font, 320).height();
    const QRectF box(content.x() + content.width() - 49, std::floor(content.height() / 2 - kBubbleHeight / 2),
                     kBubbleWidth, kBubbleHeight);
    // Active rows show the count on the selected background without the bubble image.
    if (!isActive())
        GRThemeManager::sharedInstance().itemsCellCenterBubbleImage().drawInRect(painter, box);
    ui::TextStyle style;
    style.font = font;
    style.color = bubbleColor();
    style.shadowColor = bubbleShadowColor();
    style.shadowOffset = bubbleShadowSize();
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    style.wraps = true;
    const QRectF textRect(box.x(), box.y() + (kBubbleHeight - textHeight) / 2, kBubbleWidth, textHeight);
    ui::TextDrawing::drawText(painter, text, textRect, style);
    // 49 is the 46-wide box plus its 3 gap from the content's right edge.
    return 49;
}
