/*
 * Builds one axis's release motion. Inside the range it coasts with a velocity that decays as
 * e^(−kDecay·t), travelling velocity/kDecay in all. If that would cross an edge, or if it is let
 * go outside the range, it ends at the edge and springs back to it when bounces is on.
 */
#include "platform/ui/tables/ScrollAxisMotion.h"

#include <cmath>

namespace ui {

namespace {
// Closer than this to its end the motion counts as over.
constexpr qreal kSettled = 0.5;
} // namespace

ScrollAxisMotion ScrollAxisMotion::release(qreal position, qreal velocity, qreal min, qreal max, bool bounces)
{
    ScrollAxisMotion motion;
    motion.m_start = position;
    motion.m_rest = position;
    if (position < min || position > max) {
        motion.m_rest = position < min ? min : max;
        if (bounces) {
            motion.m_springs = true;
            motion.m_springOffset = position - motion.m_rest;
            motion.m_springVelocity = velocity;
        }
        return motion;
    }
    const qreal travel = velocity / kDecay;
    // A coast of under half a point stays where it is and does not move at all.
    if (std::abs(travel) < kSettled)
        return motion;
    motion.m_velocity = velocity;
    const qreal end = position + travel;
    if (end < min || end > max) {
        // Reaches the edge while still moving: the time and speed at which it gets there.
        const qreal edge = end < min ? min : max;
        // Solves start + v/k·(1 − e^(−kt)) = edge. Starting at 0 with 1000 points/s toward an edge
        // at 300 gives t = −ln(0.4)/2 ≈ 0.46 s, arriving at 400 points/s.
        motion.m_coastTime = -std::log(1 - (edge - position) * kDecay / velocity) / kDecay;
        motion.m_rest = edge;
        if (bounces) {
            motion.m_springs = true;
            motion.m_springVelocity = velocity - (edge - position) * kDecay;
        }
        return motion;
    }
    // Coasts until the remaining travel falls to kSettled. Starting at 0 with 1000 points/s, the
    // travel is 500, the coast lasts about 3.45 s, and then it rests at 500.
    motion.m_coastTime = std::log(std::abs(travel) / kSettled) / kDecay;
    motion.m_rest = end;
    return motion;
}

qreal ScrollAxisMotion::positionAt(double t) const
{
    if (t < m_coastTime)
        return m_start + m_velocity / kDecay * (1 - std::exp(-kDecay * t));
    return m_springs && !hasStoppedAt(t) ? springPosition(t - m_coastTime) : m_rest;
}

qreal ScrollAxisMotion::springPosition(double tau) const
{
    // Critically damped: it starts at the offset past the rest with the spring velocity.
    return m_rest + (m_springOffset + (m_springVelocity + kSpring * m_springOffset) * tau) * std::exp(-kSpring * tau);
}

bool ScrollAxisMotion::hasStoppedAt(double t) const
{
    if (t < m_coastTime)
        return false;
    if (!m_springs)
        return true;
    // The spring's reach (|a| + |b|·τ)·e^(−kτ) rises until its peak, then falls for good.
    const double tau = t - m_coastTime;
    const double a = std::abs(m_springOffset);
    const double b = std::abs(m_springVelocity + kSpring * m_springOffset);
    const double peak = b > 0 ? 1 / kSpring - a / b : 0;
    return tau >= peak && (a + b * tau) * std::exp(-kSpring * tau) < kSettled;
}

} // namespace ui
