#pragma once

#include "appearance/overlays/OWLoading.h"
#include "appearance/overlays/OWLoadingOverlay.h"

// The window-wide overlay of the base family: a backdrop takes every touch while it is up.
class OWBoardLoading : public OWLoadingOverlay, public OWLoading {
public:
    // Made by OWLoadingFactory; "Loading..." and "Successed" stand in for missing texts.
    static std::shared_ptr<OWBoardLoading> create(const QString &loadingText = kDefaultLoadingText,
                                        const QString &successedText = QString());

    void show() override;
    void hide(bool successed) override;
private:
    OWBoardLoading(const QString &loadingText, const QString &successedText);
};
