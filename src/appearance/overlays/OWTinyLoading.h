#pragma once

#include "appearance/overlays/OWLoading.h"
#include "appearance/overlays/OWLoadingOverlay.h"

// The small overlay of the base family, shown in a view (or the first window).
class OWTinyLoading : public OWLoadingOverlay, public OWLoading {
public:
    // Made by OWLoadingFactory; "Loading..." and "Successed" stand in for missing texts.
    static std::shared_ptr<OWTinyLoading> create(ui::View *container, const QString &loadingText = kDefaultLoadingText,
                                        const QString &successedText = QString());

    void show() override;
    void hide(bool successed) override;

protected:
    bool rotatesOnlyWhileShown() const override { return true; }
private:
    OWTinyLoading(ui::View *container, const QString &loadingText, const QString &successedText);
};
