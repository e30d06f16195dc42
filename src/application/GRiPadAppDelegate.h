#pragma once

#include "platform/system/ApplicationDelegate.h"
#include "reader/model/GRNonBlockingSave.h"

// The application's delegate. So far it keeps the user's data over the application's life: the
// current account is opened at launch, its store is saved whenever the application leaves the
// screen, and at the quit (or an uncaught exception) its pending edits are stored first, so they
// are sent at the next launch.
class GRiPadAppDelegate : public sys::ApplicationDelegate {
public:
    void applicationDidFinishLaunching() override;
    // Saves without waiting behind an import's save: the application stays in use.
    void applicationWillResignActive() override;
    void applicationWillTerminate() override;
    void terminateWithException(std::exception_ptr exception) override;

private:
    // Writes the settings and the current account's store; waits for an import's save to end.
    static void saveApplication();

    GRNonBlockingSave m_leavingSave;
};
