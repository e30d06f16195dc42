#pragma once

#include <QObject>
#include <QtGlobal>
#include <QPointer>
#include <array>
#include <functional>

class GRItem;
namespace ui {
class Button;
class View;
} // namespace ui

// The reader toolbar's buttons: font, subscribe at the left; keep unread, like, star, share and the
// share menu at the right. Which of them show follows the item (none without one; font and
// subscribe for a recommended item; the others for an ordinary one), their pictures follow the
// item's flags and the theme.
class GRReaderToolbar {
public:
    enum Button { Font, Unread, Like, Star, Share, Action, Subscribe, Count };

    // Makes the buttons in `toolbar`; `actions` are their touch-up actions, in Button order.
    void build(ui::View *toolbar, QObject *receiver, const std::array<std::function<void()>, Count> &actions);
    ui::Button *button(Button which) const { return m_buttons[which]; }

    void layoutButtons(qreal width);
    // The buttons the item's toolbar holds.
    void updateToolbar(const GRItem *item);
    // The flag pictures of the item and the theme's look of the other buttons.
    void updateStateButtons(const GRItem *item);
    void updateStarStateButton(bool on);
    void updateShareStateButton(bool on);
    void updateLikeButton(bool on);
    void updatekeepUnreadStateButton(bool on);
    void updateFontsImage();
    void updateActionImage();
    void upadareSubscribeButton();

    // Recommended items (of a recommended feed or the recommended items) can only be subscribed to.
    static bool isRecommended(const GRItem *item);

private:
    std::array<QPointer<ui::Button>, Count> m_buttons;
};
