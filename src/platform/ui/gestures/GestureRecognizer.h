#pragma once

#include "platform/ui/gestures/GestureRecognizerDelegate.h"
#include "platform/ui/gestures/Touch.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Base of the recognisers fed by the mouse. Attached to a view (which owns it), it watches every
// touch that starts on that view or inside it, asks its delegate, and calls its targets on each
// change of state. A discrete gesture (tap, swipe) goes straight to Ended.
class GestureRecognizer : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(GestureRecognizer *)>;

    GestureRecognizer();
    ~GestureRecognizer() override;

    // Calls the action while `receiver` lives.
    void addTarget(QObject *receiver, Action action);

    View *view() const;
    GestureState state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    // Disabling a running gesture cancels it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }

    void setDelegate(GestureRecognizerDelegate *delegate);
    GestureRecognizerDelegate *delegate() const;

    QPointF locationInView(const View *view) const;
    const Touch &touch() const { return m_touch; }

    // Fed by the touch dispatcher.
    void attachToView(View *view);
    virtual void touchBegan(const Touch &touch);
    virtual void touchMoved(const Touch &touch) = 0;
    virtual void touchEnded(const Touch &touch) = 0;
    // Another recogniser took the touch, or this one was disabled.
    virtual void touchCancelled();
    // The touch is over, whatever became of it.
    virtual void reset();

    bool isActive() const
    {
        return m_state == GestureState::Began || m_state == GestureState::Changed;
    }

protected:
    // Asks the delegate and the other recognisers of this touch; on yes, moves to `state`
    // (Began or Ended) and calls the targets; on no, fails.
    bool tryToRecognize(GestureState state);
    void setState(GestureState state);
    void fail() { m_state = GestureState::Failed; }
    const Touch &startTouch() const { return m_start; }
    void updateTouch(const Touch &touch) { m_touch = touch; }

private:
    struct Target
    {
        QPointer<QObject> receiver;
        Action action;
    };
    std::vector<Target> m_targets;
    GestureState m_state = GestureState::Possible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    GestureRecognizerDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    Touch m_start;
    Touch m_touch;
};

} // namespace ui
