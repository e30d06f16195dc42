#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <memory>

// The one listener of the Facebook manager: the share under way or the settings' Facebook row.
// `method` is the REST method of a call, empty for a dialog. Held weakly; every method does
// nothing by default.
class GRFacebookManagerDelegate {
public:
    GRFacebookManagerDelegate() : m_alive(std::make_shared<bool>(true)) {}
    GRFacebookManagerDelegate(const GRFacebookManagerDelegate &) : GRFacebookManagerDelegate() {}
    GRFacebookManagerDelegate &operator=(const GRFacebookManagerDelegate &) { return *this; }
    virtual ~GRFacebookManagerDelegate() = default;

    virtual void loginSuccessed() {}
    virtual void loginFailed() {}
    virtual void logout() {}
    virtual void publishSuccessed(const QString & /*method*/) {}
    virtual void publishFailed(const QString & /*method*/, const foundation::Error &) {}
    // A dialog was cancelled, on its page or with its close button: nothing was published.
    virtual void publishCancelled() {}
    virtual void loginDialogWillDisappear() {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};
