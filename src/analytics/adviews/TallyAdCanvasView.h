#pragma once

#include "analytics/adviews/TallyAdView.h"

// A row of the ad canvas's strip: a banner without the sell message, with the advertiser shown,
// laid out in portrait only.
class TallyAdCanvasView : public TallyAdView {
    Q_OBJECT
public:
    using TallyAdView::TallyAdView;

    void createViewElements() override;
    void updateToOrientation() override;
};
