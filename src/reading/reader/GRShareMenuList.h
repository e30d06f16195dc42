#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/tables/TableView.h"

#include <QPointer>
#include <QStringList>

class GRiPadDismissPopOverDelegate;

// The share list until the sharing services bring theirs: the note row (unless hidden) and the two
// text converters, as text rows. A tapped row closes the popover first, then asks the presenter.
class GRShareMenuList : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr QSizeF kContentSize = QSizeF(220, 320);
    static constexpr qreal kRowHeight = 40;

    GRShareMenuList(bool hiddenNote, GRiPadDismissPopOverDelegate *presenter, QObject *parent = nullptr);

    // Row names: "Note", "GMobilizer", "IMobilizer".
    const QStringList &rows() const { return m_rows; }
    ui::TableView *tableView() const { return m_tableView; }
    void buttonTapped(QString row);

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_rows.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void loadView() override;

private:
    QStringList m_rows;
    GRiPadDismissPopOverDelegate *m_presenter;
    QPointer<ui::TableView> m_tableView;
};
