#pragma once

#include <QtGlobal>

namespace ui {

// How the content of a scroll view moves along one axis after the finger lets go: it coasts on with
// a velocity that dies away, and past an edge (or when let go past one) a spring pulls it back to that
// edge. The motion is a closed form of the time since release, so it is the same at any frame rate.
class ScrollAxisMotion
{
public:
    // Velocity lost per second while coasting: about a fifth of it every 100 ms.
    static constexpr double kDecay = 2.0;
    // Stiffness of the spring at the edges (critically damped), per second.
    static constexpr double kSpring = 12.0;

    // At rest where it is.
    ScrollAxisMotion() = default;
    // Let go at `position` with `velocity` (points per second); min..max is where the offset may
    // rest. Without `bounces` the motion stops dead at an edge.
    static ScrollAxisMotion release(qreal position, qreal velocity, qreal min, qreal max, bool bounces);

    // t: seconds since release; once stopped, exactly where it rests.
    qreal positionAt(double t) const;
    bool hasStoppedAt(double t) const;
    bool isMoving() const { return m_coastTime > 0 || m_springs; }

private:
    qreal springPosition(double tau) const;

    // Coasting from m_start with m_velocity for m_coastTime seconds...
    qreal m_start = 0;
    qreal m_velocity = 0;
    double m_coastTime = 0;
    // ...then at rest at m_rest, or springing back to m_rest from m_springOffset past it.
    qreal m_rest = 0;
    bool m_springs = false;
    qreal m_springOffset = 0;
    qreal m_springVelocity = 0;
};

} // namespace ui
