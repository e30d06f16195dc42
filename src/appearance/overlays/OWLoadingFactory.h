#pragma once

#include "appearance/overlays/OWBoardLoading.h"
#include "appearance/overlays/OWTinyLoading.h"

class OWLoadingNestingCounter;

// Makes, shows and hides the overlays of the base family, nesting them: while one is up, further
// shows put nothing on screen, and only the hide that ends the outermost one can show success.
class OWLoadingFactory {
public:
    static std::shared_ptr<OWTinyLoading> tinyLoadingInView(ui::View *container, const QString &loadingText,
                                                        const QString &successedText);
    // Always shown in a window: the view is not used.
    static std::shared_ptr<OWBoardLoading> boardLoadingInView(ui::View *view, const QString &loadingText,
                                                          const QString &successedText);

    static void show(OWLoading *loading);
    // Shows success only when this hide ends the outermost show.
    static void hide(OWLoading *loading, bool hasSuccessed);

    static OWLoadingNestingCounter &counter();
};
