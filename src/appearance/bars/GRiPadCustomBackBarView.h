#pragma once

#include "platform/ui/views/View.h"

#include <QFont>

class GRiPadCustomBackBarView;

// Told when the back button is released.
class CustomBackBarDelegate {
public:
    virtual ~CustomBackBarDelegate() = default;
    virtual void exit(GRiPadCustomBackBarView *backBar) = 0;
};

// The drawn back button at the left of a tablet screen's navigation bar: the theme's pointed
// button, pressed from the first touch on, with the title centred on it.
class GRiPadCustomBackBarView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kMaximumWidth = 200;

    GRiPadCustomBackBarView();

    QString barTitle() const { return m_barTitle; }
    void setBarTitle(const QString &title);
    QFont barFont() const { return m_barFont; }
    void setBarFont(const QFont &font);
    CustomBackBarDelegate *customDelegate() const { return m_customDelegate; }
    void setCustomDelegate(CustomBackBarDelegate *delegate) { m_customDelegate = delegate; }
    bool isSearch() const { return m_isSearch; }
    void setIsSearch(bool isSearch) { m_isSearch = isSearch; }
    bool isTouch() const { return m_isTouch; }

    // Never wider than 200 points.
    void setFrame(const QRectF &frame) override;

    void touchesBegan(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    QString m_barTitle;
    QFont m_barFont;
    CustomBackBarDelegate *m_customDelegate = nullptr;
    bool m_isSearch = false;
    bool m_isTouch = false;
};
