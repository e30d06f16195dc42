#pragma once

#include "mainscreen/GRiPadViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QPointer>

class GRiPadShareFeedbackViewControllerDelegate;

// The settings pane where the user recommends the program and reaches its makers: tell a friend,
// Facebook and Twitter under one caption, a review and a support mail under another, the logo at
// the bottom. The share dispatcher carries out the actions.
class GRiPadShareFeedbackViewController : public GRiPadViewController {
    Q_OBJECT
public:
    explicit GRiPadShareFeedbackViewController(QObject *parent = nullptr);
    ~GRiPadShareFeedbackViewController() override;

    GRiPadShareFeedbackViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRiPadShareFeedbackViewControllerDelegate *delegate) { m_delegate = delegate; }

    ui::Label *shareLabel() const { return m_shareLabel; }
    ui::Label *questLabel() const { return m_questLabel; }
    ui::Button *emailButton() const { return m_emailButton; }
    ui::Button *facebookButton() const { return m_facebookButton; }
    ui::Button *twitterButton() const { return m_twitterButton; }
    ui::Button *reviewButton() const { return m_reviewButton; }
    ui::Button *supportButton() const { return m_supportButton; }
    ui::ImageView *logoImageView() const { return m_logoImageView; }

    bool hasStatusView() const override { return false; }
    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    ui::Button *feedbackButtonWithTitle(const QString &title, int action);
    ui::Label *makeCaption(const QString &text);
    void click(int action);

    QPointer<ui::Label> m_shareLabel;
    QPointer<ui::Button> m_emailButton;
    QPointer<ui::Button> m_facebookButton;
    QPointer<ui::Button> m_twitterButton;
    QPointer<ui::Button> m_supportButton;
    QPointer<ui::Button> m_reviewButton;
    QPointer<ui::Label> m_questLabel;
    QPointer<ui::ImageView> m_logoImageView;
    GRiPadShareFeedbackViewControllerDelegate *m_delegate = nullptr;
};
