#include "reading/offline/TransferRelease.h"

#include "net/OWHttpRequest.h"

void releaseTransfer(OWHttpRequest *&request)
{
    if (!request)
        return;
    request->setDelegate(nullptr);
    request->cancel();
    request->deleteLater();
    request = nullptr;
}
