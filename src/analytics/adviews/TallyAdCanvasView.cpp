/*
 * Builds a canvas strip row's elements, laid out in portrait only.
 */
#include "analytics/adviews/TallyAdCanvasView.h"

void TallyAdCanvasView::createViewElements()
{
    buildElements(ElementSet::CanvasRow);
}

void TallyAdCanvasView::updateToOrientation()
{
    if (theme() && !isLandscape())
        layOut(Orientation::Portrait);
}
