#pragma once

#include "platform/ui/animation/AnimationDriver.h"

#include <QElapsedTimer>
#include <QTimer>

namespace ui {

// Drives animations in real time at about sixty frames a second, only while there is work.
class TimerAnimationDriver : public AnimationDriver
{
public:
    TimerAnimationDriver();

    double now() const override;

protected:
    void scheduleTick() override;

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace ui
