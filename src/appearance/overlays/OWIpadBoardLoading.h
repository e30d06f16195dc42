#pragma once

#include "appearance/overlays/OWIpadLoading.h"
#include "appearance/overlays/OWLoadingOverlay.h"

// The window-wide overlay of the tablet family, on a white panel, over a backdrop that takes every touch.
class OWIpadBoardLoading : public OWLoadingOverlay, public OWIpadLoading {
public:
    // Made by OWIpadLoadingFactory; "Loading..." and "Successed" stand in for missing texts.
    static std::shared_ptr<OWIpadBoardLoading> create(const QString &loadingText = kDefaultLoadingText,
                                        const QString &successedText = QString());

    void show() override;
    void hide(bool successed) override;
private:
    OWIpadBoardLoading(const QString &loadingText, const QString &successedText);
};
