#pragma once

#include <QDateTime>

// Page views shown less than 0.3 seconds apart count once. The moment of the last counted view
// is shared by every session of the process. Main thread only.
class TallyPageViewCounter {
public:
    TallyPageViewCounter() = delete;

    static constexpr qint64 MinimumIntervalMillis = 300;

    // Whether a view shown now counts; when it does, it becomes the last counted one.
    static bool countsViewNow();
    // Forgets the last counted view.
    static void reset();
};
