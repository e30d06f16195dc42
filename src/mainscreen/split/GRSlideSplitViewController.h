#pragma once

#include "appearance/bars/GRSplitViewToolbar.h"
#include "appearance/bars/GRSplitViewToolbarOwner.h"
#include "appearance/views/GRSwitchView.h"
#include "appearance/views/GRSwitchViewDelegate.h"
#include "mainscreen/split/GRDragHint.h"
#include "mainscreen/split/GRPageButtons.h"
#include "mainscreen/split/GRSplitAnimationTracker.h"
#include "mainscreen/split/GRSplitGestures.h"
#include "mainscreen/split/GRSplitPaneMover.h"
#include "mainscreen/split/GRSplitPaneTransitions.h"
#include "mainscreen/split/GRSplitPanes.h"
#include "mainscreen/split/GRSplitToolbarControls.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>

namespace ui {
class GestureRecognizer;
class View;
} // namespace ui

// The one main screen: a 44-point vertical toolbar at the left and up to four panes stacked from
// left to right (subscription list, item list, reader, browser), placed by fixed frames that follow
// the orientation and whether the reader is in front, and slid by hand with snaps and bounces.
// It owns its panes. The gestures, the moves they cause, the animated pane changes and the toolbar's
// controls each have a class of their own.
class GRSlideSplitViewController : public ui::ViewController,
                                   public GRSplitViewToolbarOwner,
                                   public GRSwitchViewDelegate,
                                   public foundation::KeyValueObserver
{
    Q_OBJECT
public:
    explicit GRSlideSplitViewController(QObject *parent = nullptr);
    ~GRSlideSplitViewController() override;

    // Panes.
    GRSplitTagListPane *tagListVC() const { return m_tagList; }
    GRSplitItemListPane *itemListVC() const { return m_itemList; }
    GRSplitReaderPane *itemVC() const { return m_reader; }
    GRSplitBrowserPane *webVC() const { return m_web; }
    void setTagListVC(GRSplitTagListPane *pane);
    void setItemListVC(GRSplitItemListPane *pane);
    void setItemVC(GRSplitReaderPane *pane);
    void setWebVC(GRSplitBrowserPane *pane);
    GRSplitViewToolbar *toolbar() const { return m_toolbar; }

    void addVC(GRiPadViewController *pane, bool animated);
    void removeVC(GRiPadViewController *pane, bool animated);
    void dismissWebVC();
    QList<GRiPadViewController *> allViewControllers() const;
    void layoutSubVC();
    void scaleWebVCToFull(bool full);
    bool isPortrait() const override { return m_isPortrait; }
    // The reader holds an item; it is forward when it is also highlighted.
    bool readerHasContent() const;
    bool readerForward() const;
    // The item list's frame; empty without an item list.
    QRectF listFrame() const;

    // Toolbar.
    void updateToolbar();
    qreal marginBetweenButtons();
    void addButton();
    void refreshButton();
    void cancelRefreshButton();
    void settingButton();
    void pageUp();
    void pageDown();
    void updateRefreshButton();
    void updateRefreshRelevantButton();
    void updateShowNewAllButton(bool showNew);
    void switchOn(bool on) override;
    // The toolbar's pictures follow the theme manager's theme.
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;
    ui::Button *addButtonControl() const { return m_controls.addButton(); }
    ui::Button *pageUpButton() const { return m_pageButtons.pageUpButton(); }
    ui::Button *pageDownButton() const { return m_pageButtons.pageDownButton(); }
    ui::Button *refreshButtonControl() const { return m_controls.refreshButton(); }
    ui::Button *cancelRefreshButtonControl() const { return m_controls.cancelRefreshButton(); }
    ui::Button *settingButtonControl() const { return m_controls.settingButton(); }
    GRSwitchView *showNewSwitch() const { return m_controls.showNewSwitch(); }

    // Orientation. `setRotationLock` answers whether rotating is refused right now (a dialog with the
    // keyboard up); a pane refusing the orientation refuses it too.
    bool shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation) override;
    void willRotateToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;
    void willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(sys::InterfaceOrientation orientation) override;
    static void setRotationLock(std::function<bool()> lock);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The reader and the browser attach taps that call these while they are dimmed.
    void tapGestureOnItemView(ui::GestureRecognizer *recognizer);
    void tapGestureOnWebView(ui::GestureRecognizer *recognizer);

    // Drag hint and page buttons.
    bool shouldDisplayPageButton() const;
    void displayPageButton(bool show, bool animated);
    ui::ImageView *dragHintView() const { return m_dragHint.imageView(); }
    ui::AlertView *hintAlert() const { return m_dragHint.alert(); }

protected:
    void loadView() override;

private:
    bool place(ui::View *view, const QRectF &frame);
    void layoutItemList(const QRectF &frame);
    void runFollowUp(GRSplitPaneMover::FollowUp followUp);
    void setInteraction(bool enabled);
    void relayoutIfResized();
    template <typename Pane>
    void replacePane(QPointer<Pane> &slot, Pane *pane);

    bool m_isPortrait = false;
    // The root view takes the toolbar at the first layout and may go first (with its window).
    QPointer<GRSplitViewToolbar> m_toolbar;
    QPointer<GRSplitTagListPane> m_tagList;
    QPointer<GRSplitItemListPane> m_itemList;
    QPointer<GRSplitReaderPane> m_reader;
    QPointer<GRSplitBrowserPane> m_web;
    QSizeF m_laidOutSize;

    GRSplitAnimationTracker m_animations;
    GRDragHint m_dragHint;
    GRPageButtons m_pageButtons;
    GRSplitToolbarControls m_controls;
    GRSplitPaneMover m_mover;
    GRSplitGestures m_gestures;
    GRSplitPaneTransitions m_transitions;
    foundation::KeyValueObservation m_themeObservation;
};
