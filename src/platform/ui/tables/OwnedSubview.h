#pragma once

#include <QPointer>

namespace ui {

class View;

// Puts `view` into `slot` as a subview of `owner`, which owns it from then on; the view it replaces
// leaves and is deleted (later, as it may be in the middle of handling an event).
void replaceOwnedSubview(View &owner, QPointer<View> &slot, View *view);

} // namespace ui
