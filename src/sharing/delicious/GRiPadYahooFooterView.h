#pragma once

#include "platform/ui/views/View.h"

#include <functional>

// The "Sign in With Yahoo! ID" button below the Delicious fields: the theme's button picture and
// text, drawn pressed while a finger is down. A touch that ends on it reports the tap; one that
// ends elsewhere only redraws it.
class GRiPadYahooFooterView : public ui::View {
    Q_OBJECT
public:
    explicit GRiPadYahooFooterView(const QRectF &frame = QRectF());

    void setOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }
    bool isTouched() const { return m_isTouched; }

    void touchesBegan(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;
    void touchesCancelled() override;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    void setTouched(bool touched);

    std::function<void()> m_onClick;
    bool m_isTouched = false;
};
