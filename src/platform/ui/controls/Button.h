#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/EdgeInsets.h"

#include <QFont>
#include <QHash>

namespace ui {

// A custom button: per state an image, a background image, a title, a title colour and a title
// shadow colour; a state without its own value shows the normal one.
class Button : public Control
{
    Q_OBJECT
public:
    explicit Button(const QRectF &frame = QRectF());

    void setImage(const Image &image, ControlState state = ControlStateFlag::Normal);
    Image imageForState(ControlState state) const;
    void setBackgroundImage(const Image &image, ControlState state = ControlStateFlag::Normal);
    Image backgroundImageForState(ControlState state) const;
    void setTitle(const QString &title, ControlState state = ControlStateFlag::Normal);
    QString titleForState(ControlState state) const;
    void setTitleColor(const QColor &color, ControlState state = ControlStateFlag::Normal);
    QColor titleColorForState(ControlState state) const;
    void setTitleShadowColor(const QColor &color, ControlState state = ControlStateFlag::Normal);
    QColor titleShadowColorForState(ControlState state) const;

    QSizeF titleShadowOffset() const { return m_titleShadowOffset; }
    void setTitleShadowOffset(const QSizeF &offset);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    // The title is laid out inside the button's bounds less these insets.
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets &insets);
    // The title's font shrinks until the title fits the width it is given.
    bool adjustsTitleFontSizeToFitWidth() const { return m_adjustsTitleFont; }
    void setAdjustsTitleFontSizeToFitWidth(bool adjusts);
    // A soft glow over the button while it is pressed.
    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    void setShowsTouchWhenHighlighted(bool shows);
    // Darkens the image while pressed when it has no highlighted image of its own.
    bool adjustsImageWhenHighlighted() const { return m_adjustsImage; }
    void setAdjustsImageWhenHighlighted(bool adjusts);

    Image currentImage() const { return imageForState(state()); }
    QString currentTitle() const { return titleForState(state()); }

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    template <typename T>
    static T lookup(const QHash<int, T> &map, ControlState state, const T &fallback);

    QHash<int, Image> m_images;
    QHash<int, Image> m_backgrounds;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QHash<int, QColor> m_shadowColors;
    QSizeF m_titleShadowOffset;
    QFont m_font;
    EdgeInsets m_titleInsets;
    bool m_adjustsTitleFont = false;
    bool m_showsTouch = false;
    bool m_adjustsImage = true;
};

} // namespace ui
