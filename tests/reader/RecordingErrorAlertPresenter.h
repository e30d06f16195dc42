#pragma once

#include "reader/GRErrorAlertPresenter.h"
#include "reader/GRErrorManager.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

// Stands in for the screen's alerts while it lives: records each error alert and keeps it up until
// dismissed, as a user would.
class RecordingErrorAlertPresenter : public GRErrorAlertPresenter {
public:
    struct Alert {
        QString title;
        QString message;
        QString button;
    };

    RecordingErrorAlertPresenter() { GRErrorManager::sharedInstance().setAlertPresenter(this); }
    ~RecordingErrorAlertPresenter() override
    {
        dismiss();
        GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
    }

    void showAlert(const QString &title, const QString &message, const QString &buttonTitle,
                   std::function<void()> dismissed) override
    {
        shown.push_back({title, message, buttonTitle});
        m_dismissed = std::move(dismissed);
    }
    void dismiss()
    {
        if (m_dismissed)
            std::exchange(m_dismissed, {})();
    }

    std::vector<Alert> shown;

private:
    std::function<void()> m_dismissed;
};
