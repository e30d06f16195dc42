/*
 * Creates single-key-path animations and evaluates them by blending the from and to values at the
 * curve's progress for a local time.
 */
#include "platform/ui/animation/BasicAnimation.h"

namespace ui {

std::shared_ptr<BasicAnimation> BasicAnimation::create(const QString &keyPath, const QVariant &from,
                                                       const QVariant &to)
{
    auto animation = std::make_shared<BasicAnimation>();
    animation->m_keyPath = keyPath;
    animation->m_from = from;
    animation->m_to = to;
    return animation;
}

QVariant BasicAnimation::valueAt(const QString &keyPath, double t) const
{
    // A key path this animation does not drive yields an invalid QVariant.
    if (keyPath != m_keyPath)
        return {};
    return interpolate(m_from, m_to, progressAt(t));
}

} // namespace ui
