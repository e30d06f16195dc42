#pragma once

namespace ui {
class ViewController;
}

// Where the services' screens open: as form sheets over the main screen, or over the sheet it
// already shows (without animation then, the sheet being on screen already).
class GRShareSheets {
public:
    static void setMainScreen(ui::ViewController *mainScreen);
    static ui::ViewController *mainScreen();

    // Wraps the screen in a navigation controller in the form-sheet style and presents it.
    static void presentSheet(ui::ViewController *screen);
    // Presents a screen that is a navigation controller itself (the mail composer), animated also
    // over a sheet (the settings sheet of the feedback screen).
    static void presentController(ui::ViewController *controller);
};
