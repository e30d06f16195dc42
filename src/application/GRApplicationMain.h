#pragma once

// One run of the application inside an existing QApplication: the reader's alerts on screen, one
// window with its delegate, the launch, and the event loop until the application quits (by its
// quit key, its window closed, or a quit signal). Only one copy runs per profile: a later one
// brings the first to the front and ends; the profile stays this copy's until its process ends.
class GRApplicationMain {
public:
    // The event loop's exit status; 0 at once when another copy runs and came to the front, 1
    // when it did not answer.
    static int run();
};
