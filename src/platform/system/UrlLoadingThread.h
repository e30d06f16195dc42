#pragma once

class QNetworkAccessManager;
class QThread;

namespace sys {

// The one thread where HTTP exchanges run, so that receiving a large body never holds up the
// main event loop. It starts on first use and stops when the application object goes.
class UrlLoadingThread {
public:
    static QThread *thread();
    // The manager of the loading thread; call it on that thread only.
    static QNetworkAccessManager *networkAccessManager();
    // Drops the answers to authentication challenges the manager keeps (and its idle
    // connections), so the next challenge is answered from the credential storage again.
    // Main thread only; runs on the loading thread before any request started later.
    static void forgetAnsweredChallenges();
};

} // namespace sys
