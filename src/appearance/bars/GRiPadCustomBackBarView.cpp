/*
 * Draws a back button from the theme's pointed picture and centres the title over it. From the
 * first touch on it uses the pressed picture and pressed colours. Setting the title or the font
 * schedules a redraw, frames wider than the maximum are cut to it, and lifting the touch tells the
 * custom delegate to exit.
 */
#include "appearance/bars/GRiPadCustomBackBarView.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"

#include <QPainter>
#include <cmath>

namespace {
// The point of the button stays as drawn; only the body stretches.
constexpr int kLeftCap = 14;
// The title box starts 17 points in and is 19 points narrower than the bar, so it ends 2 points
// short of the right edge.
constexpr double kTitleLeft = 17;
constexpr double kTitleInset = 19;
} // namespace

GRiPadCustomBackBarView::GRiPadCustomBackBarView() : m_barFont(ui::Font::boldSystemFont(12))
{
    setBackgroundColor(Qt::transparent);
}

void GRiPadCustomBackBarView::setBarTitle(const QString &title)
{
    m_barTitle = title;
    setNeedsDisplay();
}

void GRiPadCustomBackBarView::setBarFont(const QFont &font)
{
    m_barFont = font;
    setNeedsDisplay();
}

void GRiPadCustomBackBarView::setFrame(const QRectF &frame)
{
    QRectF capped = frame;
    // Only the width is capped and the origin stays: a 260-point-wide frame becomes 200 wide.
    if (capped.width() > kMaximumWidth)
        capped.setWidth(kMaximumWidth);
    ui::View::setFrame(capped);
}

void GRiPadCustomBackBarView::touchesBegan(const QPointF &point)
{
    ui::View::touchesBegan(point);
    m_isTouch = true;
    setNeedsDisplay();
}

void GRiPadCustomBackBarView::touchesEnded(const QPointF &point)
{
    ui::View::touchesEnded(point);
    if (m_customDelegate)
        m_customDelegate->exit(this);
}

void GRiPadCustomBackBarView::drawRect(QPainter &painter, const QRectF &rect)
{
    ui::View::drawRect(painter, rect);
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const double width = rect.width();
    const double height = rect.height();

    const ui::Image button =
        (m_isTouch ? theme.setNavigationBarBackClickLeftImage() : theme.setNavigationBarBackLeftImage())
            .stretchable(kLeftCap, 0);
    const double imageHeight = button.size().height();
    painter.save();
    // The button keeps its own height and is centred vertically, rounded up: a 44-high bar with a
    // 30-high picture puts it at y 7.
    button.drawInRect(painter, QRectF(0, std::ceil((height - imageHeight) / 2), width, imageHeight));
    painter.restore();

    ui::TextStyle style;
    style.font = m_barFont;
    style.color = m_isTouch ? theme.searchDoneButtonTextClickColor() : theme.searchDoneButtonTextColor();
    // The pressed look drops the text shadow.
    style.shadowColor = m_isTouch ? QColor(Qt::transparent) : theme.searchDoneButtonTextShadowColor();
    style.shadowOffset = QSizeF(0, -1);
    style.alignment = Qt::AlignCenter;
    style.elide = Qt::ElideRight;
    // The title box is exactly one line of text high and is centred the same way as the button.
    const double titleHeight = ui::TextDrawing::sizeWithFont(m_barTitle, m_barFont).height();
    ui::TextDrawing::drawText(painter, m_barTitle,
                              QRectF(kTitleLeft, std::ceil(height / 2 - titleHeight / 2), width - kTitleInset,
                                     titleHeight),
                              style);
}
