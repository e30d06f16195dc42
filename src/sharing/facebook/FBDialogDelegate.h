#pragma once

#include "platform/foundation/Error.h"

#include <QUrl>
#include <memory>

class FBDialog;

// Told how a Facebook dialog ended, on the main thread. Held weakly; every method does nothing
// by default.
class FBDialogDelegate {
public:
    FBDialogDelegate() : m_alive(std::make_shared<bool>(true)) {}
    FBDialogDelegate(const FBDialogDelegate &) : FBDialogDelegate() {}
    FBDialogDelegate &operator=(const FBDialogDelegate &) { return *this; }
    virtual ~FBDialogDelegate() = default;

    virtual void dialogDidSucceed(FBDialog *) {}
    // The page's cancel, or the close button.
    virtual void dialogDidCancel(FBDialog *) {}
    virtual void dialogDidFailWithError(FBDialog *, const foundation::Error &) {}
    // A link the user tapped in the page; false keeps it from opening in the browser.
    virtual bool dialogShouldOpenURLInExternalBrowser(FBDialog *, const QUrl &) { return true; }

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};
