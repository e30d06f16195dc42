#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/tables/TableView.h"

#include <QList>
#include <QPointer>
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"

class GRTag;

// The list of the "Full Post" pane: every subscription of the current account by title (case
// ignored), each with a switch for downloading its full texts without asking, under "Turn all off"
// and "Turn all on". The subscriptions are taken once, when the list is built. The switches write
// the subscriptions' flags in the main context; the pane saves them when it closes.
class GRFullTextSettingFeedListVC : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("Cell");
    static constexpr qreal kHeaderHeight = 100;
    static constexpr QSizeF kButtonSize = QSizeF(140, 43);
    static constexpr qreal kButtonTop = 28;
    static constexpr qreal kButtonGap = 30;

    using ui::ViewController::ViewController;
    ~GRFullTextSettingFeedListVC() override;

    const QList<GRTag *> &subscriptions() const { return m_array; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::Button *turnAllOffButton() const { return m_offButton; }
    ui::Button *turnAllOnButton() const { return m_onButton; }
    // Whether a flag was written since the list was built.
    bool hasChanges() const { return m_changed; }

    void clickSwitch(ui::Switch *toggle);
    void updateAllTagsAutoDownloadStatus(bool on);

    int numberOfSectionsInTableView(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_array.size()); }
    qreal heightForHeaderInSection(ui::TableView *, int) override { return kHeaderHeight; }
    ui::View *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView *tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    ui::Button *makeButton(const QString &titleKey, qreal x);
    void setFlag(GRTag *subscription, bool on);

    QList<GRTag *> m_array;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::View> m_header;
    QPointer<ui::Button> m_offButton;
    QPointer<ui::Button> m_onButton;
    bool m_changed = false;
};
