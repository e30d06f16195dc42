#pragma once

#include <QString>
#include <memory>

class GRIpadOAuthController;

// Hears how a Sina Weibo sign-in on the PIN screen ended. Held weakly; each does nothing by
// default.
class GRIpadOAuthControllerDelegate {
public:
    GRIpadOAuthControllerDelegate() : m_alive(std::make_shared<bool>(true)) {}
    GRIpadOAuthControllerDelegate(const GRIpadOAuthControllerDelegate &) : GRIpadOAuthControllerDelegate() {}
    GRIpadOAuthControllerDelegate &operator=(const GRIpadOAuthControllerDelegate &) { return *this; }
    virtual ~GRIpadOAuthControllerDelegate() = default;

    // The user tapped Cancel.
    virtual void GRIpadOAuthControllerCanceled(GRIpadOAuthController *) {}
    // The user declined on the authorisation page; the screen closes its sheet a second later.
    virtual void GRIpadOAuthControllerFailed(GRIpadOAuthController *) {}
    // The PIN was exchanged for an access token, which the engine now holds.
    virtual void GRIpadOAuthControllerAuthenticatedWithUsername(GRIpadOAuthController *, const QString & /*username*/) {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};
