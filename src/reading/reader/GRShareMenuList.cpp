/*
 * Shows a popover table of text rows: the note row unless it is hidden, then the two text
 * converters. Each row is stored as a fixed key, shown through rowText's localized text, and
 * mapped back to a presenter call in buttonTapped.
 */
#include "reading/reader/GRShareMenuList.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/tables/TableViewCell.h"
#include "platform/ui/views/Label.h"
#include "reading/browser/GRTextConverters.h"
#include "reading/reader/GRiPadDismissPopOverDelegate.h"

namespace {

// These keys are what m_rows holds and what buttonTapped compares; the visible text comes from
// rowText.
const QString NoteRow = QStringLiteral("Note");
const QString GoogleRow = QStringLiteral("GMobilizer");
const QString InstapaperRow = QStringLiteral("IMobilizer");
const QString CellIdentifier = QStringLiteral("Cell");

QString rowText(const QString &row)
{
    if (row == GoogleRow)
        return foundation::localizedString(QStringLiteral("Google Mobilizer"));
    if (row == InstapaperRow)
        return foundation::localizedString(QStringLiteral("Instapaper Mobilizer"));
    // The note row falls through here and is localized by its own key.
    return foundation::localizedString(row);
}

} // namespace

GRShareMenuList::GRShareMenuList(bool hiddenNote, GRiPadDismissPopOverDelegate *presenter, QObject *parent)
    : ui::ViewController(parent), m_presenter(presenter)
{
    // The note row, when present, comes first; the converters follow in fixed order.
    if (!hiddenNote)
        m_rows << NoteRow;
    m_rows << GoogleRow << InstapaperRow;
    setContentSizeForViewInPopover(kContentSize);
}

void GRShareMenuList::loadView()
{
    const QSizeF size = contentSizeForViewInPopover();
    auto *root = new ui::View(QRectF(QPointF(), size));
    setView(root);
    // The table is inset 18 from the top and narrowed by 12 and shortened by 56; for the 220 by
    // 320 content size that gives a frame of 0, 18, 208, 264.
    m_tableView = new ui::TableView(QRectF(0, 18, size.width() - 12, size.height() - 36 - 20));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    root->addSubview(m_tableView);
}

ui::TableViewCell *GRShareMenuList::cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(CellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, CellIdentifier);
        cell->setBackgroundColor(Qt::transparent);
    }
    // value() does not fail on an out-of-range row.
    cell->textLabel()->setText(rowText(m_rows.value(indexPath.row)));
    cell->textLabel()->setTextColor(GRThemeManager::sharedInstance().serviceTitleColor());
    cell->textLabel()->setTextAlignment(Qt::AlignCenter);
    QFont font = cell->textLabel()->font();
    font.setPixelSize(16);
    cell->textLabel()->setFont(font);
    return cell;
}

void GRShareMenuList::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // buttonTapped rejects any name that is not in m_rows.
    buttonTapped(m_rows.value(indexPath.row));
}

void GRShareMenuList::buttonTapped(QString row)
{
    // The presenter closes the popover, and this list with it.
    GRiPadDismissPopOverDelegate *presenter = m_presenter;
    // Unknown names, including the note row when it is hidden, do nothing.
    if (!presenter || !m_rows.contains(row))
        return;
    presenter->dismissServicePopOver();
    if (row == NoteRow)
        presenter->sendNote();
    else
        presenter->openURLRequestByService(row == GoogleRow ? GRTextConverters::GoogleMobilizer
                                                            : GRTextConverters::InstapaperText);
}
