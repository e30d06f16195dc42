#pragma once

#include "mainscreen/GRRestoreProtocol.h"
#include "mainscreen/GRiPadViewController.h"

class GRItem;
class GRTag;

// What the main screen asks of each kind of pane beyond the base questions. The subscription list,
// the item list, the reader and the browser derive from these; the main screen knows a pane's
// kind by which of them it is.

class GRSplitTagListPane : public GRiPadViewController, public GRRestoreProtocol
{
    Q_OBJECT
public:
    using GRiPadViewController::GRiPadViewController;
    // The account's status (a GRAccount::Status); GRAccount::Idle without an account.
    virtual int accountStatus() const = 0;
    virtual void addSubscription() = 0;
    virtual void clickedRefreshButton() = 0;
    virtual void clickedCancelButton() = 0;
    virtual void clickedSettingsButton() = 0;
    virtual void clickedShowNewButton(bool showNew) = 0;
};

class GRSplitItemListPane : public GRiPadViewController, public GRRestoreProtocol
{
    Q_OBJECT
public:
    using GRiPadViewController::GRiPadViewController;
    // The tag whose items are shown; null empties the list.
    virtual GRTag *anTag() const = 0;
    virtual void setAnTag(GRTag *tag) = 0;
    // The status of the shown tag (a GRTag::Status); GRTag::Idle without a tag.
    virtual int tagStatus() const = 0;
    virtual void showFakeEdge(bool show) = 0;
    virtual void clickedShowNewButton(bool showNew) = 0;
};

class GRSplitReaderPane : public GRiPadViewController, public GRRestoreProtocol
{
    Q_OBJECT
public:
    using GRiPadViewController::GRiPadViewController;
    // The item on screen, or null.
    virtual GRItem *item() const = 0;
    virtual void pageUp() = 0;
    virtual void pageDown() = 0;
    virtual void easeInOutMaskByAngel(double angle) = 0;
};

class GRSplitBrowserPane : public GRiPadViewController
{
    Q_OBJECT
public:
    using GRiPadViewController::GRiPadViewController;
    virtual bool isFullScreen() const = 0;
    virtual void layoutSubviews() = 0;
    virtual void animatedRepresent() = 0;
    virtual void easeInOutMaskByAngel(double angle) = 0;
};
