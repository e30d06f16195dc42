/*
 * Draws the status row at the foot of the item list and places its spinner. The four-argument
 * setStyle is the one entry that updates everything at once: it stores the texts, starts or stops
 * the spinner, and asks for layout and redraw. The one-value setters in the header only store.
 * Layout places the spinner. Drawing paints the row background, then the title, then the detail
 * line for styles other than the empty list, at rectangles computed from the current bounds and
 * texts.
 */
#include "reading/list/GRiPadLoadMoreTableViewCell.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/drawing/Font.h"
#include "reading/list/GRListRowBackground.h"
#include "reading/list/GRTruncatedText.h"

#include <QPainter>

namespace {
constexpr qreal kSideMargin = 40;
constexpr qreal kSpinnerSide = 18;
} // namespace

GRiPadLoadMoreTableViewCell::GRiPadLoadMoreTableViewCell(const QString &reuseIdentifier)
    : GRCustomerTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      m_indicatorView(new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::Gray))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(Qt::transparent);
    m_indicatorView->setBackgroundColor(Qt::transparent);
    // A stopped spinner hides itself, so a row that is not loading shows none.
    m_indicatorView->setHidesWhenStopped(true);
    addSubview(m_indicatorView);
}

void GRiPadLoadMoreTableViewCell::setStyle(int style, const QString &title, const QString &detail, bool loading)
{
    m_style = style;
    m_title = title;
    m_detail = detail;
    if (loading)
        m_indicatorView->startAnimating();
    else
        m_indicatorView->stopAnimating();
    // Layout is needed as well as display because the spinner's place depends on the title.
    setNeedsLayout();
    setNeedsDisplay();
    if (customerContent())
        customerContent()->setNeedsDisplay();
}

void GRiPadLoadMoreTableViewCell::layoutSubviews()
{
    GRCustomerTableViewCell::layoutSubviews();
    const QSizeF size = bounds().size();
    const bool loadingItems = m_title == foundation::localizedString(QStringLiteral("Loading items"));
    // For the localized "Loading items" title the spinner's centre sits 120 left of the row's
    // centre, else 30 from the left edge; for a width of 768 that centre is at 264, so the
    // 18-point frame starts at 255.
    const qreal x = loadingItems ? size.width() / 2 - 120 : 30;
    m_indicatorView->setFrame(QRectF(x - kSpinnerSide / 2, size.height() / 2 - kSpinnerSide / 2, kSpinnerSide, kSpinnerSide));
    bringSubviewToFront(m_indicatorView);
}

QFont GRiPadLoadMoreTableViewCell::titleFont() const
{
    return ui::Font::boldSystemFont(m_style == EmptyList ? 17 : 18);
}

QRectF GRiPadLoadMoreTableViewCell::textArea() const
{
    return QRectF(kSideMargin, 0, bounds().width() - 2 * kSideMargin, bounds().height());
}

QRectF GRiPadLoadMoreTableViewCell::titleRect() const
{
    const QRectF area = textArea();
    const qreal h = area.height();
    // The empty-list title wraps, so its block is the wrapped line count times one line's height,
    // centred: three 22-point lines in a 100-high row give 66, starting at 17.
    if (m_style == EmptyList) {
        const qreal lineHeight = ui::TextDrawing::sizeWithFont(m_title, titleFont()).height();
        const qreal t = GRTruncatedText::lines(m_title, titleFont(), area).size() * lineHeight;
        return QRectF(area.x(), (h - t) / 2, area.width(), t);
    }
    const qreal t = ui::TextDrawing::sizeWithFont(m_title, titleFont()).height();
    // Otherwise title and detail are centred as one block: with h 88, t 22 and d 17 the title's
    // top is 24.5 and the detail follows at 46.5.
    const qreal d = m_detail.isEmpty() ? 0 : ui::TextDrawing::sizeWithFont(m_detail, ui::Font::systemFont(14)).height();
    return QRectF(area.x(), (h - t - d) / 2, area.width(), t);
}

QRectF GRiPadLoadMoreTableViewCell::detailRect() const
{
    if (m_style == EmptyList || m_detail.isEmpty())
        return {};
    const QRectF title = titleRect();
    const qreal d = ui::TextDrawing::sizeWithFont(m_detail, ui::Font::systemFont(14)).height();
    return QRectF(title.x(), title.bottom(), title.width(), d);
}

void GRiPadLoadMoreTableViewCell::drawContentView(QPainter &painter, const QRectF &)
{
    GRListRowBackground::draw(painter, bounds().size());
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const QColor sourceColor = theme.itemlistCellSourceColor();
    // Only the load-more style gets its own title colour; status and empty-list titles share the
    // source line colour used for the detail.
    const QColor titleColor = m_style == LoadMore ? theme.itemlistLoadmoreCellTitleColor() : sourceColor;
    const ui::TextStyle title = GRListRowBackground::textStyle(titleFont(), titleColor);
    if (m_style == EmptyList) {
        GRTruncatedText::draw(painter, m_title, titleRect(), title);
        return;
    }
    ui::TextDrawing::drawText(painter, m_title, titleRect(), title);
    if (!m_detail.isEmpty())
        ui::TextDrawing::drawText(painter, m_detail, detailRect(),
                                  GRListRowBackground::textStyle(ui::Font::systemFont(14), sourceColor));
}
