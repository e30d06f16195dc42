#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

#include <functional>

namespace ui {

// Follows a touch on a table's rows for selection: the table highlights the row when the touch
// goes down and selects it when the touch comes up where it went down. The touch stays with the view
// under it (a click on a row's label is still a click on the row), and any gesture that takes the
// touch — the table's own scrolling first — or a move beyond a finger's slack cancels it.
class TableRowTouchRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    struct Hooks
    {
        // Answers whether the table follows this touch.
        std::function<bool(const Touch &)> pressed;
        std::function<void()> cancelled;
        std::function<void()> released;
    };

    explicit TableRowTouchRecognizer(Hooks hooks);

    void touchBegan(const Touch &touch) override;
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;
    void touchCancelled() override;

private:
    Hooks m_hooks;
    bool m_following = false;
};

} // namespace ui
