#pragma once

#include <QString>
#include <functional>

// Puts the error alert on screen. The reader library knows no screens: the application
// installs a presenter over its alert views (GRErrorManager::setAlertPresenter).
class GRErrorAlertPresenter {
public:
    virtual ~GRErrorAlertPresenter() = default;

    // Shows an alert with one button; `dismissed` runs once, on the main thread, when the user
    // closed it.
    virtual void showAlert(const QString &title, const QString &message, const QString &buttonTitle,
                           std::function<void()> dismissed) = 0;
};
