#pragma once

#include "platform/system/InterfaceOrientation.h"
#include "platform/ui/views/View.h"

// The header of one day of the item list: the day written out on a band between two lines, in the
// top style while it is the header the list shows at its top.
class GRiPadItemListHeaderSection : public ui::View {
    Q_OBJECT
public:
    explicit GRiPadItemListHeaderSection(const QRectF &frame = QRectF(0, 0, 320, 19));

    QString dateString() const { return m_dateString; }
    void setDateString(const QString &text);
    // Kept for the drawing; the band looks the same in both orientations.
    sys::InterfaceOrientation interfaceOrientation() const { return m_interfaceOrientation; }
    void setInterfaceOrientation(sys::InterfaceOrientation orientation) { m_interfaceOrientation = orientation; }
    bool isTop() const { return m_isTop; }
    void setIsTop(bool top);

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    QString m_dateString;
    sys::InterfaceOrientation m_interfaceOrientation = sys::InterfaceOrientation::Portrait;
    bool m_isTop = false;
};
