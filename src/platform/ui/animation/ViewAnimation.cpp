/*
 * Keeps a stack of open animation blocks; view setters look at its top to decide whether a change
 * animates. Each block shares a BlockState with the stop callbacks of its animations, and that
 * state counts them down. The completion fires once the block is closed and its count reaches
 * zero.
 */
#include "platform/ui/animation/ViewAnimation.h"

#include "platform/ui/animation/AnimationDriver.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/views/Layer.h"

#include <memory>
#include <vector>

namespace ui {

namespace {

struct BlockState
{
    int pending = 0;
    bool allFinished = true;
    // Until the block closes, the count can drop to zero and rise again while `changes()` is still
    // adding animations, so the completion waits for this flag.
    bool closed = false;
    std::function<void(bool)> completion;

    void animationStopped(bool finished)
    {
        allFinished = allFinished && finished;
        --pending;
        complete();
    }
    void complete()
    {
        if (closed && pending == 0 && completion) {
            // The completion is moved out before the call, so a completion that reenters cannot
            // run twice.
            auto call = std::move(completion);
            completion = nullptr;
            call(allFinished);
        }
    }
};

struct Block
{
    AnimationOptions options;
    std::shared_ptr<BlockState> state;
};

std::vector<Block> &blockStack()
{
    static std::vector<Block> stack;
    return stack;
}

} // namespace

void ViewAnimation::animate(const AnimationOptions &options, const std::function<void()> &changes,
                            std::function<void(bool)> completion)
{
    auto state = std::make_shared<BlockState>();
    state->completion = std::move(completion);
    blockStack().push_back({options, state});
    if (changes)
        changes();
    blockStack().pop_back();
    state->closed = true;
    // A block that animated nothing completes at the next tick, never inside `animate()` itself.
    if (state->pending == 0 && state->completion)
        AnimationDriver::current().defer([state] { state->complete(); });
}

void ViewAnimation::withoutAnimation(const std::function<void()> &changes)
{
    // A null state marks a non-animating block, so `setAnimatable` sets values directly even
    // inside an enclosing block.
    blockStack().push_back({AnimationOptions{0.0, 0.0, Curve::Linear}, nullptr});
    changes();
    blockStack().pop_back();
}

void ViewAnimation::setAnimatable(Layer &layer, const QString &keyPath, const QVariant &to)
{
    auto &stack = blockStack();
    // With no open block, a zero duration or a value already on screen, the value is set without
    // an animation and adds nothing to the pending count.
    if (stack.empty() || !stack.back().state || stack.back().options.duration <= 0.0
        || layer.presentationValue(keyPath) == to) {
        layer.setModelValue(keyPath, to);
        return;
    }
    const Block &block = stack.back();
    // The animation starts from the presentation value, so an interrupted animation continues from
    // what is on screen.
    auto animation = BasicAnimation::create(keyPath, layer.presentationValue(keyPath), to);
    animation->setDuration(block.options.duration);
    animation->setBeginOffset(block.options.delay);
    animation->setCurve(block.options.curve);
    // During the delay the old value stays on screen instead of the new model value.
    animation->setFillBackwards(true);
    std::shared_ptr<BlockState> state = block.state;
    ++state->pending;
    animation->setOnStop([state](bool finished) { state->animationStopped(finished); });
    // The model takes the new value before the animation is added, so the model already holds the
    // end value when the animation ends and is removed.
    layer.setModelValue(keyPath, to);
    layer.addAnimation(animation, keyPath);
}

} // namespace ui
