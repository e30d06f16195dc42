/*
 * Builds the position slides and bounces the main screen uses, and serves as delegate of each
 * animation it builds or tracks. While any of those animations has started and not yet stopped,
 * interaction is off through the callback given at construction, and the last stop turns it back
 * on. A stop action can be stored for an animation when it is tracked; it runs once, when that
 * animation stops.
 */
#include "mainscreen/split/GRSplitAnimationTracker.h"

#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/KeyframeAnimation.h"
#include "platform/ui/views/Layer.h"

namespace {
const QString kPosition = QStringLiteral("position");
}

GRSplitAnimationTracker::GRSplitAnimationTracker(std::function<void(bool)> setInteraction)
    : m_setInteraction(std::move(setInteraction))
{
}

std::shared_ptr<ui::BasicAnimation> GRSplitAnimationTracker::slidingAnimation(QPointF from, QPointF to)
{
    auto slide = ui::BasicAnimation::create(kPosition, from, to);
    slide->setDuration(0.25);
    slide->setCurve(ui::Curve::EaseInOut);
    slide->setDelegate(this);
    return slide;
}

std::shared_ptr<ui::KeyframeAnimation> GRSplitAnimationTracker::bounceAnimation(QPointF first, QPointF second,
                                                                                QPointF third)
{
    // Reaches `second` at half the duration with an ease in and out, then eases out to `third`.
    auto bounce = ui::KeyframeAnimation::create(kPosition, {first, second, third}, {0, 0.5, 1},
                                                {ui::Curve::EaseInOut, ui::Curve::EaseOut});
    bounce->setDuration(0.5);
    bounce->setDelegate(this);
    return bounce;
}

void GRSplitAnimationTracker::track(ui::Layer &layer, const std::shared_ptr<ui::Animation> &animation,
                                    const QString &key, std::function<void()> onStop)
{
    // Set again here because animations built outside this class, such as a fade, arrive without
    // this delegate.
    animation->setDelegate(this);
    // An empty action is not stored, so such an animation only takes part in the interaction
    // count.
    if (onStop)
        m_onStop[animation.get()] = std::move(onStop);
    layer.addAnimation(animation, key);
}

void GRSplitAnimationTracker::slideLayer(ui::Layer &layer, QPointF to)
{
    // Starting at the presentation position lets a slide take over from a running one without a
    // jump; the layer's own position is then set to the end point, where it rests.
    track(layer, slidingAnimation(layer.presentationPosition(), to), kPosition);
    layer.setPosition(to);
}

void GRSplitAnimationTracker::animationDidStart(ui::Animation *animation)
{
    // Only the first running animation turns touches off; the map's keys record what is still
    // running.
    if (m_blocking.empty())
        m_setInteraction(false);
    m_blocking[animation] = true;
}

void GRSplitAnimationTracker::animationDidStop(ui::Animation *animation, bool)
{
    // Touches come back only once every animation that took them away has ended.
    if (m_blocking.erase(animation) && m_blocking.empty())
        m_setInteraction(true);
    auto it = m_onStop.find(animation);
    if (it == m_onStop.end())
        return;
    // The action is moved out and its entry erased before it runs, so the action may track new
    // animations, which writes to m_onStop, without a stale iterator or a second run.
    auto action = std::move(it->second);
    m_onStop.erase(it);
    action();
}
