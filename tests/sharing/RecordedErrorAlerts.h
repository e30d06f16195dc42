#pragma once

#include "reader/GRErrorAlertPresenter.h"
#include "reader/GRErrorManager.h"

#include <QStringList>

// The one shared error alert, recorded as "title: message" and closed at once, for its lifetime.
struct RecordedErrorAlerts : GRErrorAlertPresenter {
    RecordedErrorAlerts() { GRErrorManager::sharedInstance().setAlertPresenter(this); }
    ~RecordedErrorAlerts() override { GRErrorManager::sharedInstance().setAlertPresenter(nullptr); }
    RecordedErrorAlerts(const RecordedErrorAlerts &) = delete;
    RecordedErrorAlerts &operator=(const RecordedErrorAlerts &) = delete;

    void showAlert(const QString &title, const QString &message, const QString &, std::function<void()> dismissed) override
    {
        shown << title + ": " + message;
        dismissed();
    }
    QStringList shown;
};
