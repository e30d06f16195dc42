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
};

} // namespace sys
