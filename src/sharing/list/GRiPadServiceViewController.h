#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/tables/TableView.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class GRiPadDismissPopOverDelegate;

// Receives the share type of a tapped row: the share dispatcher.
class GRServiceSendDelegate {
public:
    virtual ~GRServiceSendDelegate() = default;
    virtual void itemManagerDidTapType(int type) = 0;
};

// The list of share targets the reader and the browser show in a popover: the services switched on
// in the current account's settings, one picture row each. A tapped row closes the popover first;
// the note and the two text converters go to the presenter, every other row to the dispatcher as
// its share type.
class GRiPadServiceViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr QSizeF kContentSize = QSizeF(220, 320);
    static constexpr qreal kRowHeight = 40;

    explicit GRiPadServiceViewController(bool hiddenNote, QObject *parent = nullptr);

    GRServiceSendDelegate *sendDelegate() const { return m_sendDelegate; }
    void setSendDelegate(GRServiceSendDelegate *delegate) { m_sendDelegate = delegate; }
    GRiPadDismissPopOverDelegate *dismissDelegate() const { return m_dismissDelegate; }
    void setDismissDelegate(GRiPadDismissPopOverDelegate *delegate) { m_dismissDelegate = delegate; }
    bool hiddenNote() const { return m_hiddenNote; }

    const QStringList &integrationServices() const { return m_integrationServices; }
    // Leaves out the rows `keep` refuses, before the list shows.
    void keepServices(const std::function<bool(const QString &row)> &keep);
    ui::TableView *serviceTableView()
    {
        view();
        return m_serviceTableView;
    }
    void buttonTapped(const QString &row);
    // The share type of a row name; 0 for the rows the presenter handles and unknown names.
    static int shareTypeForRow(const QString &row);

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_integrationServices.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void viewDidAppear(bool animated) override;

protected:
    void loadView() override;

private:
    bool m_hiddenNote;
    QStringList m_integrationServices;
    GRServiceSendDelegate *m_sendDelegate = nullptr;
    GRiPadDismissPopOverDelegate *m_dismissDelegate = nullptr;
    QPointer<ui::TableView> m_serviceTableView;
};
