/*
 * Creates keyframe animations and evaluates them in three steps: find the segment that holds the
 * current fraction of the duration, then apply that segment's curve, then blend its two values.
 */
#include "platform/ui/animation/KeyframeAnimation.h"

namespace ui {

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::create(const QString &keyPath, const QVariantList &values,
                                                             const QList<double> &keyTimes,
                                                             const QList<Curve> &segmentCurves)
{
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->m_keyPath = keyPath;
    animation->m_values = values;
    animation->m_keyTimes = keyTimes;
    // Missing key times spread the values evenly.
    if (animation->m_keyTimes.size() != values.size()) {
        // Any mismatch in count, too many or too few, discards the given key times. For example,
        // three values get 0, 0.5 and 1, and a single value gets 0.
        animation->m_keyTimes.clear();
        for (int i = 0; i < values.size(); ++i)
            animation->m_keyTimes.append(values.size() > 1 ? double(i) / (values.size() - 1) : 0.0);
    }
    animation->m_curves = segmentCurves;
    // The overall curve is linear, so only the per-segment curves ease.
    animation->setCurve(Curve::Linear);
    return animation;
}

QVariant KeyframeAnimation::valueAt(const QString &keyPath, double t) const
{
    if (keyPath != m_keyPath || m_values.isEmpty())
        return {};
    // A zero duration shows the last keyframe.
    const double fraction = duration() > 0 ? progressAt(t) : 1.0;
    if (fraction <= m_keyTimes.first())
        return m_values.first();
    for (int i = 1; i < m_values.size(); ++i) {
        if (fraction <= m_keyTimes[i]) {
            const double span = m_keyTimes[i] - m_keyTimes[i - 1];
            // Example: with key times 0, 0.5 and 1, a fraction of 0.75 picks segment i = 2 with
            // local 0.5. A zero-length span jumps to the later value.
            const double local = span > 0 ? (fraction - m_keyTimes[i - 1]) / span : 1.0;
            // Segments beyond the supplied curves run linearly.
            const Curve curve = i - 1 < m_curves.size() ? m_curves[i - 1] : Curve::Linear;
            return interpolate(m_values[i - 1], m_values[i], evaluateCurve(curve, local));
        }
    }
    // Reached only when the fraction lies past the last key time.
    return m_values.last();
}

} // namespace ui
