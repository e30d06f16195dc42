#pragma once

#include "platform/ui/controls/Control.h"

namespace ui {

// An on/off switch: a tap flips it and sends ValueChanged.
class Switch : public Control
{
    Q_OBJECT
public:
    static constexpr qreal kWidth = 79;
    static constexpr qreal kHeight = 27;

    explicit Switch(const QPointF &origin = QPointF());

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);

    void touchesEnded(const QPointF &point) override;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    bool m_on = false;
};

} // namespace ui
