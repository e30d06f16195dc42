/*
 * Keeps an alert's title, message, buttons and visibility, and hands showing, updating and hiding
 * to whichever presenter is current at the time of each call. show() marks the alert visible and
 * asks the presenter to put it up. The presenter reports a pick by calling
 * dismissWithClickedButtonIndex, which tells the delegate in three steps and has the presenter
 * take the alert down between the second and third. The installed presenter is one global shared
 * by every alert.
 */
#include "platform/ui/controllers/AlertView.h"

#include "platform/ui/controllers/AlertPresenter.h"
#include "platform/ui/controllers/MessageBoxAlertPresenter.h"

#include <QCoreApplication>

namespace ui {

namespace {
// Not owned; install() sets it, and nullptr means the message-box presenter is used.
AlertPresenter *g_presenter = nullptr;
}

AlertPresenter &AlertPresenter::current()
{
    // Never destroyed: an alert held by a long-lived service can go at exit, after the statics.
    static auto *messageBoxes = new MessageBoxAlertPresenter;
    return g_presenter ? *g_presenter : *messageBoxes;
}

void AlertPresenter::install(AlertPresenter *presenter)
{
    g_presenter = presenter;
}

AlertView::AlertView(Kind kind, const QString &title, AlertViewDelegate *delegate) : m_kind(kind), m_title(title)
{
    setDelegate(delegate);
}

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : AlertView(Kind::Alert, title, delegate)
{
    m_message = message;
    // A null title adds no cancel button, but an empty non-null one still adds a button. Cancel
    // comes first here, so with cancel "Cancel" and others {"OK"} the indices are Cancel 0 and OK
    // 1.
    if (!cancelButtonTitle.isNull())
        m_cancelIndex = addButtonWithTitle(cancelButtonTitle);
    for (const QString &other : otherButtonTitles)
        addButtonWithTitle(other);
}

AlertView::~AlertView()
{
    // An alert deleted while it is up takes what shows it along, or its message box would linger
    // with buttons that answer nobody.
    if (m_visible)
        AlertPresenter::current().dismiss(this);
}

void AlertView::setMessage(const QString &message)
{
    m_message = message;
    if (m_visible)
        AlertPresenter::current().update(this);
    emit messageChanged();
}

int AlertView::addButtonWithTitle(const QString &title)
{
    m_buttons.append(title);
    return int(m_buttons.size()) - 1;
}

void AlertView::setDelegate(AlertViewDelegate *delegate)
{
    m_delegate = delegate;
    // The token expires when the delegate is destroyed, so delegate() then gives nullptr instead
    // of a dangling pointer.
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

AlertViewDelegate *AlertView::delegate() const
{
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void AlertView::show()
{
    // A second show() does nothing, so the presenter is never asked to present the same alert
    // twice.
    if (m_visible)
        return;
    m_visible = true;
    AlertPresenter::current().present(this);
}

void AlertView::showOwnedByApplication()
{
    // With the application as parent, an alert still up at quit is deleted along with it.
    setParent(QCoreApplication::instance());
    m_deleteWhenDismissed = true;
    show();
}

void AlertView::dismissWithClickedButtonIndex(int index, bool)
{
    if (!m_visible)
        return;
    // Cleared before the delegate is called, so a nested dismiss call from a delegate method
    // returns at once.
    m_visible = false;
    // The delegate may delete the alert in any of its methods; the guard is checked before each
    // later step touches the alert.
    QPointer<AlertView> self(this);
    if (auto *d = delegate())
        d->alertViewClickedButtonAtIndex(this, index);
    if (!self)
        return;
    if (auto *d = delegate())
        d->alertViewWillDismissWithButtonIndex(this, index);
    if (!self)
        return;
    AlertPresenter::current().dismiss(this);
    if (auto *d = delegate())
        d->alertViewDidDismissWithButtonIndex(this, index);
    if (self && m_deleteWhenDismissed)
        deleteLater();
}

// Buttons go destructive first, then the others, then cancel last. For destructive "Delete",
// others {"A"} and cancel "Cancel" the indices are Delete 0, A 1 and Cancel 2.
ActionSheet::ActionSheet(const QString &title, AlertViewDelegate *delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : AlertView(Kind::ActionSheet, title, delegate)
{
    if (!destructiveButtonTitle.isNull())
        setDestructiveButtonIndex(addButtonWithTitle(destructiveButtonTitle));
    for (const QString &other : otherButtonTitles)
        addButtonWithTitle(other);
    if (!cancelButtonTitle.isNull())
        setCancelButtonIndex(addButtonWithTitle(cancelButtonTitle));
}

} // namespace ui
