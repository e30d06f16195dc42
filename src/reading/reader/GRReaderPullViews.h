#pragma once

#include "reading/list/GRiPadItemPullDownView.h"

#include <QPointer>

class GRItem;

namespace ui {
class ScrollView;
}

// The reader's pull indicators just outside the top and bottom of the page on show: they name the
// previous and next item, turn their arrows once a pull goes far enough, and tell which way a pull
// that was let go turns the page.
class GRReaderPullViews {
public:
    static constexpr double kHeight = 65;
    enum class Turn { None, PageUp, PageDown };

    ~GRReaderPullViews();

    GRiPadItemPullDownView *pageUpPullDownView() const { return m_top; }
    GRiPadItemPullDownView *pageDownPullDownView() const { return m_bottom; }

    // Places both indicators in the scroller for its content height and names the neighbours.
    void update(ui::ScrollView *scroller, double width, GRItem *previous, GRItem *next);
    // Turns the arrows for the scroller's pull.
    void feedback(ui::ScrollView *scroller) const;
    // Where a pull let go turns: past the top to the previous item, past the bottom to the next.
    Turn turnFor(ui::ScrollView *scroller, bool hasPrevious, bool hasNext) const;
    void updateTheme();

private:
    static double pastTop(ui::ScrollView *scroller);
    static double pastBottom(ui::ScrollView *scroller);

    QPointer<GRiPadItemPullDownView> m_top;
    QPointer<GRiPadItemPullDownView> m_bottom;
};
