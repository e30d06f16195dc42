/*
 * Claims a touch only when it begins on a reorder control or inside one, and passes its moves and
 * its end to the table's hooks. m_dragging is set only when the began hook accepts the drag. Moves
 * and the end are forwarded only while it is set, and drop clears it, so ended runs at most once
 * per drag, whether the touch ended or was cancelled.
 */
#include "platform/ui/tables/TableReorderRecognizer.h"

#include "platform/ui/tables/TableCellReorderControl.h"

namespace ui {

namespace {

bool startsOnGrip(const Touch &touch)
{
    // Walks up the superview chain, so a touch on any subview of the grip counts too.
    for (const View *view = touch.view; view; view = view->superview())
        if (qobject_cast<const TableCellReorderControl *>(view))
            return true;
    return false;
}

} // namespace

TableReorderRecognizer::TableReorderRecognizer(Hooks hooks) : m_hooks(std::move(hooks)) {}

void TableReorderRecognizer::touchBegan(const Touch &touch)
{
    GestureRecognizer::touchBegan(touch);
    // The recognizer fails when the touch is not on a grip or the Began state cannot be reached.
    if (!startsOnGrip(touch) || !tryToRecognize(GestureState::Began))
        return fail();
    m_dragging = m_hooks.began(touch);
    // The table declined the drag. m_dragging stays false, so later moves and the end are ignored.
    if (!m_dragging)
        setState(GestureState::Cancelled);
}

void TableReorderRecognizer::touchMoved(const Touch &touch)
{
    updateTouch(touch);
    if (!m_dragging)
        return;
    setState(GestureState::Changed);
    m_hooks.moved(touch);
}

void TableReorderRecognizer::touchEnded(const Touch &touch)
{
    updateTouch(touch);
    if (!m_dragging)
        return;
    setState(GestureState::Ended);
    drop();
}

void TableReorderRecognizer::touchCancelled()
{
    GestureRecognizer::touchCancelled();
    drop();
}

void TableReorderRecognizer::drop()
{
    if (!m_dragging)
        return;
    // Cleared before the hook runs, so a cancel that arrives during ended does not call it a
    // second time.
    m_dragging = false;
    m_hooks.ended();
}

} // namespace ui
