#pragma once

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

// The themed status strip of a tablet screen: one line of text with a spinner to its left, on a
// background picture chosen by the strip's width.
class GRiPadStatusView : public ui::View
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 31;

    explicit GRiPadStatusView(const QRectF &frame = QRectF());

    void setFrame(const QRectF &frame) override;
    void layoutTextLabel();
    // The spinner shows and turns while `showLeftImage` is set.
    void setText(const QString &text, bool showLeftImage);
    void updateTheme();

    ui::Label *textLabel() const { return m_label; }
    ui::ActivityIndicatorView *spinner() const { return m_spinner; }

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    ui::Label *m_label;
    ui::ActivityIndicatorView *m_spinner;
};
