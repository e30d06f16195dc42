#pragma once

#include "platform/ui/animation/Curve.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace ui {

class Layer;

struct AnimationOptions
{
    double duration = 0.2;
    double delay = 0.0;
    Curve curve = Curve::EaseInOut;
};

// Animation blocks: view property changes made inside `changes` animate from what is on screen to
// their new values. `completion` runs once, when every animation of the block has stopped, with
// finished = false when any was cut short; a block that animated nothing completes at the next tick.
class ViewAnimation
{
public:
    static constexpr double kDefaultDuration = 0.2;

    static void animate(const AnimationOptions &options, const std::function<void()> &changes,
                        std::function<void(bool finished)> completion = {});
    // Runs `changes` with no animation, even inside an enclosing block.
    static void withoutAnimation(const std::function<void()> &changes);

    // Used by view setters: animates a layer's key path to `to` when a block is open, else sets it.
    static void setAnimatable(Layer &layer, const QString &keyPath, const QVariant &to);
};

} // namespace ui
