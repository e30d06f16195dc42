/*
 * Declares an animation of one key path between two fixed values. `create()` stores them, and
 * `valueAt` blends them along the animation's curve for a local time.
 */
#pragma once

#include "platform/ui/animation/Animation.h"

namespace ui {

// Animates one key path from one value to another.
class BasicAnimation : public Animation
{
public:
    static std::shared_ptr<BasicAnimation> create(const QString &keyPath, const QVariant &from,
                                                  const QVariant &to);

    QString keyPath() const { return m_keyPath; }
    QVariant fromValue() const { return m_from; }
    QVariant toValue() const { return m_to; }

    QStringList keyPaths() const override { return {m_keyPath}; }
    QVariant valueAt(const QString &keyPath, double t) const override;

private:
    QString m_keyPath;
    QVariant m_from;
    QVariant m_to;
};

} // namespace ui
