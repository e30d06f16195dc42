#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

#include <deque>

namespace ui {

// A drag: begins once the touch has moved a few points, then reports every move. The translation
// runs from where the touch went down until a target resets it; the velocity is measured over the
// last tenth of a second.
class PanGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    static constexpr qreal kThreshold = 10.0;

    QPointF translationInView(const View *view = nullptr) const;
    void setTranslation(const QPointF &translation, const View *view = nullptr);
    // Points per second.
    QPointF velocityInView(const View *view = nullptr) const;

    void touchBegan(const Touch &touch) override;
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;

private:
    struct Sample
    {
        QPointF position;
        quint64 timestamp;
    };
    void record(const Touch &touch);

    QPointF m_origin;
    std::deque<Sample> m_samples;
};

} // namespace ui
