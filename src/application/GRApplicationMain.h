#pragma once

// One run of the application inside an existing QApplication: the reader's alerts on screen, one
// window with its delegate, the launch, and the event loop until the application quits.
class GRApplicationMain {
public:
    // The event loop's exit status.
    static int run();
};
