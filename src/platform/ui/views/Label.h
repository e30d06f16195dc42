#pragma once

#include "platform/ui/views/View.h"

#include <QFont>

namespace ui {

// One or more lines of text with an optional hard shadow; a single line is cut at the tail or,
// when asked, shrinks down to a minimum size first.
class Label : public View
{
    Q_OBJECT
public:
    explicit Label(const QRectF &frame = QRectF());

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const QColor &color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF &offset);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    Qt::TextElideMode lineBreakMode() const { return m_elide; }
    void setLineBreakMode(Qt::TextElideMode mode);
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    bool adjustsFontSizeToFitWidth() const { return m_adjusts; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    qreal minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(qreal size);

    // The font the text is drawn in now (smaller than font() when it shrank to fit).
    QFont fontInUse() const;
    QSizeF sizeThatFits() const;
    void sizeToFit();

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    QColor m_highlightedTextColor;
    bool m_highlighted = false;
    QColor m_shadowColor;
    QSizeF m_shadowOffset = QSizeF(0, -1);
    Qt::Alignment m_alignment = Qt::AlignLeft;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    int m_lines = 1;
    bool m_adjusts = false;
    qreal m_minimumFontSize = 0;
};

} // namespace ui
