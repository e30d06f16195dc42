#pragma once

#include "appearance/overlays/OWIpadBoardLoading.h"
#include "appearance/overlays/OWIpadTinyLoading.h"

class OWLoadingNestingCounter;

// Makes, shows and hides the overlays of the tablet family, nesting them: while one is up, further
// shows put nothing on screen, and only the hide that ends the outermost one can show success.
class OWIpadLoadingFactory {
public:
    static std::shared_ptr<OWIpadTinyLoading> tinyLoadingInView(ui::View *container, const QString &loadingText,
                                                        const QString &successedText);
    // Always shown in a window: the view is not used.
    static std::shared_ptr<OWIpadBoardLoading> boardLoadingInView(ui::View *view, const QString &loadingText,
                                                          const QString &successedText);

    static void show(OWIpadLoading *loading);
    // Shows success only when this hide ends the outermost show.
    static void hide(OWIpadLoading *loading, bool hasSuccessed);
    // Whether an overlay of the family is up.
    static bool isShow();

    static OWLoadingNestingCounter &counter();
};
