#pragma once

#include "analytics/adshelf/TallyAdDelegate.h"

#include <QString>

// The SDK's options: process-wide values set through the facade on the main thread, and read
// there (a send takes what it needs of them before it leaves the main thread).
struct TallyOptions {
    static constexpr int DefaultPauseSeconds = 10;

    // Given at the start; every new session and the file cache take it.
    QString applicationKey;
    // None (a null text) until set: a session then takes the bundle's version.
    QString appVersion;
    bool adShelfEnabled = false;
    bool udidEnabled = true;
    int pauseSecondsBeforeStartingNewSession = DefaultPauseSeconds;
    bool sessionReportsOnCloseEnabled = true;
    bool sessionReportsOnPauseEnabled = true;
    bool eventLoggingEnabled = true;
    int age = -1;
    QString userID;
    QString gender;
    // Handed to the ad parser of every new session.
    TallyAdDelegateRef adDelegate;
    // The report address, from the application's endpoints; none until it is given.
    QString serverURL;
    QString canvasURL;
    QString landscapeCanvasURL;
    QString appStoreURL;
    // When set, sends read their reply from this property list and post nothing.
    QString savedResponseURL;

    static TallyOptions &shared();
};
