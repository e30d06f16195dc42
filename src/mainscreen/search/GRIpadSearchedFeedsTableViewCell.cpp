/*
 * Draws and manages one row of the feed search results and keeps its left-hand state in step with
 * the feed. The table sizes rows with the static measures, and drawContentView uses the same
 * measures so that the drawn text fits the row. setFeed starts observing the feed's operation
 * status and icon. The observer then swaps the spinner for the add button or the "added" mark, and
 * those views are placed again whenever the cell lays out.
 */
#include "mainscreen/search/GRIpadSearchedFeedsTableViewCell.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/tables/TableCellAccessoryView.h"
#include "platform/ui/views/ImageView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The two feed properties this cell observes; any other key that reaches the observer is only
// logged.
const QString OperationStatusKey = QStringLiteral("operationStatus");
const QString IconKey = QStringLiteral("icon");
// Width of the left state column, which is also the x at which the icon and all three texts start.
constexpr qreal kStateColumn = 50;
constexpr qreal kStateSize = 30;

const GRThemeManager &theme()
{
    return GRThemeManager::sharedInstance();
}

} // namespace

GRIpadSearchedFeedsTableViewCell::GRIpadSearchedFeedsTableViewCell(ui::TableViewCellStyle style,
                                                                   const QString &reuseIdentifier)
    : GRCustomerTableViewCell(style, reuseIdentifier), m_indicatorView(new ui::ActivityIndicatorView)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    // Above the drawn face, as the mark and the button.
    addSubview(m_indicatorView);
}

GRIpadSearchedFeedsTableViewCell::~GRIpadSearchedFeedsTableViewCell()
{
    // Releases both observations, so a feed that outlives the cell no longer notifies it, and
    // deletes the button or mark.
    setFeed(nullptr);
}

// Measures

qreal GRIpadSearchedFeedsTableViewCell::heightForTitle(const QString &title)
{
    // The title is measured at the text width and capped at two title-font lines, so a longer
    // title counts as two lines and is clipped when drawn.
    const QSizeF size = ui::TextDrawing::sizeWithFont(titleForDisplay(title), titleFont(), kTextWidth);
    return std::min(size.height(), kMaximumTitleLines * QFontMetricsF(titleFont()).height());
}

qreal GRIpadSearchedFeedsTableViewCell::cellHeightWithTitle(const QString &title)
{
    const qreal titleHeight = heightForTitle(title);
    // A short title leaves room for three snippet lines and a taller one for two; for example, a
    // 20-high title gives 20 + 45 + 30 = 95, and a 40-high title gives 40 + 30 + 30 = 100.
    return titleHeight + heightForContentWithLineNumber(titleHeight > 30 ? 2 : 3) + 10 + 20;
}

QString GRIpadSearchedFeedsTableViewCell::titleForDisplay(const QString &title)
{
    // An empty but non-null title still gets the four leading spaces.
    return title.isNull() ? QString() : QStringLiteral("    ") + title;
}

QFont GRIpadSearchedFeedsTableViewCell::titleFont()
{
    return ui::Font::boldSystemFont(17);
}

QFont GRIpadSearchedFeedsTableViewCell::contentFont()
{
    return ui::Font::boldSystemFont(12);
}

QFont GRIpadSearchedFeedsTableViewCell::linkFont()
{
    return ui::Font::boldSystemFont(12);
}

int GRIpadSearchedFeedsTableViewCell::snippetLines() const
{
    // Applies the same rule as cellHeightWithTitle, so the drawn snippet matches the height the
    // row reserved for it.
    return heightForTitle(m_feed ? m_feed->title() : QString()) > 30 ? 2 : 3;
}

// The result

void GRIpadSearchedFeedsTableViewCell::setFeed(GRFeed *feed)
{
    // The old observations are dropped before the feed changes, so a reused cell stops hearing
    // from its previous feed.
    m_statusObservation.reset();
    m_iconObservation.reset();
    m_feed = feed;
    if (!feed) {
        hideFrontView();
        return;
    }
    using Option = foundation::KeyValueObservingOption;
    m_statusObservation = foundation::KeyValueObservation(feed, this, OperationStatusKey, Option::New | Option::Old);
    m_iconObservation = foundation::KeyValueObservation(feed, this, IconKey, Option::New | Option::Old);
    showFrontView();
    placeStateViews();
}

// The table gives a new row its height after it is filled: the state column follows the height.
void GRIpadSearchedFeedsTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    placeStateViews();
}

void GRIpadSearchedFeedsTableViewCell::placeStateViews()
{
    // The button and the mark share one 30×30 square at x = 10, centred vertically; in a 100-high
    // row it starts at y = 35.
    const QRectF place(10, (bounds().height() - kStateSize) / 2, kStateSize, kStateSize);
    if (m_button)
        m_button->setFrame(place);
    if (m_imgView)
        m_imgView->setFrame(place);
    // The spinner keeps its own size and is centred in the 50-wide column.
    const QSizeF spinner = m_indicatorView->bounds().size();
    m_indicatorView->setFrame(QRectF(QPointF((kStateColumn - spinner.width()) / 2,
                                             (bounds().height() - spinner.height()) / 2),
                                     spinner));
}

void GRIpadSearchedFeedsTableViewCell::setRow(int row)
{
    m_row = row;
    setNeedsDisplay();
}

void GRIpadSearchedFeedsTableViewCell::hideFrontView()
{
    // Deleting through the guarded pointers nulls them, so placeStateViews and the next
    // showFrontView skip views that are gone; a null pointer makes the delete a no-op.
    delete m_button.data();
    delete m_imgView.data();
}

void GRIpadSearchedFeedsTableViewCell::showFrontView()
{
    // Clears any earlier button, mark or spinner first, so repeated calls never stack two state
    // views.
    hideFrontView();
    hideIndicatorView();
    if (!m_feed)
        return;
    GRAccount *account = GRAccount::currentAccount();
    // A tag in the current account with the feed's id counts as subscribed; with no current
    // account, the row offers the add button.
    if (account && account->getTagById(m_feed->id())) {
        setAccessoryType(ui::TableViewCellAccessoryType::DetailDisclosureButton);
        m_imgView = new ui::ImageView(ui::Image::named(QStringLiteral("search_feedAdded.png")));
        addSubview(m_imgView);
    } else {
        setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        m_button = new ui::Button;
        m_button->setImage(ui::Image::named(QStringLiteral("search_addFeed.png")));
        m_button->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { subscribe(); });
        addSubview(m_button);
    }
    placeStateViews();
    // The drawn face covers the cell: the accessory goes above it.
    for (ui::View *child : subviews())
        if (qobject_cast<ui::TableCellAccessoryView *>(child))
            bringSubviewToFront(child);
    setNeedsDisplay();
}

void GRIpadSearchedFeedsTableViewCell::showIndicatorView()
{
    // Removes the button or mark so that only the spinner shows; showFrontView later stops it and
    // restores the right view.
    hideFrontView();
    m_indicatorView->startAnimating();
}

void GRIpadSearchedFeedsTableViewCell::hideIndicatorView()
{
    m_indicatorView->stopAnimating();
}

void GRIpadSearchedFeedsTableViewCell::subscribe()
{
    if (m_feed)
        m_feed->subscribeRequest();
}

void GRIpadSearchedFeedsTableViewCell::observeValueForKeyPath(const QString &keyPath, foundation::Observable *,
                                                              const foundation::KeyValueChange &change, void *)
{
    if (keyPath == IconKey) {
        setNeedsDisplay();
    } else if (keyPath == OperationStatusKey) {
        const int status = change.newValue.toInt();
        // Both subscribing and unsubscribing show the spinner, while other statuses apart from
        // NoOperation leave the row as it is.
        if (status == GRTag::Subscribing || status == GRTag::Unsubscribing)
            showIndicatorView();
        else if (status == GRTag::NoOperation)
            // The feed tells the end of its call before it has filed its copy in the account.
            foundation::runOnMainThread(this, [this] { showFrontView(); });
    } else {
        foundation::log(QStringLiteral("%1 unhandled keyPath: %2").arg(QLatin1String(Q_FUNC_INFO), keyPath));
    }
}

// Drawing

QColor GRIpadSearchedFeedsTableViewCell::titleColor() const
{
    return isLit() ? theme().searchCellTitleSelectColor() : theme().searchCellTitleColor();
}

QColor GRIpadSearchedFeedsTableViewCell::titleShadowColor() const
{
    return isLit() ? theme().searchCellTitleSelectShadowColor() : theme().searchCellTitleShadowColor();
}

QSizeF GRIpadSearchedFeedsTableViewCell::titleShadowSize() const
{
    return isLit() ? theme().searchCellTitleSelectShadowSize() : theme().searchCellTitleShadowSize();
}

QColor GRIpadSearchedFeedsTableViewCell::contentColor() const
{
    return isLit() ? theme().searchCellContentSelectColor() : theme().searchCellContentColor();
}

QColor GRIpadSearchedFeedsTableViewCell::urlColor() const
{
    return isLit() ? theme().searchCellURLSelectColor() : theme().searchCellURLColor();
}

QColor GRIpadSearchedFeedsTableViewCell::bgColor() const
{
    // Odd rows take the "Double" colour and even rows the other, which gives alternating stripes.
    return m_row % 2 ? theme().searchCellDoubleBGColor() : theme().searchCellSignleBGColor();
}

void GRIpadSearchedFeedsTableViewCell::drawContentView(QPainter &painter, const QRectF &rect)
{
    // The background is filled only when the row is neither highlighted nor selected.
    if (!isLit())
        painter.fillRect(rect, bgColor());
    if (!m_feed)
        return;
    const QImage icon = m_feed->icon();
    const QRectF iconRect(kStateColumn, 7, GRFeed::IconSide, GRFeed::IconSide);
    // A feed without an icon falls back to the generic feed picture in the same square at (50, 7).
    if (!icon.isNull())
        painter.drawImage(iconRect, icon);
    else
        ui::Image::named(QStringLiteral("tag_feed.png")).drawInRect(painter, iconRect);

    // One shadow serves the three texts.
    ui::TextStyle style;
    style.shadowColor = titleShadowColor();
    style.shadowOffset = titleShadowSize();
    style.alignment = Qt::AlignLeft | Qt::AlignTop;
    style.wraps = true;
    const qreal titleHeight = heightForTitle(m_feed->title());
    const qreal snippetHeight = heightForContentWithLineNumber(snippetLines());
    style.font = titleFont();
    style.color = titleColor();
    ui::TextDrawing::drawText(painter, titleForDisplay(m_feed->title()),
                              QRectF(kStateColumn, 5, kTextWidth, titleHeight), style);
    style.font = contentFont();
    style.color = contentColor();
    ui::TextDrawing::drawText(painter, m_feed->contentSnippet(),
                              QRectF(kStateColumn, titleHeight + 5, kTextWidth, snippetHeight), style);
    style.font = linkFont();
    style.color = urlColor();
    // The address stays on a single line, however long it is.
    style.wraps = false;
    // The address line as high as its font needs: the row keeps room for it below.
    ui::TextDrawing::drawText(painter, m_feed->url(),
                              QRectF(kStateColumn, titleHeight + 5 + snippetHeight, kTextWidth,
                                     std::max(heightForLink(), QFontMetricsF(linkFont()).height())),
                              style);
}
