#pragma once

#include "platform/ui/views/View.h"

#include <functional>

// The main screen's root view: tells its controller when its size changed, so the panes follow a
// window that is resized without turning.
class GRSlideSplitView : public ui::View
{
    Q_OBJECT
public:
    using ui::View::View;
    std::function<void()> onResize;

protected:
    void layoutSubviews() override
    {
        if (onResize)
            onResize();
    }
};
