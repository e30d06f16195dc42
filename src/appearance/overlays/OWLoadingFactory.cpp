/*
 * Builds the base overlays and routes their shows and hides through one static counter shared with
 * every overlay of the family. Inner shows only count, and only the outermost hide may show
 * success.
 */
#include "appearance/overlays/OWLoadingFactory.h"

#include "appearance/overlays/OWLoadingNestingCounter.h"

std::shared_ptr<OWTinyLoading> OWLoadingFactory::tinyLoadingInView(ui::View *container, const QString &loadingText,
                                                 const QString &successedText)
{
    return OWTinyLoading::create(container, loadingText, successedText);
}

std::shared_ptr<OWBoardLoading> OWLoadingFactory::boardLoadingInView(ui::View *, const QString &loadingText,
                                                   const QString &successedText)
{
    // The view is ignored: the board overlay picks its own window.
    return OWBoardLoading::create(loadingText, successedText);
}

void OWLoadingFactory::show(OWLoading *loading)
{
    // Only the first unmatched show puts anything on screen.
    if (counter().push())
        loading->show();
}

void OWLoadingFactory::hide(OWLoading *loading, bool hasSuccessed)
{
    const bool outermost = counter().pop();
    // An inner hide removes its overlay with success forced off.
    loading->hide(outermost && hasSuccessed);
}

OWLoadingNestingCounter &OWLoadingFactory::counter()
{
    static OWLoadingNestingCounter counter;
    return counter;
}
