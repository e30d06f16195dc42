#pragma once

#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/TextDrawing.h"

// The look of an item row in one state, taken from the theme at the moment of asking: the marked
// style while the row is selected or highlighted, else the read or the unread one.
class GRItemRowStyle {
public:
    struct Flags {
        bool read = false;
        bool keptUnread = false;
        bool starred = false;
        bool liked = false;
        bool shared = false;
    };

    GRItemRowStyle(bool marked, const Flags &flags) : m_marked(marked), m_flags(flags) {}

    ui::TextStyle title() const;
    ui::TextStyle summary() const;
    ui::TextStyle source() const;
    // Null when the row has none.
    ui::Image bgImage() const;
    ui::Image unreadIcon() const;
    ui::Image serviceIcon() const;

private:
    enum class State { Marked = 0, Read = 1, Unread = 2 };
    State state() const;

    bool m_marked;
    Flags m_flags;
};
