#pragma once

#include "mainscreen/GRiPadViewController.h"
#include "settings/fulltext/GRFullTextSettingFeedListVC.h"

#include <memory>

// The "Full Post" pane of the settings sheet: it hosts the list of subscriptions with their
// full-text switches over the settings backdrop, and saves the switched flags when it closes.
class GRiPadFullTextSetViewController : public GRiPadViewController {
    Q_OBJECT
public:
    explicit GRiPadFullTextSetViewController(QObject *parent = nullptr);
    ~GRiPadFullTextSetViewController() override;

    GRFullTextSettingFeedListVC *fullTextVC() const { return m_fullTextVC.get(); }

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool hasStatusView() const override { return false; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<GRFullTextSettingFeedListVC> m_fullTextVC;
};
