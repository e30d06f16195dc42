/*
 * Keeps two pull-down views in a scroller, one just above its content and one just below, and
 * reads the scroller's offset to judge pulls. update makes the views lazily, so feedback and
 * turnFor do nothing until it has run. Both views are kHeight tall, and a pull counts once the
 * content is dragged further past its edge than the view's height. The views are held as
 * QPointers, so they null themselves if deleted elsewhere.
 */
#include "reading/reader/GRReaderPullViews.h"

#include "platform/foundation/StringsTable.h"
#include "platform/ui/tables/ScrollView.h"
#include "reader/model/GRItem.h"
#include "reading/list/GRiPadItemPullDownView.h"

GRReaderPullViews::~GRReaderPullViews()
{
    // Only a view no longer in a superview is deleted here; a view still in a scroller is not.
    for (GRiPadItemPullDownView *view : {m_top.data(), m_bottom.data()})
        if (view && !view->superview())
            delete view;
}

void GRReaderPullViews::update(ui::ScrollView *scroller, double width, GRItem *previous, GRItem *next)
{
    if (!scroller)
        return;
    const double height = scroller->contentSize().height();
    // The top view sits just above the content at y -65 and the bottom one at the content's
    // height, both outside the page until it is pulled.
    const QRectF topFrame(0, -kHeight, width, kHeight);
    const QRectF bottomFrame(0, height, width, kHeight);
    const auto flexible = ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleRightMargin;
    if (!m_top) {
        m_top = new GRiPadItemPullDownView(topFrame, true);
        m_top->setAutoresizingMask(flexible);
    }
    if (!m_bottom) {
        m_bottom = new GRiPadItemPullDownView(bottomFrame, false);
        m_bottom->setAutoresizingMask(flexible);
    }
    // Removing and re-adding moves the views into this scroller even if they were in another one.
    m_top->removeFromSuperview();
    m_bottom->removeFromSuperview();
    m_top->setFrame(topFrame);
    m_bottom->setFrame(bottomFrame);
    scroller->addSubview(m_top);
    scroller->addSubview(m_bottom);

    m_top->setViewHidden(!previous);
    if (previous)
        m_top->setTitle(previous->title(), previous->source_title());
    // The bottom view always shows; with no next item its arrow hides and it reads "No More
    // Items".
    m_bottom->setViewHidden(false);
    m_bottom->setArrowVisible(next != nullptr);
    if (next)
        m_bottom->setTitle(next->title(), next->source_title());
    else
        m_bottom->setTitle(foundation::localizedString(QStringLiteral("No More Items")), QString());
}

double GRReaderPullViews::pastTop(ui::ScrollView *scroller)
{
    // Positive once the content is pulled down past its top; an offset y of -80 gives 80.
    return -scroller->contentOffset().y();
}

double GRReaderPullViews::pastBottom(ui::ScrollView *scroller)
{
    // Example: offset 1000, frame height 700 and content height 1600 give 100, which is past the
    // bottom view's 65, so letting go turns the page down.
    return scroller->contentOffset().y() + scroller->frame().height() - scroller->contentSize().height();
}

void GRReaderPullViews::feedback(ui::ScrollView *scroller) const
{
    if (m_top)
        m_top->setArrowRotate(pastTop(scroller) > m_top->frame().height());
    if (m_bottom)
        m_bottom->setArrowRotate(pastBottom(scroller) > m_bottom->frame().height());
}

GRReaderPullViews::Turn GRReaderPullViews::turnFor(ui::ScrollView *scroller, bool hasPrevious, bool hasNext) const
{
    // The top is checked first; a pull past an edge with no neighbour there turns nothing.
    if (m_top && pastTop(scroller) > m_top->frame().height())
        return hasPrevious ? Turn::PageUp : Turn::None;
    if (m_bottom && pastBottom(scroller) > m_bottom->frame().height())
        return hasNext ? Turn::PageDown : Turn::None;
    return Turn::None;
}

void GRReaderPullViews::updateTheme()
{
    for (GRiPadItemPullDownView *view : {m_top.data(), m_bottom.data()})
        if (view)
            view->updateTheme();
}
