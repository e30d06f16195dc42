#pragma once

#include "platform/ui/gestures/Touch.h"
#include "platform/ui/views/View.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;

// Turns the left mouse button into one touch and hands it to the gesture recognisers of the view it
// starts on and of that view's superviews. Once a recogniser takes the touch, the view under it
// hears touchesCancelled and no further mouse events of that touch.
class TouchDispatcher : public QObject
{
public:
    static TouchDispatcher &instance();

    void ensureInstalled();
    void forget(GestureRecognizer *recognizer);
    // Whether a recogniser may begin now: its delegate agrees and no other recogniser of this touch
    // that already began excludes it. Other recognisers still waiting fail when it begins.
    bool mayRecognize(GestureRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ActiveTouch
    {
        QPointer<QWidget> target;
        QPointer<View> hitView;
        std::vector<QPointer<GestureRecognizer>> recognizers;
        bool claimed = false;
    };

    void begin(QWidget *target, const Touch &touch);
    bool move(const Touch &touch);
    bool end(const Touch &touch);
    bool claimIfRecognized();
    static bool simultaneous(GestureRecognizer *a, GestureRecognizer *b);

    bool m_installed = false;
    std::optional<ActiveTouch> m_active;
    // Qt hands an ignored mouse event on to the parents; each is handled once.
    int m_lastType = 0;
    quint64 m_lastTimestamp = 0;
    QPointF m_lastGlobal;
};

} // namespace ui
