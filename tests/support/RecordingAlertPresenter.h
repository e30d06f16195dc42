#pragma once

// Header-only so that only tests that show alerts link the UI layer.
#include "platform/ui/controllers/AlertPresenter.h"
#include "platform/ui/controllers/AlertView.h"

#include <QList>
#include <QPointer>

// Records alerts instead of showing them, installs itself for its lifetime, and lets a test pick
// a button of the alert on top.
class RecordingAlertPresenter : public ui::AlertPresenter
{
public:
    RecordingAlertPresenter() { ui::AlertPresenter::install(this); }
    ~RecordingAlertPresenter() override { ui::AlertPresenter::install(nullptr); }

    void present(ui::AlertView *alert) override
    {
        shown.append(alert);
        visible.append(alert);
    }
    void dismiss(ui::AlertView *alert) override { visible.removeAll(alert); }

    ui::AlertView *top() const { return visible.isEmpty() ? nullptr : visible.last().data(); }
    void clickButton(int index)
    {
        if (ui::AlertView *alert = top())
            alert->dismissWithClickedButtonIndex(index, true);
    }

    QList<QPointer<ui::AlertView>> shown;
    QList<QPointer<ui::AlertView>> visible;
};
