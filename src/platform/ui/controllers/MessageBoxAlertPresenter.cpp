/*
 * Shows each alert as a message box over the key window and keeps a map from alert to box, so
 * dismiss and update can find the box later. A click on a box button is mapped back to the alert's
 * button index and passed to the alert, which then asks this presenter to dismiss it.
 */
#include "platform/ui/controllers/MessageBoxAlertPresenter.h"

#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/views/Window.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

void MessageBoxAlertPresenter::present(AlertView *alert)
{
    auto *box = new QMessageBox(Window::keyWindow());
    // An alert without a title uses a fixed window title and puts its message in the main text. An
    // alert with a title puts the message in the informative text instead.
    box->setWindowTitle(alert->title().isEmpty() ? QStringLiteral("Quillfeed") : alert->title());
    box->setText(alert->title().isEmpty() ? alert->message() : alert->title());
    if (!alert->title().isEmpty())
        box->setInformativeText(alert->message());
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        // If one index is both cancel and destructive, the reject role wins.
        const auto role = i == alert->cancelButtonIndex() ? QMessageBox::RejectRole
                          : i == alert->destructiveButtonIndex() ? QMessageBox::DestructiveRole
                                                                 : QMessageBox::AcceptRole;
        // Buttons are added in index order, so a button's position in this list is its index in
        // the alert.
        buttons.append(box->addButton(alert->buttonTitleAtIndex(i), role));
    }
    // The alert may be deleted while its box is still up; the guard stops the click from reaching
    // a deleted alert.
    QPointer<AlertView> guard(alert);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [guard, buttons](QAbstractButton *button) {
        if (guard)
            guard->dismissWithClickedButtonIndex(int(buttons.indexOf(button)), true);
    });
    // The box deletes itself once closed, and the QPointer stored in the map then reads null.
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_boxes.insert(alert, box);
    box->open();
}

void MessageBoxAlertPresenter::dismiss(AlertView *alert)
{
    // The entry is removed before the box closes, so a later dismiss or update for this alert
    // finds nothing.
    if (QPointer<QMessageBox> box = m_boxes.take(alert); box)
        box->close();
}

void MessageBoxAlertPresenter::update(AlertView *alert)
{
    // The message is written into whichever field present() used for it.
    if (QPointer<QMessageBox> box = m_boxes.value(alert); box) {
        if (alert->title().isEmpty())
            box->setText(alert->message());
        else
            box->setInformativeText(alert->message());
    }
}

} // namespace ui
