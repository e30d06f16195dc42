/*
 * The tablet family's small overlay. It centres its label over the text's own width, shares
 * OWIpadLoadingFactory's counter, and is shown in its container or, without one, in the first
 * window.
 */
#include "appearance/overlays/OWIpadTinyLoading.h"

#include "appearance/overlays/OWIpadLoadingFactory.h"

std::shared_ptr<OWIpadTinyLoading> OWIpadTinyLoading::create(ui::View *container, const QString &loadingText, const QString &successedText)
{
    return std::shared_ptr<OWIpadTinyLoading>(new OWIpadTinyLoading(container, loadingText, successedText));
}

OWIpadTinyLoading::OWIpadTinyLoading(ui::View *container, const QString &loadingText, const QString &successedText)
    : OWLoadingOverlay(container, loadingText, successedText, LabelLayout::TextWidth, OWIpadLoadingFactory::counter())
{
}

void OWIpadTinyLoading::show()
{
    // With no container and no window, nothing is attached, but the overlay still counts as shown.
    showInContainerOrFirstWindow();
}

void OWIpadTinyLoading::hide(bool successed)
{
    hidePanel(successed);
}
