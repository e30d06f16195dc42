#include "platform/system/UrlLoadingThread.h"

#include "platform/foundation/Assert.h"
#include "platform/system/UrlChallengeResponder.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

namespace sys {

namespace {

QThread *s_thread = nullptr;
QNetworkAccessManager *s_manager = nullptr;
QObject *s_loadingContext = nullptr; // lives on the loading thread, for calls to run there

void stopThread()
{
    if (!s_thread)
        return;
    s_thread->quit();
    s_thread->wait();
    delete s_thread;
    s_thread = nullptr;
}

} // namespace

QThread *UrlLoadingThread::thread()
{
    QF_ASSERT(QCoreApplication::instance());
    if (!s_thread) {
        s_thread = new QThread;
        s_thread->setObjectName(QStringLiteral("UrlLoading"));
        s_loadingContext = new QObject;
        s_loadingContext->moveToThread(s_thread);
        // The manager belongs to the thread and goes with it, on that thread.
        QObject::connect(s_thread, &QThread::finished, s_thread, [] {
            delete s_manager;
            s_manager = nullptr;
            delete s_loadingContext;
            s_loadingContext = nullptr;
        }, Qt::DirectConnection);
        s_thread->start();
        qAddPostRoutine(stopThread);
    }
    return s_thread;
}

QNetworkAccessManager *UrlLoadingThread::networkAccessManager()
{
    QF_ASSERT(s_thread && QThread::currentThread() == s_thread);
    if (!s_manager) {
        // No cache; a cookie jar only requests that handle cookies use; challenges are answered
        // from the credential storage.
        s_manager = new QNetworkAccessManager;
        s_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        s_manager->setAutoDeleteReplies(false);
        QObject::connect(s_manager, &QNetworkAccessManager::authenticationRequired, &UrlChallengeResponder::answer);
    }
    return s_manager;
}

void UrlLoadingThread::forgetAnsweredChallenges()
{
    if (!s_loadingContext)
        return;
    QMetaObject::invokeMethod(s_loadingContext, [] {
        if (s_manager)
            s_manager->clearAccessCache();
    }, Qt::QueuedConnection);
}

} // namespace sys
