#include "reader/edits/EditTestDoubles.h"

#include "net/Endpoints.h"
#include "reader/edits/GROperation.h"

#include <QUrl>

using testsupport::FakeReply;

EditService::EditService()
    : m_previousBase(Endpoints::sharedInstance().baseURL(Endpoints::Reader))
{
    // The mutex lets setScript swap the script while a request is being answered. Decoding happens
    // outside the lock.
    m_server.route("POST", "/reader/api/0/*", [this](const testsupport::ReceivedRequest &request) {
        const Call call = decode(request);
        std::lock_guard lock(m_mutex);
        return m_script ? m_script(call) : FakeReply::text("OK");
    });
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, m_server.baseUrl());
}

EditService::~EditService()
{
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, m_previousBase);
}

void EditService::setScript(Script script)
{
    std::lock_guard lock(m_mutex);
    m_script = std::move(script);
}

QList<EditService::Call> EditService::calls() const
{
    QList<Call> calls;
    for (const testsupport::ReceivedRequest &request : m_server.requests())
        calls.append(decode(request));
    return calls;
}

EditService::Call EditService::decode(const testsupport::ReceivedRequest &request)
{
    Call call;
    call.path = QString::fromUtf8(request.path);
    call.authorization = request.header("Authorization");
    // Splits the body on '&' and each pair at its first '='. A pair with no '=' or an empty name
    // is skipped. Values are percent-decoded, names are not, so "s=feed%2Fx&ac=edit" gives
    // s:"feed/x" and ac:"edit".
    for (const QByteArray &pair : request.body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0)
            call.form.insert(QString::fromUtf8(pair.left(equals)), QUrl::fromPercentEncoding(pair.mid(equals + 1)));
    }
    return call;
}

FakeEditAccount::FakeEditAccount()
    : m_previousProvider(GREditAccount::setCurrentProvider([this] { return this; }))
{
}

FakeEditAccount::~FakeEditAccount()
{
    GREditAccount::setCurrentProvider(std::move(m_previousProvider));
}

OWHttpRequest::HeaderFields FakeEditAccount::headerFields() const
{
    // The header is "GoogleLogin auth=" followed by `auth`.
    return {{"Authorization", "GoogleLogin auth=" + auth.toUtf8()}};
}

// Counts token requests and suspends the attached queue, if any, so its operations wait.
void FakeEditAccount::requestToken()
{
    ++tokenRequests;
    if (queue)
        queue->suspendOperations();
}

void RecordingQueueOwner::editQueueDidEndOperation(GROperation *operation, bool succeeded)
{
    const QString path = QUrl(operation->functionURL()).path();
    // Section 4 of "/reader/api/0/subscription/edit" onward is "subscription/edit", so a success
    // is logged as "+subscription/edit".
    ended.append((succeeded ? "+" : "-") + path.section('/', 4, -1));
    if (queue) {
        // Adds the number of queued operations still executing when this one ended.
        for (const auto &queued : queue->operations())
            runningAtEnd += queued->isExecuting() ? 1 : 0;
    }
}
