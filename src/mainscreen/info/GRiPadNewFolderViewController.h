#pragma once

#include "mainscreen/info/GRNameFormViewController.h"

#include <QPointer>

class GRiPadFeedInfoViewController;

// The form that files a feed in a folder of a new name. The name is trimmed and checked as a
// rename is (an empty name, a forbidden character or the title of any node of the account is
// refused), so only a well-formed new label reaches the service; the account makes the folder and
// files the feed there, and the info screen shows the folder as holding the feed.
class GRiPadNewFolderViewController : public GRNameFormViewController {
    Q_OBJECT
public:
    explicit GRiPadNewFolderViewController(QObject *parent = nullptr);

    GRiPadFeedInfoViewController *feedInfoViewController() const { return m_feedInfoViewController; }
    void setFeedInfoViewController(GRiPadFeedInfoViewController *controller) { m_feedInfoViewController = controller; }

    void saveInfo() override;

protected:
    void prepareTitleCell(GREditableTableViewCell *cell) override;

private:
    QPointer<GRiPadFeedInfoViewController> m_feedInfoViewController;
};
