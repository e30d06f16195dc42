#include "application/GRQuitKey.h"

#include <QCoreApplication>
#include <QKeyEvent>

GRQuitKey::GRQuitKey(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool GRQuitKey::eventFilter(QObject *, QEvent *event)
{
    // Taken where it arrives first (the window, before the widget with the focus): it counts once
    // and no text field or web page keeps it.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->isAutoRepeat() || key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Q))
        return false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}
