#pragma once

#include "platform/ui/animation/AnimationDelegate.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace ui {
class BasicAnimation;
class KeyframeAnimation;
class Layer;
} // namespace ui

// Runs the main screen's slides, bounces and fades: takes touches away while any of them runs and
// does each one's follow-up when it stops.
class GRSplitAnimationTracker : public ui::AnimationDelegate
{
public:
    explicit GRSplitAnimationTracker(std::function<void(bool enabled)> setInteraction);

    std::shared_ptr<ui::BasicAnimation> slidingAnimation(QPointF from, QPointF to);
    std::shared_ptr<ui::KeyframeAnimation> bounceAnimation(QPointF first, QPointF second, QPointF third);
    void track(ui::Layer &layer, const std::shared_ptr<ui::Animation> &animation, const QString &key,
               std::function<void()> onStop = {});
    // Slides the layer from where it shows now to `to`.
    void slideLayer(ui::Layer &layer, QPointF to);

    void animationDidStart(ui::Animation *animation) override;
    void animationDidStop(ui::Animation *animation, bool finished) override;

private:
    std::function<void(bool)> m_setInteraction;
    std::map<const ui::Animation *, std::function<void()>> m_onStop;
    std::map<const ui::Animation *, bool> m_blocking;
};
