#pragma once

#include "net/OWHttpRequestDelegate.h"

#include <QObject>
#include <QVariantMap>
#include <memory>
#include <vector>

class GRAccount;
class GRListMerge;
class OWHttpRequest;

// The requests of one account: sign-in, edit token and the list requests, each started with a
// context holding its kind ("status"), and the dispatch of their replies. List bodies go to the
// account's list merge. Main thread only.
class GRAccountClient : public QObject, public OWHttpRequestDelegate {
public:
    GRAccountClient(GRAccount &account, GRListMerge &merge);
    ~GRAccountClient() override;

    void run();
    void refresh();
    void login();
    void requestToken();
    // A list request of the kind (2, 3, 4, 5 or 12).
    void requestList(int kind);
    void cancelAll();

    // Ends a request of the kind as failed: the alert its kind asks for, status 0, the delegate told.
    void failRequest(int kind, const foundation::Error &error);

private:
    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;

    // The context also holds the session the request is sent in.
    OWHttpRequest &startRequest(QVariantMap context);
    std::unique_ptr<OWHttpRequest> takeRequest(OWHttpRequest *request);
    void handleLoginReply(const QByteArray &body);
    void handleTokenReply(const QByteArray &body);
    // A token or list call refused with the sign-in in use signs in again once with the stored
    // credentials.
    void signInAgain(const foundation::Error &refusal);
    // A new Auth, or none, begins a new session.
    void setAuth(const QString &auth);

    GRAccount &m_account;
    GRListMerge &m_merge;
    std::vector<std::unique_ptr<OWHttpRequest>> m_requests;
    // From a refusal until a list call is answered (or the refusal is told as a failed sign-in).
    bool m_signingInAgain = false;
    // Counts the Auth values this client has set or cleared: a refusal of a call sent in an
    // earlier session says nothing of the sign-in in use.
    int m_session = 0;
};
