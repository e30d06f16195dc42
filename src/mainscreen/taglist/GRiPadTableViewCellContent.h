#pragma once

#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/ui/gestures/GestureRecognizerDelegate.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/View.h"

#include <QPointer>
#include <array>

class GRTag;

namespace ui {
class Image;
} // namespace ui

// The drawn face of one subscription-list row: selection background, separator, the folder's
// turning triangle, the tag's icon, its unread-count bubble and its title, all painted from the
// tag and the theme. It watches its tag and redraws when the title, the count, the icon or the
// children change, so the list never reloads a row for those. A tap at the left of a folder row
// opens or closes the folder; the triangle turns with the folder's open state.
class GRiPadTableViewCellContent : public ui::View,
                                   public foundation::KeyValueObserver,
                                   public ui::GestureRecognizerDelegate {
    Q_OBJECT
public:
    // Taps left of this x on a folder row open or close it; others select the row.
    static constexpr qreal kExpandTapWidth = 64;

    explicit GRiPadTableViewCellContent(const QRectF &frame = QRectF());
    // The bubble's text for an unread count: empty below 1, "1000+" from the service's cap.
    static QString bubbleText(qint64 unreadCount);
    ~GRiPadTableViewCellContent() override;

    GRTag *aTag() const { return m_tag; }
    void setATag(GRTag *tag);
    bool needShowSeparate() const { return m_needShowSeparate; }
    void setNeedShowSeparate(bool show) { m_needShowSeparate = show; }
    bool needShowDeepBG() const { return m_needShowDeepBG; }
    void setNeedShowDeepBG(bool show) { m_needShowDeepBG = show; }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    // The folder triangle, while the row shows a folder.
    ui::ImageView *headView() const { return m_headView; }

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer *recognizer, const ui::Touch &touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer *, ui::GestureRecognizer *) override
    {
        return false;
    }

    // The pictures and colours of the row in its present state.
    ui::Image tagIcon() const;
    ui::Image tagOutlineIcon() const;
    ui::Image tangleImage() const;
    QColor titleColor() const;
    QColor titleShadowColor() const;
    QSizeF titleShadowSize() const;
    QColor bubbleColor() const;
    QColor bubbleShadowColor() const;
    QSizeF bubbleShadowSize() const;
    QFont titleFont() const;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    bool isActive() const { return m_selected || m_highlighted; }
    bool isFolder() const;
    void tapInCell();
    void placeTriangle();
    void turnTriangle();
    // Draws icon, bubble and title into the content rectangle; answers nothing.
    void displayContent(QPainter &painter, const QRectF &content);
    qreal drawIcons(QPainter &painter, const QRectF &content);
    qreal drawBubble(QPainter &painter, const QRectF &content);

    GRTag *m_tag = nullptr;
    std::array<foundation::KeyValueObservation, 6> m_observations;
    QPointer<ui::ImageView> m_headView;
    bool m_needShowSeparate = false;
    bool m_needShowDeepBG = false;
    bool m_editing = false;
    bool m_selected = false;
    bool m_highlighted = false;
};
