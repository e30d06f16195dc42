/*
 * Builds a group from child animations and answers value queries by mapping the group's time onto
 * each child. The group's own curve first reshapes its clock. Each child then runs from its begin
 * offset for its own duration; a child without a duration of its own spans the whole group.
 */
#include "platform/ui/animation/AnimationGroup.h"

#include <algorithm>

namespace ui {

std::shared_ptr<AnimationGroup> AnimationGroup::create(std::vector<AnimationPtr> animations)
{
    auto group = std::make_shared<AnimationGroup>();
    group->m_animations = std::move(animations);
    // The group defaults to linear, so its clock passes time through unchanged and the children's
    // curves do the easing.
    group->setCurve(Curve::Linear);
    return group;
}

QStringList AnimationGroup::keyPaths() const
{
    QStringList paths;
    for (const AnimationPtr &animation : m_animations)
        for (const QString &path : animation->keyPaths())
            if (!paths.contains(path))
                paths.append(path);
    return paths;
}

QVariant AnimationGroup::valueOfChild(const Animation &child, const QString &keyPath, double t, double length)
{
    // Scale the group's time onto the child's default duration.
    return child.valueAt(keyPath, length > 0 ? t / length * child.duration() : child.duration());
}

QVariant AnimationGroup::valueAt(const QString &keyPath, double t) const
{
    // The group's curve maps its time; each child then runs on its own duration and offset.
    const double groupTime = duration() > 0 ? progressAt(t) * duration() : 0.0;
    QVariant value;
    // When several children drive the same key path, the last one in the list decides the value.
    for (const AnimationPtr &animation : m_animations) {
        if (!animation->keyPaths().contains(keyPath))
            continue;
        const double length = animation->hasOwnDuration() ? animation->duration() : duration();
        // Example: in a 1 s group, a child with offset 0.25 and its own duration 0.5 gets local
        // time 0.25 at group time 0.5. Before its offset it holds at 0, and after its end it holds
        // at 0.5.
        const double local = std::clamp(groupTime - animation->beginOffset(), 0.0, length);
        value = animation->hasOwnDuration() ? animation->valueAt(keyPath, local)
                                            : valueOfChild(*animation, keyPath, local, length);
    }
    return value;
}

} // namespace ui
