#pragma once

#include "platform/ui/animation/Animation.h"

#include <vector>

namespace ui {

// Runs several animations together on one layer, on the group's clock; the children's own delegates
// are not told (the group's is).
class AnimationGroup : public Animation
{
public:
    static std::shared_ptr<AnimationGroup> create(std::vector<AnimationPtr> animations);

    const std::vector<AnimationPtr> &animations() const { return m_animations; }

    QStringList keyPaths() const override;
    QVariant valueAt(const QString &keyPath, double t) const override;

private:
    static QVariant valueOfChild(const Animation &child, const QString &keyPath, double t, double length);

    std::vector<AnimationPtr> m_animations;
};

} // namespace ui
