/*
 * Creates one alert view per request and keeps its dismissal callback, keyed by the view, until
 * the delegate callback takes the callback out and runs it.
 */
#include "mainscreen/GRErrorAlertScreenPresenter.h"

#include "platform/ui/controllers/AlertView.h"

GRErrorAlertScreenPresenter::~GRErrorAlertScreenPresenter()
{
    // Alerts still open at destruction have their delegate cleared first, so they no longer point
    // back at this presenter.
    for (ui::AlertView *alert : m_dismissed.keys()) {
        alert->setDelegate(nullptr);
        alert->deleteLater();
    }
}

void GRErrorAlertScreenPresenter::showAlert(const QString &title, const QString &message,
                                            const QString &buttonTitle, std::function<void()> dismissed)
{
    auto *alert = new ui::AlertView(title, message, this, buttonTitle);
    m_dismissed.insert(alert, std::move(dismissed));
    alert->show();
}

void GRErrorAlertScreenPresenter::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int)
{
    const std::function<void()> dismissed = m_dismissed.take(alert);
    alert->deleteLater();
    if (dismissed)
        dismissed();
}
