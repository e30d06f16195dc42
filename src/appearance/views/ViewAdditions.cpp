/*
 * Sets the view's alpha to 0 or 1, inside a default-length animation when asked, otherwise at
 * once.
 */
#include "appearance/views/ViewAdditions.h"

#include "platform/ui/views/View.h"
#include "platform/ui/animation/ViewAnimation.h"

void ViewAdditions::setHidden(ui::View &view, bool hidden, bool animated)
{
    const qreal alpha = hidden ? 0 : 1;
    if (animated)
        ui::ViewAnimation::animate({.duration = ui::ViewAnimation::kDefaultDuration}, [&] { view.setAlpha(alpha); });
    else
        view.setAlpha(alpha);
}
