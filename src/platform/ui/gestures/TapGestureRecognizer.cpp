/*
 * A tap fails once the touch strays more than 10 points from where it went down; exactly 10 still
 * counts. On release, a recogniser still Possible asks to be recognised as Ended.
 */
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <QLineF>

namespace ui {

void TapGestureRecognizer::touchMoved(const Touch &touch)
{
    updateTouch(touch);
    if (QLineF(startTouch().globalPosition, touch.globalPosition).length() > kSlack)
        fail();
}

void TapGestureRecognizer::touchEnded(const Touch &touch)
{
    updateTouch(touch);
    if (state() == GestureState::Possible)
        tryToRecognize(GestureState::Ended);
}

} // namespace ui
