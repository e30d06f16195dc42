#include "appearance/views/GRiPadGestrueView.h"

void GRiPadGestrueView::touchesBegan(const QPointF &)
{
    // Not passed on: the backdrop absorbs the touch either way.
    if (m_delegate && m_isTouchable)
        m_delegate->gestrueWebviewDismissed();
}
