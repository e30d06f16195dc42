/*
 * Draws a control's content for each state. Every setter stores its value in a hash keyed by the
 * state bits and repaints. drawRect resolves each value for the current state through lookup,
 * paints the background, and centres the image and title together inside the inset area. It then
 * adds the darkened image and the glow where they apply.
 */
#include "platform/ui/controls/Button.h"

#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"

#include <QPainter>
#include <QRadialGradient>

namespace ui {

Button::Button(const QRectF &frame) : Control(frame), m_font(Font::boldSystemFont(15))
{
    m_titleColors.insert(int(ControlStateFlag::Normal), Qt::white);
}

template <typename T>
T Button::lookup(const QHash<int, T> &map, ControlState state, const T &fallback)
{
    // An exact entry for the whole combined state wins first. For example, with
    // Highlighted|Selected and only a Selected title stored, there is no exact entry and no
    // Highlighted entry, so the Selected title is used.
    auto it = map.constFind(int(state));
    if (it != map.constEnd())
        return *it;
    // A combined state falls back to its most telling single flag, then to normal.
    for (ControlStateFlag flag : {ControlStateFlag::Disabled, ControlStateFlag::Highlighted, ControlStateFlag::Selected}) {
        if (state.testFlag(flag)) {
            it = map.constFind(int(flag));
            if (it != map.constEnd())
                return *it;
        }
    }
    // Without a Normal entry the caller's fallback is returned, such as an empty title or a null
    // image.
    return map.value(int(ControlStateFlag::Normal), fallback);
}

void Button::setImage(const Image &image, ControlState state)
{
    // Values are stored under the exact combined state. So Highlighted|Selected differs from its
    // single flags only if it is given an entry of its own.
    m_images.insert(int(state), image);
    update();
}
Image Button::imageForState(ControlState state) const
{
    return lookup(m_images, state, Image());
}
void Button::setBackgroundImage(const Image &image, ControlState state)
{
    m_backgrounds.insert(int(state), image);
    update();
}
Image Button::backgroundImageForState(ControlState state) const
{
    return lookup(m_backgrounds, state, Image());
}
void Button::setTitle(const QString &title, ControlState state)
{
    m_titles.insert(int(state), title);
    update();
}
QString Button::titleForState(ControlState state) const
{
    return lookup(m_titles, state, QString());
}
void Button::setTitleColor(const QColor &color, ControlState state)
{
    m_titleColors.insert(int(state), color);
    update();
}
QColor Button::titleColorForState(ControlState state) const
{
    return lookup(m_titleColors, state, QColor(Qt::white));
}
void Button::setTitleShadowColor(const QColor &color, ControlState state)
{
    m_shadowColors.insert(int(state), color);
    update();
}
QColor Button::titleShadowColorForState(ControlState state) const
{
    return lookup(m_shadowColors, state, QColor());
}
void Button::setTitleShadowOffset(const QSizeF &offset)
{
    m_titleShadowOffset = offset;
    update();
}
void Button::setFont(const QFont &font)
{
    m_font = font;
    update();
}
void Button::setTitleEdgeInsets(const EdgeInsets &insets)
{
    m_titleInsets = insets;
    update();
}
void Button::setAdjustsTitleFontSizeToFitWidth(bool adjusts)
{
    m_adjustsTitleFont = adjusts;
    update();
}
void Button::setShowsTouchWhenHighlighted(bool shows)
{
    m_showsTouch = shows;
    update();
}
void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsImage = adjusts;
    update();
}

void Button::drawRect(QPainter &painter, const QRectF &rect)
{
    const ControlState s = state();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    backgroundImageForState(s).drawInRect(painter, rect);

    const Image image = imageForState(s);
    const QString title = titleForState(s);
    const QSizeF imageSize = image.size();
    // The insets shrink only the area that the title and the image's horizontal place share. The
    // image is still centred vertically in the whole rect.
    const QRectF titleArea = rect.adjusted(m_titleInsets.left, m_titleInsets.top, -m_titleInsets.right, -m_titleInsets.bottom);
    // When fitting is on, the width offered to the title is the inset area less the image's width.
    const QFont font = m_adjustsTitleFont
        ? TextDrawing::fittingFont(title, m_font, titleArea.width() - imageSize.width(), 0)
        : m_font;
    const QSizeF titleSize = title.isEmpty() ? QSizeF() : TextDrawing::sizeWithFont(title, font);
    // The title's share is capped at what the image leaves, so the group never starts left of the
    // inset area. For example, an area of 100, an image of 20 and a title of 120 give a total of
    // 100, so x starts at the area's left.
    const qreal total = imageSize.width() + std::min(titleSize.width(), titleArea.width() - imageSize.width());
    qreal x = titleArea.left() + (titleArea.width() - total) / 2;
    if (!image.isNull()) {
        const QRectF imageRect(x, rect.top() + (rect.height() - imageSize.height()) / 2, imageSize.width(),
                               imageSize.height());
        image.drawInRect(painter, imageRect);
        // The darkening is skipped when a Highlighted image was stored, because that image is then
        // the one drawn.
        const bool ownHighlight = m_images.contains(int(ControlStateFlag::Highlighted));
        if (isHighlighted() && m_adjustsImage && !ownHighlight)
            painter.fillRect(imageRect, QColor(0, 0, 0, 80));
        x += imageSize.width();
    }
    if (!title.isEmpty()) {
        TextStyle style;
        style.font = font;
        style.color = titleColorForState(s);
        style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        style.shadowColor = titleShadowColorForState(s);
        style.shadowOffset = m_titleShadowOffset;
        // The title's rect runs from just after the image to the inset area's right edge; the
        // alignment centres it vertically.
        TextDrawing::drawText(painter, title, QRectF(x, titleArea.top(), titleArea.right() - x, titleArea.height()), style);
    }
    // The glow is a fixed 40-point square at the centre, whatever the button's size. It fades from
    // mostly opaque white to clear over a 20-point radius.
    if (isHighlighted() && m_showsTouch) {
        const QPointF c = rect.center();
        QRadialGradient glow(c, 20);
        glow.setColorAt(0, QColor(255, 255, 255, 200));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(QRectF(c.x() - 20, c.y() - 20, 40, 40), glow);
    }
}

} // namespace ui
