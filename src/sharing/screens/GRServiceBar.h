#pragma once

#include <QString>

namespace ui {
class Button;
class Label;
}

// The themed parts of a service sheet's navigation bar.
class GRServiceBar {
public:
    // An untitled button as wide as `sizingText` needs, in the services' style.
    static ui::Button *makeButton(const QString &sizingText);
    static ui::Label *makeTitleLabel(const QString &text);
};
