/*
 * Swaps the view held in a slot and makes the new one a subview of the owner.
 */
#include "platform/ui/tables/OwnedSubview.h"

#include "platform/ui/views/View.h"

namespace ui {

void replaceOwnedSubview(View &owner, QPointer<View> &slot, View *view)
{
    // The same view again: nothing happens.
    if (slot == view)
        return;
    if (View *old = slot) {
        old->removeFromSuperview();
        old->deleteLater();
    }
    slot = view;
    if (view)
        owner.addSubview(view);
}

} // namespace ui
