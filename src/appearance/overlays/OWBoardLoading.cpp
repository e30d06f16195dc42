/*
 * The base family's window-wide overlay. It has no container, lets its text shrink to the panel's
 * width, and shares OWLoadingFactory's nesting counter. On show it puts a fresh transparent
 * backdrop under the panel.
 */
#include "appearance/overlays/OWBoardLoading.h"

#include "appearance/overlays/OWLoadingFactory.h"
#include "appearance/overlays/OWBackGroundView.h"

std::shared_ptr<OWBoardLoading> OWBoardLoading::create(const QString &loadingText, const QString &successedText)
{
    // The constructor is private, so the shared_ptr is built with new. Shared ownership is needed
    // because hidePanel calls shared_from_this.
    return std::shared_ptr<OWBoardLoading>(new OWBoardLoading(loadingText, successedText));
}

OWBoardLoading::OWBoardLoading(const QString &loadingText, const QString &successedText)
    : OWLoadingOverlay(nullptr, loadingText, successedText, LabelLayout::PanelWidthShrinking, OWLoadingFactory::counter())
{
}

void OWBoardLoading::show()
{
    // false keeps the panel's own image background instead of turning it white.
    showOverBackdrop(new OWBackGroundView(), false);
}

void OWBoardLoading::hide(bool successed)
{
    hidePanel(successed);
}
