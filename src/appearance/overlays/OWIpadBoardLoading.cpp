/*
 * The tablet family's window-wide overlay. It has no container and centres its label with the
 * rounding taken before halving. It shares OWIpadLoadingFactory's counter and puts a white panel
 * over a fresh backdrop on show.
 */
#include "appearance/overlays/OWIpadBoardLoading.h"

#include "appearance/overlays/OWIpadLoadingFactory.h"
#include "appearance/overlays/OWIpadBackGroundView.h"

std::shared_ptr<OWIpadBoardLoading> OWIpadBoardLoading::create(const QString &loadingText, const QString &successedText)
{
    // Built with new because the constructor is private. hidePanel needs the object to be owned by
    // a shared_ptr.
    return std::shared_ptr<OWIpadBoardLoading>(new OWIpadBoardLoading(loadingText, successedText));
}

OWIpadBoardLoading::OWIpadBoardLoading(const QString &loadingText, const QString &successedText)
    : OWLoadingOverlay(nullptr, loadingText, successedText, LabelLayout::TextWidthRoundedFirst, OWIpadLoadingFactory::counter())
{
}

void OWIpadBoardLoading::show()
{
    // true gives the panel a white background, which is never reset afterwards.
    showOverBackdrop(new OWIpadBackGroundView(), true);
}

void OWIpadBoardLoading::hide(bool successed)
{
    hidePanel(successed);
}
