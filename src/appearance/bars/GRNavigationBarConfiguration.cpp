#include "appearance/bars/GRNavigationBarConfiguration.h"

#include "platform/ui/views/NavigationBar.h"

GRNavigationBarConfiguration &GRNavigationBarConfiguration::sharedInstance()
{
    static GRNavigationBarConfiguration configuration;
    return configuration;
}

GRNavigationBarConfiguration::GRNavigationBarConfiguration()
{
    // Every navigation bar draws the shared picture stretched over itself, and nothing else:
    // without a picture the bar shows what lies behind it. Its buttons and title are subviews.
    ui::NavigationBar::setBackgroundPainter([this](QPainter &painter, const QRectF &rect) {
        if (!m_nbBGImage.isNull())
            m_nbBGImage.drawInRect(painter, QRectF(QPointF(0, 0), rect.size()));
    });
}
