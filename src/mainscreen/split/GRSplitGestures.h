#pragma once

#include "mainscreen/split/GRSplitPaneMover.h"
#include "mainscreen/split/GRSplitSnap.h"
#include "platform/ui/gestures/GestureRecognizerDelegate.h"

#include <QPointF>

class GRSlideSplitViewController;
namespace ui {
class GestureRecognizer;
class PanGestureRecognizer;
class View;
} // namespace ui

// The main screen's recognisers: the pans on the toolbar, the item list, the reader and the browser,
// and the taps on the dimmed or collapsed panes. Reads each gesture, answers the recognisers'
// questions, and hands the resulting snaps to the pane mover.
class GRSplitGestures : public ui::GestureRecognizerDelegate
{
public:
    GRSplitGestures(GRSlideSplitViewController &split, GRSplitPaneMover &mover);

    void attachToToolbar(ui::View *toolbar);
    void attachToList(ui::View *list);
    void attachToReader(ui::View *reader);
    void attachToBrowser(ui::View *browser);
    // At most one tap on the item list: it opens the collapsed list.
    void ensureListTap();
    void removeListTaps();

    void panOnToolbarGesture(ui::GestureRecognizer *recognizer);
    void panOnListGesture(ui::GestureRecognizer *recognizer);
    void panOnItemGesture(ui::GestureRecognizer *recognizer);
    void tapGestureOnList(ui::GestureRecognizer *recognizer);
    void tapGestureOnItemView(ui::GestureRecognizer *recognizer);
    void tapGestureOnWebView(ui::GestureRecognizer *recognizer);

    bool gestureRecognizerShouldBegin(ui::GestureRecognizer *recognizer) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer *recognizer, const ui::Touch &touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer *recognizer,
                                                        ui::GestureRecognizer *other) override;

private:
    using Handler = void (GRSplitGestures::*)(ui::GestureRecognizer *);
    void ensurePan(ui::View *target, Handler handler);
    GRSplitSnap::Context snapContext(qreal d) const;
    // The list stands open: beside a reader that is not forward, or right of the toolbar while the
    // reader is empty.
    bool listIsOpen() const;
    qreal travel() const;
    // The phases the pans on the list and on the reader share once they have begun.
    void startPanOnPane(ui::PanGestureRecognizer *pan);
    void followPanOnPane(ui::PanGestureRecognizer *pan, GRSplitSnap::Decision (*endOfPan)(const GRSplitSnap::Context &));
    void dragStep(ui::PanGestureRecognizer *pan, bool dimPanes);
    void flickForwardInLandscape();
    void bringForwardByTap(GRSplitPaneMover::FollowUp followUp);

    GRSlideSplitViewController &m_split;
    GRSplitPaneMover &m_mover;
    ui::PanGestureRecognizer *m_toolbarPan = nullptr;
    GRSplitSnap::ListPosition m_listPosition = GRSplitSnap::ListPosition::Open;
    QPointF m_panStartCenter;
    bool m_panFlicked = false;
    bool m_toolbarPanIgnored = false;
};
