#pragma once

class GRiPadShareFeedbackViewController;

// Carries out the share and feedback pane's actions.
class GRiPadShareFeedbackViewControllerDelegate {
public:
    enum Action { TellAFriend = 0, Facebook = 1, Twitter = 2, Support = 3, Review = 4 };

    virtual ~GRiPadShareFeedbackViewControllerDelegate() = default;
    virtual void feedbackViewControllerSwitchType(GRiPadShareFeedbackViewController *, int) {}
    // Whether the action can be carried out here; the pane leaves out the buttons of the others.
    virtual bool feedbackViewControllerOffersAction(int) const { return true; }
};
