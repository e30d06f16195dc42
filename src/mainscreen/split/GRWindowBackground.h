#pragma once

namespace ui {
class Window;
}

// The backdrop the panes slide over: the theme's subscription-list background, tiled over the window
// at launch.
struct GRWindowBackground
{
    static void paint(ui::Window &window);
};
