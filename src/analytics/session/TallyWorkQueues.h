#pragma once

#include <functional>

// The threads of the SDK's file and network work, so the main thread never waits on either.
// Archive work runs on one serial queue, in the order the main thread asked for it; report
// exchanges run on a queue of their own, beside it. Both queues live as long as the process:
// a send still waiting when the process ends holds nothing up.
class TallyWorkQueues {
public:
    TallyWorkQueues() = delete;

    static void addArchiveWork(std::function<void()> work);
    static void addSendWork(std::function<void()> work);

    static bool isArchiveQueueIdle();
    static bool isIdle();
};
