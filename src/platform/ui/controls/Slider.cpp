/*
 * Maps a float value between minimum and maximum onto a horizontal track. trackRect leaves half a
 * thumb at each end plus room for the end images, and thumbRect and valueAt convert between value
 * and x. The touch handlers move the value under the finger. A continuous slider sends
 * ValueChanged on each change; otherwise it sends once on release, and only if the value differs
 * from where the touch began.
 */
#include "platform/ui/controls/Slider.h"

#include <QPainter>
#include <algorithm>

namespace ui {

namespace {
constexpr qreal kTrackThickness = 9;
const QColor kFilledTrack(0, 127, 234);
const QColor kEmptyTrack(238, 238, 238);
const QColor kEdge(150, 150, 150);
} // namespace

Slider::Slider(const QRectF &frame) : Control(frame) {}

float Slider::clamped(float value) const
{
    // The upper bound is lifted to the minimum because std::clamp requires hi to be no less than
    // lo.
    return std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
}

// The unnamed flag is accepted and ignored: the value jumps straight to its new place and
// repaints.
void Slider::setValue(float value, bool)
{
    m_value = clamped(value);
    update();
}

void Slider::setMinimumValue(float minimum)
{
    m_minimum = minimum;
    // Raising the minimum past the maximum drags the maximum along, and then the value is clamped
    // again. For example, with range 0–1 and value 0.5, setting the minimum to 2 gives range 2–2
    // and value 2.
    m_maximum = std::max(m_maximum, minimum);
    setValue(m_value);
}

void Slider::setMaximumValue(float maximum)
{
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setValue(m_value);
}

void Slider::setMinimumValueImage(const Image &image)
{
    m_minimumImage = image;
    update();
}

void Slider::setMaximumValueImage(const Image &image)
{
    m_maximumImage = image;
    update();
}

QRectF Slider::trackRect() const
{
    const QRectF b = bounds();
    // With no end images, the track runs from half a thumb inside the left edge to half a thumb
    // inside the right. So the thumb can reach either end without leaving the bounds.
    qreal left = b.left() + kThumbDiameter / 2;
    qreal right = b.right() - kThumbDiameter / 2;
    if (!m_minimumImage.isNull())
        left += m_minimumImage.size().width() + kImageGap;
    if (!m_maximumImage.isNull())
        right -= m_maximumImage.size().width() + kImageGap;
    return QRectF(left, b.center().y() - kTrackThickness / 2, std::max<qreal>(0, right - left), kTrackThickness);
}

QRectF Slider::thumbRect() const
{
    const QRectF track = trackRect();
    const qreal span = m_maximum - m_minimum;
    // An empty range puts the thumb at the left end. For example, with range 0–10, value 2.5 and a
    // 100-wide track, the thumb's centre sits 25 from the track's left.
    const qreal fraction = span > 0 ? (m_value - m_minimum) / span : 0;
    const QPointF centre(track.left() + fraction * track.width(), track.center().y());
    return QRectF(centre - QPointF(kThumbDiameter / 2, kThumbDiameter / 2), QSizeF(kThumbDiameter, kThumbDiameter));
}

float Slider::valueAt(qreal x) const
{
    const QRectF track = trackRect();
    // A track squeezed to nothing cannot be aimed at, so every x reads as the minimum.
    if (track.width() <= 0)
        return m_minimum;
    // Points past either end of the track pin the value to the minimum or the maximum.
    const qreal fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
    return clamped(float(m_minimum + fraction * (m_maximum - m_minimum)));
}

bool Slider::follow(const QPointF &point)
{
    const float next = valueAt(point.x());
    // Reports whether the value changed, so the callers send ValueChanged only for real changes.
    if (next == m_value)
        return false;
    setValue(next);
    return true;
}

void Slider::touchesBegan(const QPointF &point)
{
    // The base runs first. It highlights the slider and sends TouchDown, or returns at once when
    // disabled, which the check below mirrors.
    Control::touchesBegan(point);
    if (!isEnabled())
        return;
    m_tracking = true;
    // Remembered so that a slider which is not continuous can tell on release whether the touch
    // changed anything.
    m_valueAtTouch = m_value;
    if (follow(point) && m_continuous)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::touchesMoved(const QPointF &point)
{
    Control::touchesMoved(point);
    if (m_tracking && follow(point) && m_continuous)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::touchesEnded(const QPointF &point)
{
    if (m_tracking) {
        m_tracking = false;
        const bool moved = follow(point);
        // A continuous slider has told every earlier move already.
        if (m_continuous ? moved : m_value != m_valueAtTouch)
            sendActions(ControlEvent::ValueChanged);
    }
    // The base runs last, so ValueChanged goes out before TouchUpInside or TouchUpOutside.
    Control::touchesEnded(point);
}

void Slider::touchesCancelled()
{
    m_tracking = false;
    Control::touchesCancelled();
}

void Slider::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF b = bounds();
    if (!m_minimumImage.isNull()) {
        const QSizeF size = m_minimumImage.size();
        m_minimumImage.drawAtPoint(painter, QPointF(b.left(), b.center().y() - size.height() / 2));
    }
    if (!m_maximumImage.isNull()) {
        const QSizeF size = m_maximumImage.size();
        m_maximumImage.drawAtPoint(painter, QPointF(b.right() - size.width(), b.center().y() - size.height() / 2));
    }
    // The drawn track overhangs trackRect by a quarter thumb on each side. The thumb's
    // half-diameter reaches past that overhang, so the rounded ends stay under the thumb at either
    // extreme.
    const QRectF track = trackRect().adjusted(-kThumbDiameter / 4, 0, kThumbDiameter / 4, 0);
    const QRectF thumb = thumbRect();
    painter.setPen(kEdge);
    painter.setBrush(kEmptyTrack);
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), kTrackThickness / 2, kTrackThickness / 2);
    painter.save();
    // The filled colour repaints the same shape, clipped to the left of the thumb's centre, so one
    // rounded track shows both colours.
    painter.setClipRect(QRectF(track.left(), rect.top(), thumb.center().x() - track.left(), rect.height()));
    painter.setBrush(kFilledTrack);
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), kTrackThickness / 2, kTrackThickness / 2);
    painter.restore();
    painter.setBrush(isHighlighted() ? QColor(230, 230, 230) : QColor(250, 250, 250));
    painter.drawEllipse(thumb.adjusted(0.5, 0.5, -0.5, -0.5));
    // A disabled slider is washed over with translucent white.
    if (!isEnabled())
        painter.fillRect(rect, QColor(255, 255, 255, 110));
}

} // namespace ui
