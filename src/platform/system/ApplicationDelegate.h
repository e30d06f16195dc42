#pragma once

#include <exception>

namespace sys {

// What the application tells its delegate about its life. Every method does nothing by default.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    virtual void applicationDidFinishLaunching() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    virtual void applicationDidReceiveMemoryWarning() {}
    // The last chance to save before an uncaught exception ends the process.
    virtual void terminateWithException(std::exception_ptr) {}
};

} // namespace sys
