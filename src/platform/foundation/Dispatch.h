#pragma once

#include <functional>

class QObject;

namespace foundation {

// Hand-off to the main thread, the thread that owns the application object, every screen
// and the main store context. Once the application object is gone (the process is ending),
// work handed over is dropped: a worker still finishing then has no main thread to report to.

bool isMainThread();

// Always queued, even from the main thread: runs on a later turn of the main event loop.
void runOnMainThread(std::function<void()> work);

// As above, but skipped when `context` (an object living on the main thread) is gone by then.
void runOnMainThread(const QObject *context, std::function<void()> work);

// Runs inline on the main thread; from a worker, queues the work and blocks until it ran.
// The main thread must never wait for a worker that is itself waiting here.
void runOnMainThreadAndWait(std::function<void()> work);

} // namespace foundation
