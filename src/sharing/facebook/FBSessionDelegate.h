#pragma once

#include <QtGlobal>

class FBSession;

// Told of the Facebook session's sign-in and sign-out, on the main thread.
class FBSessionDelegate {
public:
    virtual ~FBSessionDelegate() = default;
    virtual void sessionDidLogin(FBSession *, quint64) {}
    virtual void sessionDidLogout(FBSession *) {}
    virtual void sessionWillLogout(FBSession *, quint64) {}
    virtual void sessionDidNotLogin(FBSession *) {}
};
