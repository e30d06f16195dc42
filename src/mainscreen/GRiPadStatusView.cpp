/*
 * Builds and lays out the themed status strip. The constructor styles the label from the theme and
 * adds the label and the spinner. Each frame or text change centres the label and puts the spinner
 * just to its left. drawRect picks one of three background pictures by the width it is asked to
 * draw.
 */
#include "mainscreen/GRiPadStatusView.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"

#include <cmath>

GRiPadStatusView::GRiPadStatusView(const QRectF &frame)
    : ui::View(frame), m_label(new ui::Label), m_spinner(new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::White))
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_label->setTextColor(theme.statusviewTextColor());
    m_label->setFont(ui::Font::boldSystemFont(13));
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setLineBreakMode(Qt::ElideRight);
    m_label->setShadowColor(theme.statusviewTextShadowColor());
    m_label->setShadowOffset(QSizeF(0, 1));
    addSubview(m_label);
    addSubview(m_spinner);
}

void GRiPadStatusView::setFrame(const QRectF &frame)
{
    ui::View::setFrame(frame);
    layoutTextLabel();
}

void GRiPadStatusView::layoutTextLabel()
{
    const QSizeF size = bounds().size();
    const qreal sw = m_spinner->frame().width();
    // The label width is the text width, capped at the strip width less the spinner width less 50.
    // For example, a 320-wide strip with a 20-wide spinner and 400-wide text gives t = 250, x =
    // ceil(70/2) = 35 and a spinner centre x of ceil(35 - 10 - 10) = 15.
    const qreal t = std::min(ui::TextDrawing::sizeWithFont(m_label->text(), m_label->font()).width(),
                             size.width() - sw - 50);
    const qreal x = std::ceil((size.width() - t) / 2);
    // When the strip is narrower than the spinner width plus 50, t is negative, so the width is
    // clamped at 0.
    m_label->setFrame(QRectF(x, 0, std::max<qreal>(0, t), size.height()));
    m_spinner->setCenter(QPointF(std::ceil(x - sw / 2 - 10), std::ceil(size.height() / 2)));
}

void GRiPadStatusView::setText(const QString &text, bool showLeftImage)
{
    m_label->setText(text);
    layoutTextLabel();
    if (showLeftImage)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    // Hidden as well as stopped, so no still spinner is left showing beside the text.
    m_spinner->setViewHidden(!showLeftImage);
}

void GRiPadStatusView::updateTheme()
{
    // Forces drawRect to run again so the background picture comes from the new theme.
    setNeedsDisplay();
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_label->setTextColor(theme.statusviewTextColor());
    m_label->setShadowColor(theme.statusviewTextShadowColor());
}

void GRiPadStatusView::drawRect(QPainter &painter, const QRectF &rect)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    // Chosen from the rect passed in: wider than 700 gives the search picture, 321 to 700 the
    // item-list picture, and 320 or less the home picture.
    const ui::Image background = rect.width() > 700   ? theme.statusvieSearchItemlistBgImage()
                                 : rect.width() > 320 ? theme.statusvieItemlistBgImage()
                                                      : theme.statusvieHomeBgImage();
    background.drawInRect(painter, rect);
}
