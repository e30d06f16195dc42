#pragma once

#include "platform/ui/controllers/AlertPresenter.h"

#include <QHash>
#include <QPointer>

class QMessageBox;

namespace ui {

// Shows alerts as window-modal message boxes that do not block the caller.
class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    void present(AlertView *alert) override;
    void dismiss(AlertView *alert) override;
    void update(AlertView *alert) override;

private:
    QHash<AlertView *, QPointer<QMessageBox>> m_boxes;
};

} // namespace ui
