/*
 * Forwards share progress to whichever delegate was last installed, held in a function-local
 * static pointer. With none installed both reports are dropped, and setting null uninstalls it.
 * The delegate is never deleted here, so its owner must uninstall it before destroying it.
 */
#include "sharing/common/GRShareProgress.h"

namespace {

GRShareProgressDelegate *&installed()
{
    static GRShareProgressDelegate *delegate = nullptr;
    return delegate;
}

} // namespace

void GRShareProgress::setDelegate(GRShareProgressDelegate *delegate)
{
    installed() = delegate;
}

GRShareProgressDelegate *GRShareProgress::delegate()
{
    return installed();
}

void GRShareProgress::willStartSendWithText(const QString &loadingText, const QString &successText)
{
    if (installed())
        installed()->willStartSendWithText(loadingText, successText);
}

void GRShareProgress::didFinishSendWithStatus(bool succeeded)
{
    if (installed())
        installed()->didFinishSendWithStatus(succeeded);
}
