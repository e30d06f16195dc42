/*
 * Gives a page its pooling identifier, lets its side margins flex on resize, and drops its index
 * when it is pooled.
 */
#include "reading/reader/GRPage.h"

#include "reading/reader/GRPageView.h"

GRPage::GRPage(const QString &identifier) : m_identifier(identifier)
{
    setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleRightMargin);
}

void GRPage::prepareForReuse()
{
    m_index = NotPlaced;
}
