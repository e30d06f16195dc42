#pragma once

#include "appearance/overlays/OWIpadLoading.h"
#include "appearance/overlays/OWLoadingOverlay.h"

// The small overlay of the tablet family, shown in a view (or the first window).
class OWIpadTinyLoading : public OWLoadingOverlay, public OWIpadLoading {
public:
    // Made by OWIpadLoadingFactory; "Loading..." and "Successed" stand in for missing texts.
    static std::shared_ptr<OWIpadTinyLoading> create(ui::View *container, const QString &loadingText = kDefaultLoadingText,
                                        const QString &successedText = QString());

    void show() override;
    void hide(bool successed) override;

protected:
    bool rotatesOnlyWhileShown() const override { return true; }
private:
    OWIpadTinyLoading(ui::View *container, const QString &loadingText, const QString &successedText);
};
