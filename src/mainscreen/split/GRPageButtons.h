#pragma once

#include "platform/ui/controls/Button.h"

#include <QPointer>
#include <functional>

class GRSplitAnimationTracker;
class QObject;
namespace ui {
class View;
}

// The toolbar's page up and page down buttons, shown only while the reader is in front in page mode,
// and faded in and out.
class GRPageButtons
{
public:
    explicit GRPageButtons(GRSplitAnimationTracker &animations);

    // Makes the buttons on first use, shown only when `shown`, and puts them on the toolbar.
    void install(ui::View *toolbar, QObject *receiver, std::function<void()> pageUp, std::function<void()> pageDown,
                 bool shown);
    void layout(qreal toolbarHeight);
    // Gives the buttons the pictures of the theme in use.
    void showTheme();
    void display(bool show, bool animated);

    ui::Button *pageUpButton() const { return m_pageUpButton; }
    ui::Button *pageDownButton() const { return m_pageDownButton; }

private:
    GRSplitAnimationTracker &m_animations;
    QPointer<ui::Button> m_pageUpButton;
    QPointer<ui::Button> m_pageDownButton;
    bool m_wanted = false;
};
