#pragma once

#include "platform/ui/views/View.h"

// The backdrop of a board overlay: clear, draws nothing, and takes every touch of the window
// while the overlay is up.
class OWBackGroundView : public ui::View {
    Q_OBJECT
public:
    OWBackGroundView();
};
