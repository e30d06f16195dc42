/*
 * Keeps a view's model values and the animations running on it. It answers each animatable key
 * path's presentation value by laying those animations over the model value at the shared
 * AnimationDriver's current time. Every setter and every change to the animation list calls
 * refreshPresentation, which has the owning view apply the presentation again. The driver is told
 * of each animation added or removed, and of a layer that goes away; it calls back
 * animationDidFinish.
 */
#include "platform/ui/views/Layer.h"

#include "platform/ui/animation/AnimationDriver.h"
#include "platform/ui/views/View.h"

#include <algorithm>

namespace ui {

Layer::Layer(View *view) : m_view(view) {}

Layer::~Layer()
{
    // Unregisters this layer from the driver as it is destroyed.
    AnimationDriver::current().forgetLayer(this);
}

void Layer::setPosition(const QPointF &position)
{
    m_position = position;
    refreshPresentation();
}

void Layer::setBounds(const QRectF &bounds)
{
    m_bounds = bounds;
    refreshPresentation();
}

void Layer::setOpacity(qreal opacity)
{
    // Opacity is held within 0 to 1; for example, 1.4 is stored as 1.
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    refreshPresentation();
}

void Layer::setScale(qreal scale)
{
    m_scale = scale;
    refreshPresentation();
}

void Layer::setRotation(qreal radians)
{
    m_rotation = radians;
    refreshPresentation();
}

void Layer::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    refreshPresentation();
}

void Layer::setShadowOpacity(qreal opacity)
{
    m_shadowOpacity = std::clamp(opacity, 0.0, 1.0);
    refreshPresentation();
}

void Layer::setShadowRadius(qreal radius)
{
    m_shadowRadius = radius;
    refreshPresentation();
}

void Layer::setShadowOffset(const QSizeF &offset)
{
    m_shadowOffset = offset;
    refreshPresentation();
}

void Layer::setShadowPath(const QPainterPath &path)
{
    m_shadowPath = path;
    refreshPresentation();
}

void Layer::addAnimation(const AnimationPtr &animation, const QString &key)
{
    if (!animation)
        return;
    // An empty key replaces nothing, so several unkeyed animations can run side by side.
    if (!key.isEmpty())
        removeAnimationForKey(key);
    // Appended last, so presentationValue applies it after, and over, earlier animations of the
    // same key path.
    m_animations.push_back({key, animation});
    AnimationDriver::current().track(this, animation);
    refreshPresentation();
}

AnimationPtr Layer::animationForKey(const QString &key) const
{
    for (const Entry &entry : m_animations)
        if (entry.key == key)
            return entry.animation;
    return nullptr;
}

void Layer::detach(std::vector<Entry>::iterator it)
{
    // The pointer is copied first because erase destroys the entry it would be read from.
    const AnimationPtr animation = it->animation;
    m_animations.erase(it);
    AnimationDriver::current().untrack(animation);
}

void Layer::removeAnimationForKey(const QString &key)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(),
                           [&](const Entry &entry) { return entry.key == key; });
    if (it == m_animations.end())
        return;
    detach(it);
    refreshPresentation();
}

void Layer::removeAllAnimations()
{
    // Each pass detaches the first entry, so the driver is told of every animation removed.
    while (!m_animations.empty())
        detach(m_animations.begin());
    refreshPresentation();
}

QVariant Layer::modelValue(const QString &keyPath) const
{
    if (keyPath == QLatin1String("position"))
        return m_position;
    if (keyPath == QLatin1String("bounds"))
        return m_bounds;
    if (keyPath == QLatin1String("opacity"))
        return m_opacity;
    if (keyPath == QLatin1String("transform.scale"))
        return m_scale;
    if (keyPath == QLatin1String("transform.rotation"))
        return m_rotation;
    // Any other key path, the shadow properties among them, gives an invalid QVariant.
    return {};
}

void Layer::setModelValue(const QString &keyPath, const QVariant &value)
{
    // Goes through the setters, so clamping and the refresh still apply; unknown key paths are
    // ignored.
    if (keyPath == QLatin1String("position"))
        setPosition(value.toPointF());
    else if (keyPath == QLatin1String("bounds"))
        setBounds(value.toRectF());
    else if (keyPath == QLatin1String("opacity"))
        setOpacity(value.toDouble());
    else if (keyPath == QLatin1String("transform.scale"))
        setScale(value.toDouble());
    else if (keyPath == QLatin1String("transform.rotation"))
        setRotation(value.toDouble());
}

QVariant Layer::presentationValue(const QString &keyPath) const
{
    // Later animations override earlier ones for the same key path. Before its start, an animation
    // counts only if it fills backwards, giving its value at 0. Once stopped or past its end, it
    // counts only if it fills forwards, giving its value at its duration. In between it is sampled
    // at t minus its start: starting at 2.0 with now at 2.5, it is sampled at 0.5.
    QVariant value = modelValue(keyPath);
    const double t = AnimationDriver::current().now();
    for (const Entry &entry : m_animations) {
        const Animation &animation = *entry.animation;
        if (!animation.keyPaths().contains(keyPath))
            continue;
        if (t < animation.startTime()) {
            if (animation.fillsBackwards())
                value = animation.valueAt(keyPath, 0.0);
            continue;
        }
        if (animation.hasStopped() || t >= animation.endTime()) {
            if (animation.fillsForwards())
                value = animation.valueAt(keyPath, animation.duration());
            continue;
        }
        const QVariant animated = animation.valueAt(keyPath, t - animation.startTime());
        // An invalid sample leaves the value as it was.
        if (animated.isValid())
            value = animated;
    }
    if (keyPath == QLatin1String("opacity"))
        return std::clamp(value.toDouble(), 0.0, 1.0);
    return value;
}

void Layer::animationDidFinish(const AnimationPtr &animation)
{
    // An animation kept on completion stays in the list, so one that fills forwards goes on
    // showing its end value.
    if (!animation->isRemovedOnCompletion())
        return;
    auto it = std::find_if(m_animations.begin(), m_animations.end(),
                           [&](const Entry &entry) { return entry.animation == animation; });
    // Unlike detach, this does not call untrack: this is the driver's own hook.
    if (it != m_animations.end())
        m_animations.erase(it);
}

void Layer::refreshPresentation()
{
    if (m_view)
        m_view->applyPresentation();
}

} // namespace ui
