/*
 * Installs itself as an application-wide event filter for its lifetime and sets the flag on any
 * paint event to a TableViewCell, never consuming the event.
 */
#include "FirstRowPaint.h"

#include "platform/ui/tables/TableViewCell.h"

#include <QCoreApplication>
#include <QEvent>

FirstRowPaint::FirstRowPaint()
{
    QCoreApplication::instance()->installEventFilter(this);
}

FirstRowPaint::~FirstRowPaint()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool FirstRowPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && qobject_cast<ui::TableViewCell *>(watched))
        m_painted = true;
    return false;
}
