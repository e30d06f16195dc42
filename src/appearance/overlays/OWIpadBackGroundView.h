#pragma once

#include "platform/ui/views/View.h"

// The backdrop of a tablet board overlay: takes every touch of the window while the overlay is up.
class OWIpadBackGroundView : public ui::View {
    Q_OBJECT
public:
    OWIpadBackGroundView() = default;
};
