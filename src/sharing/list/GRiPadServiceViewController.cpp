/*
 * The popover list of share targets. The rows come from the configuration's available
 * integrations, minus the note when it is hidden, and can be narrowed further by a predicate
 * before showing. Each row is drawn by a service cell named after the row. A tap closes the
 * popover first. It then routes the note and the two text converters to the presenter, and every
 * other known row to the send delegate as an integer share type.
 */
#include "sharing/list/GRiPadServiceViewController.h"

#include "core/GRConfiguration.h"
#include "reading/browser/GRTextConverters.h"
#include "reading/reader/GRiPadDismissPopOverDelegate.h"
#include "sharing/list/GRiPadServiceTableCell.h"

#include <QHash>

namespace {

const QString NoteRow = QStringLiteral("Note");
const QString GoogleRow = QStringLiteral("GMobilizer");
const QString InstapaperRow = QStringLiteral("IMobilizer");
const QString CellIdentifier = QStringLiteral("Cell");

} // namespace

GRiPadServiceViewController::GRiPadServiceViewController(bool hiddenNote, QObject *parent)
    : ui::ViewController(parent), m_hiddenNote(hiddenNote),
      m_integrationServices(GRConfiguration::sharedInstance()->availableIntegrations())
{
    // removeAll drops every Note entry, so a hidden note leaves no row behind.
    if (m_hiddenNote)
        m_integrationServices.removeAll(NoteRow);
    setContentSizeForViewInPopover(kContentSize);
}

void GRiPadServiceViewController::keepServices(const std::function<bool(const QString &row)> &keep)
{
    // Rows for which keep returns false are removed; the rest keep their order.
    m_integrationServices.removeIf([&keep](const QString &row) { return !keep(row); });
}

int GRiPadServiceViewController::shareTypeForRow(const QString &row)
{
    static const QHash<QString, int> types{
        {QStringLiteral("Email"), 1},     {QStringLiteral("Twitter"), 2},      {QStringLiteral("Facebook"), 3},
        {QStringLiteral("ReadItLater"), 4}, {QStringLiteral("Instapaper"), 5}, {QStringLiteral("Delicious"), 6},
        {QStringLiteral("Safari"), 7},    {QStringLiteral("CopyLink"), 8},     {QStringLiteral("Evernote"), 11},
        {QStringLiteral("Pinboard"), 12}, {QStringLiteral("SinaMiniBlog"), 13}, {QStringLiteral("Zootool"), 14},
    };
    // Names missing from the table give 0, which buttonTapped treats as having no share type.
    return types.value(row, 0);
}

void GRiPadServiceViewController::loadView()
{
    const QSizeF size = contentSizeForViewInPopover();
    auto *root = new ui::View(QRectF(QPointF(), size));
    root->setBackgroundColor(Qt::transparent);
    setView(root);
    // With the 220 by 320 content size, the table is 208 by 264, placed at y 18.
    m_serviceTableView = new ui::TableView(QRectF(0, 18, size.width() - 12, size.height() - 36 - 20));
    m_serviceTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_serviceTableView->setBackgroundColor(Qt::transparent);
    m_serviceTableView->setRowHeight(35);
    m_serviceTableView->setDataSource(this);
    m_serviceTableView->setDelegate(this);
    root->addSubview(m_serviceTableView);
}

void GRiPadServiceViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // A list longer than the popover tells the user so, once its rows are counted.
    m_serviceTableView->layoutIfNeeded();
    m_serviceTableView->flashScrollIndicators();
}

ui::TableViewCell *GRiPadServiceViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                      const ui::IndexPath &indexPath)
{
    // The cast relies on every cell under this identifier being created just below.
    auto *cell = static_cast<GRiPadServiceTableCell *>(tableView->dequeueReusableCellWithIdentifier(CellIdentifier));
    if (!cell)
        cell = new GRiPadServiceTableCell(CellIdentifier);
    // value gives an empty name for a row beyond the list, and the cell then draws no picture.
    cell->setImageTitle(m_integrationServices.value(indexPath.row));
    return cell;
}

void GRiPadServiceViewController::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    buttonTapped(m_integrationServices.value(indexPath.row));
}

void GRiPadServiceViewController::buttonTapped(const QString &row)
{
    // The presenter closes the popover, and this list with it: keep what the row needs.
    GRiPadDismissPopOverDelegate *presenter = m_dismissDelegate;
    GRServiceSendDelegate *sender = m_sendDelegate;
    if (presenter)
        presenter->dismissServicePopOver();
    if (row == NoteRow) {
        if (presenter)
            presenter->sendNote();
        return;
    }
    if (row == GoogleRow || row == InstapaperRow) {
        if (presenter)
            presenter->openURLRequestByService(row == GoogleRow ? GRTextConverters::GoogleMobilizer
                                                                : GRTextConverters::InstapaperText);
        return;
    }
    const int type = shareTypeForRow(row);
    // A type of 0 or a missing send delegate ends the tap with nothing sent.
    if (type && sender)
        sender->itemManagerDidTapType(type);
}
