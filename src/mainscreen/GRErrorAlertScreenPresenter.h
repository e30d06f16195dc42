/*
 * Declares the presenter that shows reader error alerts as alert views and, acting as their
 * delegate, runs each stored dismissal callback.
 */
#pragma once

#include "platform/ui/controllers/AlertViewDelegate.h"
#include "reader/GRErrorAlertPresenter.h"

#include <QHash>

namespace ui {
class AlertView;
}

// Shows the reader's error alerts as the screen's alert views.
class GRErrorAlertScreenPresenter : public GRErrorAlertPresenter, public ui::AlertViewDelegate {
public:
    GRErrorAlertScreenPresenter() = default;
    ~GRErrorAlertScreenPresenter() override;
    GRErrorAlertScreenPresenter(const GRErrorAlertScreenPresenter &) = delete;
    GRErrorAlertScreenPresenter &operator=(const GRErrorAlertScreenPresenter &) = delete;

    void showAlert(const QString &title, const QString &message, const QString &buttonTitle,
                   std::function<void()> dismissed) override;

    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int buttonIndex) override;

private:
    // Callbacks of alerts not yet dismissed, keyed by alert; an entry is taken out when its alert
    // is dismissed.
    QHash<ui::AlertView *, std::function<void()>> m_dismissed;
};
