#pragma once

class GRShareProgressDelegate;
namespace ui {
class ViewController;
}

// Puts the sharing services behind the reader's and the browser's share button: their service
// list and note composer, the share and feedback pane of the settings, the main screen the
// services' sheets open on, and the overlay their progress shows in.
class GRSharingServices {
public:
    static void install(ui::ViewController *mainScreen, GRShareProgressDelegate *progress);
    // Makes the services' sessions in memory follow the reader account: on each change of the
    // current account they are taken again from its settings, and the sign-in cookies of the
    // previous one go. Once per process; install does it.
    static void followReaderAccount();
    // Tells the web engine the schemes the services' pages report back by; before the
    // application object exists, since the engine takes no scheme once it runs.
    static void registerWebSchemes();
};
