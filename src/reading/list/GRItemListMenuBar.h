#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"

#include <QPointer>

// The bar over the item list: the mark-all-as-read button, the feed-info button and the tag's icon
// on the theme's bar picture. It takes touches so that its buttons get them.
class GRItemListMenuBar : public ui::ImageView {
    Q_OBJECT
public:
    GRItemListMenuBar();

    ui::Button *markAsReadButton() const { return m_markAsReadButton; }
    ui::Button *infoButton() const { return m_infoButton; }
    ui::ImageView *feedIcon() const { return m_feedIcon; }

    // The buttons from the left at x 273, the icon after them.
    void placeControls();
    void updateTheme();

private:
    QPointer<ui::Button> m_markAsReadButton;
    QPointer<ui::Button> m_infoButton;
    QPointer<ui::ImageView> m_feedIcon;
};
