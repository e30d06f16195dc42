/*
 * Paints one item row: background, separators, thumbnail, unread dot, service icon, source, and
 * truncated title and summary, styled by the row's marked state and its item's flags. While an
 * item is set, the cell observes eight of its keys and redraws or reacts when they change. setItem
 * always drops the previous observations first. Reuse, leaving the table, destruction and the
 * item's hasDeleted turning true each clear the item. A touch-down on the left strip goes to the
 * list controller's touchesUnreadIcon, and the shared thumbnail cache's thumbnailReady signal
 * repaints the cell whose current item has that path.
 */
#include "reading/list/GRiPadItemTableViewCell.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controls/Control.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reading/list/GRItemRowDelegate.h"
#include "reading/list/GRItemRowStyle.h"
#include "reading/list/GRListLines.h"
#include "reading/list/GRThumbnailCache.h"
#include "reading/list/GRTruncatedText.h"

#include <QPainter>

namespace {

const QString ThumbPictureNameKey = QStringLiteral("thumbPictureName");
const QString PictureStatusKey = QStringLiteral("pictureStatus");
const QString HasDeletedKey = QStringLiteral("hasDeleted");
const QString ReadKey = QStringLiteral("read");
// setItem adds one observation per key, eight per item, each asking for both new and old values.
const QStringList ObservedKeys = {ThumbPictureNameKey, PictureStatusKey, HasDeletedKey, QStringLiteral("keptUnread"),
                                  QStringLiteral("shared"), QStringLiteral("starred"), ReadKey, QStringLiteral("liked")};

GRItemRowStyle::Flags flagsOf(const GRItem *item)
{
    // For a null item all flags keep their defaults, so an empty cell is styled like a plain row.
    GRItemRowStyle::Flags flags;
    if (item) {
        flags.read = item->read();
        flags.keptUnread = item->keptUnread();
        flags.starred = item->starred();
        flags.liked = item->liked();
        flags.shared = item->shared();
    }
    return flags;
}

} // namespace

GRiPadItemTableViewCell::GRiPadItemTableViewCell(const QString &reuseIdentifier)
    : GRCustomerTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(Qt::transparent);
    // A control, so that the table does not take a touch on the strip as a pick of the row.
    auto *strip = new ui::Control(QRectF(0, 0, GRItemRowLayout::kTextLeft, bounds().height()));
    strip->addTarget(ui::ControlEvent::TouchDown, this, [this](ui::Control *) { touchedStrip(); });
    addSubview(strip);
    m_strip = strip;
    connect(&GRThumbnailCache::sharedInstance(), &GRThumbnailCache::thumbnailReady, this, [this](const QString &path) {
        // The path is recomputed at signal time, so a reused cell ignores thumbnails of its former
        // item.
        if (path == thumbnailPath())
            redraw();
    });
}

GRiPadItemTableViewCell::~GRiPadItemTableViewCell()
{
    // Ends the item observations before the cell goes, so the item no longer reports to it.
    setItem(nullptr);
    m_itemListVC = nullptr;
}

void GRiPadItemTableViewCell::setItem(GRItem *item)
{
    // Cleared before m_item changes, so no observation of the old item outlives the switch.
    // Setting the same item again re-registers all eight keys.
    m_observations.clear();
    m_item = item;
    if (!item)
        return;
    using Option = foundation::KeyValueObservingOption;
    for (const QString &key : ObservedKeys)
        m_observations.emplace_back(item, this, key, Option::New | Option::Old);
    redraw();
}

void GRiPadItemTableViewCell::prepareForReuse()
{
    GRCustomerTableViewCell::prepareForReuse();
    setItem(nullptr);
}

void GRiPadItemTableViewCell::didLeaveTable()
{
    setItem(nullptr);
}

void GRiPadItemTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    GRCustomerTableViewCell::setHighlighted(highlighted, animated);
    redraw();
}

void GRiPadItemTableViewCell::setSelected(bool selected, bool animated)
{
    GRCustomerTableViewCell::setSelected(selected, animated);
    redraw();
}

void GRiPadItemTableViewCell::boundsSizeChanged(const QSizeF &oldSize)
{
    GRCustomerTableViewCell::boundsSizeChanged(oldSize);
    // The strip is resized to the new height and raised, so subviews added later cannot cover it.
    if (m_strip) {
        m_strip->setFrame(QRectF(0, 0, GRItemRowLayout::kTextLeft, bounds().height()));
        bringSubviewToFront(m_strip);
    }
}

void GRiPadItemTableViewCell::redraw()
{
    setNeedsDisplay();
    if (customerContent())
        customerContent()->setNeedsDisplay();
}

void GRiPadItemTableViewCell::touchedStrip()
{
    if (m_item && m_itemListVC)
        m_itemListVC->touchesUnreadIcon(m_item);
    // Redraws even when there is no item or controller, so the touch is always followed by a
    // repaint.
    redraw();
}

void GRiPadItemTableViewCell::observeValueForKeyPath(const QString &keyPath, foundation::Observable *,
                                                     const foundation::KeyValueChange &change, void *)
{
    const bool setting = change.kind == foundation::KeyValueChange::Setting;
    if (keyPath == HasDeletedKey) {
        // Only a change to true drops the item; a change to false is ignored.
        if (change.newValue.toBool())
            setItem(nullptr);
    } else if (keyPath == PictureStatusKey) {
        // When the item's pictures reach PicturesSaved, posts FetchThumbImageNotification with
        // this cell as sender and the item under "item".
        if (change.newValue.toLongLong() == GRItem::PicturesSaved && m_item) {
            foundation::NotificationCenter::defaultCenter().post(
                FetchThumbImageNotification, this, {{QStringLiteral("item"), QVariant::fromValue(m_item)}});
        }
    } else if (keyPath == ThumbPictureNameKey) {
        // A setting to a valid but null value, such as a null string, does not repaint.
        if (setting && !(change.newValue.isValid() && change.newValue.isNull()))
            redraw();
    } else if (keyPath == ReadKey || setting) {
        redraw();
    }
}

QString GRiPadItemTableViewCell::thumbnailPath() const
{
    const QString name = m_item ? m_item->thumbPictureName() : QString();
    GRAccount *account = GRAccount::currentAccount();
    // No name, the NoThumbPicture marker, or no current account all yield an empty path, meaning
    // the row has no thumbnail.
    if (name.isEmpty() || name == GRItem::NoThumbPicture || !account)
        return {};
    return account->pathForDownloadedThumbImage(name);
}

bool GRiPadItemTableViewCell::reservesThumbnail() const
{
    const QString path = thumbnailPath();
    // Room is kept for the thumbnail in every cache state except Missing, so the text keeps its
    // place while the picture loads.
    return !path.isEmpty() && GRThumbnailCache::sharedInstance().stateForPath(path) != GRThumbnailCache::State::Missing;
}

GRItemRowLayout GRiPadItemTableViewCell::layout() const
{
    // Built from the same style as drawContentView, so the measured fonts match the painted ones.
    const GRItemRowStyle style(isMarked(), flagsOf(m_item));
    GRItemRowLayout::Input input;
    input.size = bounds().size();
    input.title = m_item ? m_item->title() : QString();
    input.titleFont = style.title().font;
    input.summary = m_item ? m_item->pureSummary() : QString();
    input.summaryFont = style.summary().font;
    input.sourceFont = style.source().font;
    input.hasThumbnail = reservesThumbnail();
    input.serviceIconSize = style.serviceIcon().size();
    return GRItemRowLayout::make(input);
}

void GRiPadItemTableViewCell::drawContentView(QPainter &painter, const QRectF &)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const QRectF area(QPointF(), bounds().size());
    const GRItemRowStyle style(isMarked(), flagsOf(m_item));
    // The plain table colour goes down first, and the style's background image, if any, is drawn
    // over it.
    painter.fillRect(area, theme.itemlistTableBgColor());
    if (const ui::Image background = style.bgImage(); !background.isNull())
        background.drawInRect(painter, area);
    // Separators run across the full width, one at y = 1 and one at the bottom edge.
    GRListLines::drawAcross(painter, 1, area.width(), theme.itemlistCellSeparoterTopColor());
    GRListLines::drawAcross(painter, area.height(), area.width(), theme.itemlistCellSeparoterBottomColor());

    const GRItemRowLayout parts = layout();
    if (const QString path = thumbnailPath(); !path.isEmpty()) {
        const QImage thumbnail = GRThumbnailCache::sharedInstance().imageForPath(path);
        // A reserved slot stays blank until the cache holds the image; thumbnailReady then
        // repaints the cell.
        if (!thumbnail.isNull())
            painter.drawImage(parts.thumbnail, thumbnail);
    }
    if (const ui::Image dot = style.unreadIcon(); !dot.isNull())
        dot.drawInRect(painter, GRItemRowLayout::kUnreadDot);
    if (const ui::Image icon = style.serviceIcon(); !icon.isNull())
        icon.drawAtPoint(painter, parts.serviceIcon.topLeft());

    QString source = m_item ? m_item->source_title() : QString();
    // An item without a source title, or no item at all, shows the localized "unknown_source"
    // text.
    if (source.isEmpty())
        source = foundation::localizedString(QStringLiteral("unknown_source"), QStringLiteral("unknown"));
    ui::TextStyle sourceStyle = style.source();
    ui::TextDrawing::drawText(painter, source, parts.source, sourceStyle);
    // Without an item only the background, icons and source are painted.
    if (m_item) {
        GRTruncatedText::draw(painter, m_item->title(), parts.title, style.title());
        GRTruncatedText::draw(painter, m_item->pureSummary(), parts.summary, style.summary());
    }
}
