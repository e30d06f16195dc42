/*
 * Builds the tiny overlay with a text-wide label and the factory's shared nesting counter. Show
 * and hide go straight to the shared overlay steps.
 */
#include "appearance/overlays/OWTinyLoading.h"

#include "appearance/overlays/OWLoadingFactory.h"

std::shared_ptr<OWTinyLoading> OWTinyLoading::create(ui::View *container, const QString &loadingText, const QString &successedText)
{
    // Plain new is used because the constructor is private, out of std::make_shared's reach.
    return std::shared_ptr<OWTinyLoading>(new OWTinyLoading(container, loadingText, successedText));
}

OWTinyLoading::OWTinyLoading(ui::View *container, const QString &loadingText, const QString &successedText)
    : OWLoadingOverlay(container, loadingText, successedText, LabelLayout::TextWidth, OWLoadingFactory::counter())
{
}

void OWTinyLoading::show()
{
    showInContainerOrFirstWindow();
}

void OWTinyLoading::hide(bool successed)
{
    hidePanel(successed);
}
