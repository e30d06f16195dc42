#pragma once

#include <QString>

namespace ui {
class Button;
class View;
} // namespace ui

// The themed pieces of the navigation bars of the info popover's forms and of the feed search:
// the small text buttons and the title label, in the popover's look or in the search's.
namespace GRThemedBarItems {

enum class Look { Popover, Search };

ui::Button *button(const QString &title, Look look);
ui::View *titleLabel(const QString &title, Look look);

} // namespace GRThemedBarItems
