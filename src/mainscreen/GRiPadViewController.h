#pragma once

#include "appearance/bars/GRiPadCustomBackBarView.h"
#include "mainscreen/GRiPadStatusView.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/ViewController.h"

#include <QPointer>

class GRSlideSplitViewController;

// Base of the tablet screens: a link back to the main screen that holds the screen as a pane, the
// questions the main screen asks its panes, a status strip that slides up from the bottom edge, a
// themed title and a drawn back button.
class GRiPadViewController : public ui::ViewController, public CustomBackBarDelegate
{
    Q_OBJECT
public:
    explicit GRiPadViewController(QObject *parent = nullptr);
    ~GRiPadViewController() override;

    GRSlideSplitViewController *splitCoverViewController() const;
    void setSplitCoverViewController(GRSlideSplitViewController *controller);

    bool viewIsVisible() const { return m_viewIsVisible; }
    virtual bool hasContent() const { return true; }
    virtual bool contentHighlighted() const { return true; }
    virtual void setContentHighlighted(bool highlighted) { m_contentHighlighted = highlighted; }
    virtual bool dragEnabled() const { return m_dragEnabled; }
    void setDragEnabled(bool enabled) { m_dragEnabled = enabled; }

    // The main screen's orientation; NO for a screen that is not one of its panes.
    bool isPortrait() const;

    QString backBarTitle() const { return m_backBarTitle; }
    void setBackBarTitle(const QString &title) { m_backBarTitle = title; }
    void setTitle(const QString &title) override;
    void setLeftBarButton();
    void exit(GRiPadCustomBackBarView *backBar) override;

    // The status strip; a screen that answers NO to hasStatusView has none.
    virtual bool hasStatusView() const { return true; }
    virtual void updateStatusView() {}
    GRiPadStatusView *statusView();
    void updateStatusViewWithText(const QString &text, bool showLeftImage);
    void pushStatusView(bool show);
    void popStatusViewWithDelay();
    void layoutStatusView();

    void viewWillAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;

protected:
    void viewDidLoad() override;
    bool storedContentHighlighted() const { return m_contentHighlighted; }

private:
    QPointer<ui::ViewController> m_splitCoverViewController;
    bool m_viewIsVisible = false;
    bool m_dragEnabled = true;
    bool m_contentHighlighted = false;
    QPointer<GRiPadStatusView> m_statusView;
    QString m_backBarTitle;
    foundation::Timer m_popTimer;
};
