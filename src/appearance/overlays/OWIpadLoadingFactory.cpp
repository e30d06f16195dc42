/*
 * Builds the tablet overlays and routes their shows and hides through one static counter. Every
 * tablet overlay also holds that counter, so its destructor can balance a show that was never
 * hidden.
 */
#include "appearance/overlays/OWIpadLoadingFactory.h"

#include "appearance/overlays/OWLoadingNestingCounter.h"

std::shared_ptr<OWIpadTinyLoading> OWIpadLoadingFactory::tinyLoadingInView(ui::View *container, const QString &loadingText,
                                                 const QString &successedText)
{
    return OWIpadTinyLoading::create(container, loadingText, successedText);
}

// The view is ignored: a board overlay always picks its own window.
std::shared_ptr<OWIpadBoardLoading> OWIpadLoadingFactory::boardLoadingInView(ui::View *, const QString &loadingText,
                                                   const QString &successedText)
{
    return OWIpadBoardLoading::create(loadingText, successedText);
}

void OWIpadLoadingFactory::show(OWIpadLoading *loading)
{
    // Only the first show not yet matched by a hide puts the overlay on screen; nested shows only
    // count.
    if (counter().push())
        loading->show();
}

void OWIpadLoadingFactory::hide(OWIpadLoading *loading, bool hasSuccessed)
{
    const bool outermost = counter().pop();
    // An inner hide still reaches the overlay, but with success forced off. For example, show A,
    // show B, hide B gives hide(false) to B because the count is still 1; a later hide A gives A
    // hasSuccessed.
    loading->hide(outermost && hasSuccessed);
}

bool OWIpadLoadingFactory::isShow()
{
    return counter().count() > 0;
}

OWLoadingNestingCounter &OWIpadLoadingFactory::counter()
{
    // One counter for the whole tablet family, built on first use.
    static OWLoadingNestingCounter counter;
    return counter;
}
