#pragma once

#include "reader/edits/GREditAccount.h"
#include "reader/edits/GREditQueue.h"
#include "reader/edits/GREditQueueOwner.h"
#include "support/FakeHttpServer.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

// A Reader service for edit calls: every POST under "/reader/api/0/" is decoded and answered
// by the reply script (200 "OK" by default), and the Reader endpoint points at it while it lives.
class EditService {
public:
    struct Call {
        QString path;
        QMap<QString, QString> form;
        QByteArray authorization;
    };
    using Script = std::function<testsupport::FakeReply(const Call &)>;

    EditService();
    ~EditService();

    void setScript(Script script);
    QList<Call> calls() const;
    int callCount() const { return m_server.requestCount(); }
    QString baseUrl() const { return m_server.baseUrl(); }

    static Call decode(const testsupport::ReceivedRequest &request);

private:
    mutable std::mutex m_mutex;
    Script m_script;
    QString m_previousBase;
    testsupport::FakeHttpServer m_server;
};

// The current account as edits see it while it lives; a token request suspends the queue as the
// account does.
class FakeEditAccount : public GREditAccount {
public:
    FakeEditAccount();
    ~FakeEditAccount() override;

    QString token() const override { return currentToken; }
    OWHttpRequest::HeaderFields headerFields() const override;
    void requestToken() override;

    QString currentToken = QStringLiteral("token-1");
    QString auth = QStringLiteral("auth-1");
    int tokenRequests = 0;
    GREditQueue *queue = nullptr;

private:
    std::function<GREditAccount *()> m_previousProvider;
};

// Records what the queue asks of its account.
class RecordingQueueOwner : public GREditQueueOwner {
public:
    void setStatus(int newStatus) override { statuses.append(newStatus); }
    void runSynchronize() override { ++synchronizations; }
    void editQueueDidEndOperation(GROperation *operation, bool succeeded) override;

    QList<int> statuses;
    int synchronizations = 0;
    // "+<path>" or "-<path>" per ended call, in order.
    QStringList ended;
    // Calls that were running while an ended call was reported (must stay 0).
    int runningAtEnd = 0;
    GREditQueue *queue = nullptr;
};
