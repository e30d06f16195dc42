/*
 * Declares the main screen controller, which is at once a view controller, the owner of its
 * toolbar, the delegate of the show-new switch and the delegate of its gesture recognizers. Its
 * four panes sit in QPointer slots beside the toolbar buttons, the drag hint, the page buttons and
 * an animation tracker. Pan state is kept in members between recognizer callbacks. A pan on a pane
 * starts through startPanOnPane, then followPanOnPane calls a caller-chosen function that turns a
 * GRSplitSnap::Context into a snap decision, and applySnap or bounceList carry that decision out,
 * with a FollowUp naming what runs afterwards.
 */
#pragma once

#include "appearance/GRSplitViewToolbarOwner.h"
#include "appearance/GRSwitchView.h"
#include "appearance/GRSwitchViewDelegate.h"
#include "mainscreen/GRDragHint.h"
#include "mainscreen/GRPageButtons.h"
#include "mainscreen/GRSplitAnimationTracker.h"
#include "mainscreen/GRSplitPanes.h"
#include "mainscreen/GRSplitSnap.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>

class GRSplitViewToolbar;
namespace ui {
class PanGestureRecognizer;
class GestureRecognizer;
class Layer;
class View;
} // namespace ui

// The one main screen: a 44-point vertical toolbar at the left and up to four panes stacked from
// left to right (subscription list, item list, reader, browser), placed by fixed frames that follow
// the orientation and whether the reader is in front, and slid by hand with snaps and bounces.
// It owns its panes.
class GRSlideSplitViewController : public ui::ViewController,
                                   public GRSplitViewToolbarOwner,
                                   public GRSwitchViewDelegate,
                                   public ui::GestureRecognizerDelegate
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

    // Both take any pane through its GRiPadViewController base, so one pair of calls serves every
    // pane kind.
    void addVC(GRiPadViewController *pane, bool animated);
    void removeVC(GRiPadViewController *pane, bool animated);
    void dismissWebVC();
    // Returned by value, so the caller gets its own list and can keep it while panes change.
    QList<GRiPadViewController *> allViewControllers() const;
    void layoutSubVC();
    void scaleWebVCToFull(bool full);
    // Answers from the cached m_isPortrait, which starts false until an orientation is applied.
    bool isPortrait() const override { return m_isPortrait; }
    int listPosition() const { return m_listPosition; }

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
    // Override of a hook declared in one of the delegate or owner bases.
    void switchOn(bool on) override;
    ui::Button *addButtonControl() const { return m_addButton; }
    // Both page buttons belong to m_pageButtons, which is held by value, so these pointers live as
    // long as the controller.
    ui::Button *pageUpButton() const { return m_pageButtons.pageUpButton(); }
    ui::Button *pageDownButton() const { return m_pageButtons.pageDownButton(); }
    ui::Button *refreshButtonControl() const { return m_refreshButton; }
    ui::Button *cancelRefreshButtonControl() const { return m_cancelRefreshButton; }
    ui::Button *settingButtonControl() const { return m_settingButton; }
    GRSwitchView *showNewSwitch() const { return m_switch; }

    // Orientation. `setRotationLock` answers whether rotating is refused right now (a dialog with the
    // keyboard up).
    bool shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation) override;
    void willRotateToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;
    void willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(sys::InterfaceOrientation orientation) override;
    // Static, so one lock is shared by every instance; the function is kept and asked each time a
    // rotation is offered.
    static void setRotationLock(std::function<bool()> lock);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Gestures; the reader and the browser attach taps that call the tap handlers.
    void panOnToolbarGesture(ui::GestureRecognizer *recognizer);
    void panOnListGesture(ui::GestureRecognizer *recognizer);
    void panOnItemGesture(ui::GestureRecognizer *recognizer);
    void panOnWebGesture(ui::GestureRecognizer *recognizer);
    // The phases the pans on the list and on the reader share once they have begun.
    void startPanOnPane(ui::PanGestureRecognizer *pan);
    // endOfPan is a plain function pointer, not a std::function, so only free or static functions,
    // or captureless lambdas, can serve as the end-of-pan rule.
    void followPanOnPane(ui::PanGestureRecognizer *pan, GRSplitSnap::Decision (*endOfPan)(const GRSplitSnap::Context &));
    void tapGestureOnList(ui::GestureRecognizer *recognizer);
    void tapGestureOnItemView(ui::GestureRecognizer *recognizer);
    void tapGestureOnWebView(ui::GestureRecognizer *recognizer);
    // These three override the GestureRecognizerDelegate hooks for every recognizer that names
    // this controller as its delegate.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer *recognizer) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer *recognizer, const ui::Touch &touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer *recognizer,
                                                        ui::GestureRecognizer *other) override;

    // Static and pure forwarding to GRSplitSnap, so it needs no instance.
    static qreal bounceDistance(qreal x) { return GRSplitSnap::bounceDistance(x); }

    // Drag hint and page buttons.
    bool shouldDisplayPageButton() const;
    void displayPageButton(bool show, bool animated);
    // Both views are owned by m_dragHint, not by the controller directly.
    ui::ImageView *dragHintView() const { return m_dragHint.imageView(); }
    ui::AlertView *hintAlert() const { return m_dragHint.alert(); }

protected:
    void loadView() override;

private:
    // Passed to bounceList and runFollowUp to name what happens once a bounce ends: nothing, the
    // reader's arrival in front, or the list's opening.
    enum class FollowUp { None, ReaderCameForward, ListOpened };

    bool readerHasContent() const;
    bool readerForward() const;
    QRectF listFrame() const;
    // Builds the context value that endOfPan functions read, from the distance d.
    GRSplitSnap::Context snapContext(qreal d) const;
    bool place(ui::View *view, const QRectF &frame);
    // Static, so it can touch only the view passed in and no controller state.
    static void drawShadowForView(ui::View *view);
    void highlight(bool on);
    void applySnap(const GRSplitSnap::Decision &decision);
    void bounceList(qreal through, qreal target, FollowUp followUp);
    void forwardShadows();
    void openShadows();
    void collapseExtras();
    void openExtras();
    void dimWhileDragging(ui::PanGestureRecognizer *pan, bool dimPanes);
    void setTableInteraction(bool enabled);
    void ensureListTap();
    void removeListTaps();
    // action must be one of this class's handlers with the GestureRecognizer* signature, such as
    // panOnListGesture.
    void ensurePan(ui::View *view, void (GRSlideSplitViewController::*action)(ui::GestureRecognizer *));
    void runFollowUp(FollowUp followUp);
    void setInteraction(bool enabled);
    void relayoutIfResized();
    // A member template, so one body can fill any of the four typed QPointer pane slots.
    template <typename Pane>
    void replacePane(QPointer<Pane> &slot, Pane *pane);

    bool m_isPortrait = false;
    GRSplitViewToolbar *m_toolbar = nullptr;
    ui::PanGestureRecognizer *m_toolbarPan = nullptr;
    // QPointer slots turn null on their own once a pane object is destroyed, so a getter can
    // return null.
    QPointer<GRSplitTagListPane> m_tagList;
    QPointer<GRSplitItemListPane> m_itemList;
    QPointer<GRSplitReaderPane> m_reader;
    QPointer<GRSplitBrowserPane> m_web;
    // Starts at 1 and is exposed read-only through listPosition().
    int m_listPosition = 1;
    // These three persist across the separate callbacks of one pan, since each callback sees only
    // one phase of the gesture.
    QPointF m_panStartCenter;
    bool m_panFlicked = false;
    bool m_toolbarPanIgnored = false;
    QSizeF m_laidOutSize;

    // Guarded pointers, so a getter returns null rather than a dangling button after the button is
    // destroyed.
    QPointer<ui::Button> m_addButton;
    QPointer<GRSwitchView> m_switch;
    QPointer<ui::Button> m_refreshButton;
    QPointer<ui::Button> m_cancelRefreshButton;
    QPointer<ui::Button> m_settingButton;

    // Held by value: these helpers are created and destroyed with the controller.
    GRSplitAnimationTracker m_animations;
    GRDragHint m_dragHint;
    GRPageButtons m_pageButtons;
};
