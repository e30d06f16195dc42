#pragma once

#include <QString>

class OWHttpRequest;
class OWHttpRequestDelegate;

// Starts the GET of a picture or an article page: bounded by the request time-out and the
// watchdog while nothing arrives, and by the standard size and deadline of a transfer nobody
// watches (sys::UrlRequest), however steadily bytes arrive.
OWHttpRequest *startOfflineTransfer(OWHttpRequestDelegate *delegate, const QString &url, bool indicatorHidden);

// Lets go of a transfer, perhaps from inside one of its own callbacks: its delegate is cleared,
// it is cancelled, it goes on a later turn, and the pointer is cleared. Nothing for none.
void releaseTransfer(OWHttpRequest *&request);
