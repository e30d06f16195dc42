#pragma once

#include <QPointF>
#include <QPointer>

#include "platform/ui/views/View.h"

namespace ui {

// One finger on the screen, played by the left mouse button.
struct Touch
{
    QPointer<View> view;   // the view the touch began on
    QPointF globalPosition;
    quint64 timestamp = 0; // milliseconds

    QPointF locationInView(const View *inView) const;
};

} // namespace ui
