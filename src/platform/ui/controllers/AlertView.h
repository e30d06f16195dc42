#pragma once

#include "platform/ui/controllers/AlertViewDelegate.h"

#include <QObject>
#include <QStringList>

namespace ui {

class View;

// An alert: title, message and buttons, shown without blocking; the delegate hears the button
// index when the user picks one (or when the program dismisses it). An action sheet is an alert
// shown from a place on screen. How it appears is up to the installed AlertPresenter.
class AlertView : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Alert, ActionSheet };

    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles = {});
    ~AlertView() override;

    Kind kind() const { return m_kind; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    int addButtonWithTitle(const QString &title);
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    int numberOfButtons() const { return int(m_buttons.size()); }
    QStringList buttonTitles() const { return m_buttons; }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    void setDelegate(AlertViewDelegate *delegate);
    AlertViewDelegate *delegate() const;

    bool isVisible() const { return m_visible; }
    void show();
    // Shows an alert nobody else keeps: the application holds it while it is up, so one still up
    // at quit goes with the application, and it deletes itself once dismissed.
    void showOwnedByApplication();
    // Tells the delegate as if the button were picked, then takes the alert away.
    void dismissWithClickedButtonIndex(int index, bool animated);

signals:
    void messageChanged();

protected:
    AlertView(Kind kind, const QString &title, AlertViewDelegate *delegate);
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    void setDestructiveButtonIndex(int index) { m_destructiveIndex = index; }

private:
    Kind m_kind;
    QString m_title;
    QString m_message;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    int m_tag = 0;
    bool m_visible = false;
    bool m_deleteWhenDismissed = false;
    AlertViewDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
};

// An action sheet: a list of choices shown in or from a view.
class ActionSheet : public AlertView
{
    Q_OBJECT
public:
    ActionSheet(const QString &title, AlertViewDelegate *delegate, const QString &cancelButtonTitle,
                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles = {});

    // The presenter shows sheets over the window, wherever they come from.
    void showInView(View *) { show(); }
};

} // namespace ui
