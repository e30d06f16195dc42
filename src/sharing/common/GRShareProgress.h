#pragma once

#include <QString>

// The one overlay that shows a share's progress and result for every service: the application's
// delegate shows it.
class GRShareProgressDelegate {
public:
    virtual ~GRShareProgressDelegate() = default;
    virtual void willStartSendWithText(const QString & /*loadingText*/, const QString & /*successText*/) {}
    virtual void didFinishSendWithStatus(bool /*succeeded*/) {}
};

// Where the services report progress; nothing shows until the application installs its delegate.
class GRShareProgress {
public:
    static void setDelegate(GRShareProgressDelegate *delegate);
    static GRShareProgressDelegate *delegate();

    static void willStartSendWithText(const QString &loadingText, const QString &successText);
    static void didFinishSendWithStatus(bool succeeded);
};
