#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/drawing/Image.h"

namespace ui {

// A horizontal slider: a thumb on a track between a minimum and a maximum, with an optional picture
// at either end. Pressing the track brings the thumb under the pointer and dragging moves it; the
// value follows the thumb. A continuous slider sends ValueChanged at every move, any other only
// when the touch ends with a changed value. Setting the value from code tells nobody.
class Slider : public Control
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 24;
    static constexpr qreal kThumbDiameter = 24;
    static constexpr qreal kImageGap = 6;

    explicit Slider(const QRectF &frame = QRectF());

    float value() const { return m_value; }
    // Kept between the minimum and the maximum.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return m_minimum; }
    void setMinimumValue(float minimum);
    float maximumValue() const { return m_maximum; }
    void setMaximumValue(float maximum);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    Image minimumValueImage() const { return m_minimumImage; }
    void setMinimumValueImage(const Image &image);
    Image maximumValueImage() const { return m_maximumImage; }
    void setMaximumValueImage(const Image &image);

    // Where the thumb's centre can travel, in the slider's coordinates.
    QRectF trackRect() const;
    QRectF thumbRect() const;

    void touchesBegan(const QPointF &point) override;
    void touchesMoved(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;
    void touchesCancelled() override;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    float valueAt(qreal x) const;
    // Moves the thumb under the pointer; true when the value changed.
    bool follow(const QPointF &point);
    float clamped(float value) const;

    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 1;
    bool m_continuous = true;
    bool m_tracking = false;
    float m_valueAtTouch = 0;
    Image m_minimumImage;
    Image m_maximumImage;
};

} // namespace ui
