#pragma once

#include <memory>

namespace ui {

class Animation;

// Told when an animation it is the delegate of starts and stops. Animations hold their delegate
// weakly: a delegate that is destroyed first simply hears nothing more.
class AnimationDelegate
{
public:
    AnimationDelegate() : m_alive(std::make_shared<bool>(true)) {}
    AnimationDelegate(const AnimationDelegate &) : AnimationDelegate() {}
    AnimationDelegate &operator=(const AnimationDelegate &) { return *this; }
    virtual ~AnimationDelegate() = default;

    virtual void animationDidStart(Animation *) {}
    virtual void animationDidStop(Animation *, bool /*finished*/) {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace ui
