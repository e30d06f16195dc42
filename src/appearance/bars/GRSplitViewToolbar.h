#pragma once

#include "appearance/bars/GRSplitViewToolbarOwner.h"
#include "platform/ui/views/View.h"

// The main screen's 44-point vertical toolbar: draws the theme's portrait or landscape band.
class GRSplitViewToolbar : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;

    GRSplitViewToolbarOwner *splitVC() const { return m_splitVC; }
    void setSplitVC(GRSplitViewToolbarOwner *splitVC) { m_splitVC = splitVC; }

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    GRSplitViewToolbarOwner *m_splitVC = nullptr;
};
