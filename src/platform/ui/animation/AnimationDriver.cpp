/*
 * Keeps the running layer animations, the deferred calls and the frame listeners, and processes
 * them all in `tick()`. Subclasses supply the clock and the way a tick gets scheduled. `current()`
 * returns the installed driver if there is one, else a timer driver created on first use. Stops
 * caused by `untrack` and `forgetLayer` are deferred, so delegates hear them at the next tick
 * rather than in the middle of a layer change.
 */
#include "platform/ui/animation/AnimationDriver.h"

#include "platform/ui/views/Layer.h"
#include "platform/ui/animation/TimerAnimationDriver.h"

#include <algorithm>
#include <set>

namespace ui {

namespace {
AnimationDriver *g_installed = nullptr;
}

AnimationDriver &AnimationDriver::current()
{
    if (g_installed)
        return *g_installed;
    static TimerAnimationDriver shared;
    return shared;
}

AnimationDriver::~AnimationDriver()
{
    // A driver destroyed while installed clears the slot, so `current()` falls back to the shared
    // timer driver instead of a dead object.
    uninstall(this);
}

void AnimationDriver::install(AnimationDriver *driver)
{
    g_installed = driver;
}

void AnimationDriver::uninstall(AnimationDriver *driver)
{
    // Only the installed driver can clear the slot; uninstalling any other driver leaves the
    // current one in place.
    if (g_installed == driver)
        g_installed = nullptr;
}

void AnimationDriver::track(Layer *layer, const AnimationPtr &animation)
{
    // `markAdded` fixes the start at now plus the begin offset and resets the started and stopped
    // flags.
    animation->markAdded(now());
    m_running.push_back({layer, animation});
    scheduleTick();
}

void AnimationDriver::untrack(const AnimationPtr &animation)
{
    auto it = std::find_if(m_running.begin(), m_running.end(),
                           [&](const Running &r) { return r.animation == animation; });
    if (it == m_running.end())
        return;
    m_running.erase(it);
    // The lambda captures the shared pointer, so the animation stays alive until its deferred stop
    // has run.
    defer([animation] { animation->notifyStop(false); });
}

void AnimationDriver::forgetLayer(Layer *layer)
{
    std::vector<AnimationPtr> orphans;
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (it->layer == layer) {
            orphans.push_back(it->animation);
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
    for (const AnimationPtr &animation : orphans)
        defer([animation] { animation->notifyStop(false); });
}

void AnimationDriver::defer(std::function<void()> call)
{
    m_deferred.push_back(std::move(call));
    scheduleTick();
}

void AnimationDriver::addFrameListener(FrameListener *listener)
{
    // A listener is registered at most once, so a single removal always takes it out.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return;
    m_listeners.push_back(listener);
    scheduleTick();
}

void AnimationDriver::removeFrameListener(FrameListener *listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void AnimationDriver::tick()
{
    const double t = now();
    std::vector<std::function<void()>> deferred;
    // Swap the deferred calls out first: calls deferred while this tick runs land in the fresh
    // list and wait for the next tick.
    deferred.swap(m_deferred);

    std::vector<AnimationPtr> starting;
    std::vector<AnimationPtr> finishing;
    std::set<Layer *> touched;
    for (auto it = m_running.begin(); it != m_running.end();) {
        touched.insert(it->layer);
        const AnimationPtr animation = it->animation;
        // One tick can both start and end an animation when the clock jumps past its end. It then
        // appears in both lists, and its start is delivered before its stop.
        if (!animation->hasStarted() && t >= animation->startTime())
            starting.push_back(animation);
        if (t >= animation->endTime()) {
            finishing.push_back(animation);
            Layer *layer = it->layer;
            it = m_running.erase(it);
            // The layer hears of the finish before it refreshes, so its presentation for this tick
            // no longer includes the ended animation.
            layer->animationDidFinish(animation);
        } else {
            ++it;
        }
    }
    // Each layer refreshes once per tick, including layers whose last animation just ended.
    for (Layer *layer : touched)
        layer->refreshPresentation();

    // A listener may remove itself or others while the frame runs.
    const auto listeners = m_listeners;
    for (FrameListener *listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->animationFrame(t);

    // Callbacks come last, in this order: deferred calls, then starts, then finished stops. They
    // therefore see every layer already showing this tick's values.
    for (auto &call : deferred)
        call();
    for (const AnimationPtr &animation : starting)
        animation->notifyStart();
    for (const AnimationPtr &animation : finishing)
        animation->notifyStop(true);
}

} // namespace ui
