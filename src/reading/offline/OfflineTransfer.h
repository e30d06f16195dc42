#pragma once

#include <QString>

class OWHttpRequest;
class OWHttpRequestDelegate;

// Pictures and article pages larger than this are failures; nothing beyond it is kept.
inline constexpr qint64 OfflineTransferLimit = 20 * 1024 * 1024;

// Starts the GET of a picture or an article page: bounded by the request time-out and the
// watchdog from its start, and by the size limit.
OWHttpRequest *startOfflineTransfer(OWHttpRequestDelegate *delegate, const QString &url, bool indicatorHidden);

// Lets go of a transfer, perhaps from inside one of its own callbacks: its delegate is cleared,
// it is cancelled, it goes on a later turn, and the pointer is cleared. Nothing for none.
void releaseTransfer(OWHttpRequest *&request);
