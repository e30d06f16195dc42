#pragma once

#include "platform/ui/animation/Animation.h"

#include <functional>
#include <vector>

namespace ui {

class Layer;

// Motion worked out frame by frame rather than as a layer animation (a scroll view coasting to a
// stop): it hears every tick while it is registered, and keeps the driver awake meanwhile.
class FrameListener
{
public:
    virtual ~FrameListener() = default;
    virtual void animationFrame(double now) = 0;
};

// The clock of every layer animation. Layers register the animations added to them; each tick
// moves time on, refreshes what the layers show, and delivers starts, stops and deferred calls in
// order. Production runs on a frame timer; tests install a ManualAnimationDriver and step it.
class AnimationDriver
{
public:
    // The installed manual driver if there is one, else the shared timer-driven one.
    static AnimationDriver &current();

    virtual ~AnimationDriver();

    // Seconds on the animation clock.
    virtual double now() const = 0;

    void track(Layer *layer, const AnimationPtr &animation);
    // The animation left its layer early: it stops unfinished at the next tick.
    void untrack(const AnimationPtr &animation);
    // The layer is going away: its running animations stop unfinished.
    void forgetLayer(Layer *layer);
    // Runs a call at the next tick (used for completions of blocks that animated nothing).
    void defer(std::function<void()> call);
    void addFrameListener(FrameListener *listener);
    void removeFrameListener(FrameListener *listener);

    bool isIdle() const { return m_running.empty() && m_deferred.empty() && m_listeners.empty(); }

protected:
    AnimationDriver() = default;
    // Processes everything due at now().
    void tick();
    // Asks for a tick soon (the timer driver starts its timer; the manual one waits to be stepped).
    virtual void scheduleTick() = 0;

    static void install(AnimationDriver *driver);
    static void uninstall(AnimationDriver *driver);

private:
    struct Running
    {
        Layer *layer;
        AnimationPtr animation;
    };
    std::vector<Running> m_running;
    std::vector<std::function<void()>> m_deferred;
    std::vector<FrameListener *> m_listeners;
};

} // namespace ui
