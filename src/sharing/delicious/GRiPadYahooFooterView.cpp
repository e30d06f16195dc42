/*
 * Draws the Yahoo sign-in button and turns touches into a tap. touchesBegan shows the pressed
 * look, and touchesEnded or touchesCancelled restores the normal one. Only an end inside the
 * view's size calls the click handler.
 */
#include "sharing/delicious/GRiPadYahooFooterView.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "sharing/common/GRShareStrings.h"

GRiPadYahooFooterView::GRiPadYahooFooterView(const QRectF &frame) : ui::View(frame) {}

void GRiPadYahooFooterView::drawRect(QPainter &painter, const QRectF &)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    (m_isTouched ? theme.deliciousYahooSignButtonClickImage() : theme.deliciousYahooSignButtonNormalImage())
        .drawInRect(painter, bounds());
    ui::TextStyle style;
    style.font = ui::Font::boldSystemFont(15);
    style.alignment = Qt::AlignLeft | Qt::AlignTop;
    style.color = m_isTouched ? theme.deliciousYahooTextClickColor() : theme.deliciousYahooTextColor();
    style.shadowColor = m_isTouched ? theme.deliciousYahooTextClickShadowColor() : theme.deliciousYahooTextShadowColor();
    style.shadowOffset = m_isTouched ? theme.deliciousYahooTextClickShadowSize() : theme.deliciousYahooTextShadowSize();
    // The text box starts 115 right and 14 down, and its size shrinks by the same amounts so it
    // stays inside the bounds.
    const QPointF origin(115, 14);
    ui::TextDrawing::drawText(painter, shareText("Sign in With Yahoo! ID"),
                              QRectF(origin, QSizeF(bounds().width() - origin.x(), bounds().height() - origin.y())),
                              style);
}

void GRiPadYahooFooterView::setTouched(bool touched)
{
    m_isTouched = touched;
    // A redraw is needed because every colour and picture depends on the flag.
    setNeedsDisplay();
}

void GRiPadYahooFooterView::touchesBegan(const QPointF &)
{
    setTouched(true);
}

void GRiPadYahooFooterView::touchesEnded(const QPointF &point)
{
    setTouched(false);
    // The point is checked against a rectangle of the view's size at the origin. A touch that ends
    // outside, or a view with no handler, only restores the look.
    if (QRectF(QPointF(), bounds().size()).contains(point) && m_onClick)
        m_onClick();
}

void GRiPadYahooFooterView::touchesCancelled()
{
    setTouched(false);
}
