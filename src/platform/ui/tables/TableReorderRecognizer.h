#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

#include <functional>

namespace ui {

// Takes a touch that starts on a row's reorder grip at once, before the table can scroll, and
// hands its moves and its end to the table, which drags the row.
class TableReorderRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    struct Hooks
    {
        // Answers whether the touch starts a drag (the table has begun it).
        std::function<bool(const Touch &)> began;
        std::function<void(const Touch &)> moved;
        // The drop, also when another gesture took the touch.
        std::function<void()> ended;
    };

    explicit TableReorderRecognizer(Hooks hooks);

    void touchBegan(const Touch &touch) override;
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;
    void touchCancelled() override;

private:
    void drop();

    Hooks m_hooks;
    bool m_dragging = false;
};

} // namespace ui
