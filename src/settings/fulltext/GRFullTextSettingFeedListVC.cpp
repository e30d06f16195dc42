/*
 * Lists the current account's subscriptions, each with a switch for its auto-download-content
 * flag, under a header holding turn-all-off and turn-all-on buttons. viewDidLoad takes and sorts
 * the subscriptions into m_array once, and each row indexes that array by its row number. Cells
 * get a new switch tagged with their row when handed out, and willDisplayCell sets its state from
 * the subscription. Every write goes through setFlag, which sets m_changed so the hosting pane
 * knows to save.
 */
#include "settings/fulltext/GRFullTextSettingFeedListVC.h"

#include "platform/foundation/StringsTable.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "settings/form/GRSettingsLook.h"

#include <algorithm>

GRFullTextSettingFeedListVC::~GRFullTextSettingFeedListVC()
{
    // m_tableView is a QPointer and may already be gone; if not, its callbacks into this object
    // are cut before it dies.
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

void GRFullTextSettingFeedListVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle(foundation::localizedString(QStringLiteral("Full Post")));
    // With no current account the list stays empty and the table has no rows.
    if (GRAccount *account = GRAccount::currentAccount()) {
        const QSet<GRTag *> subscriptions = account->subscriptions();
        m_array = QList<GRTag *>(subscriptions.begin(), subscriptions.end());
        // Orders by customerOrder and falls back to the smaller id when that reports 0, so
        // subscriptions of equal order still come out in a repeatable order.
        std::stable_sort(m_array.begin(), m_array.end(), [](const GRTag *a, const GRTag *b) {
            const int order = a->customerOrder(b);
            return order != 0 ? order < 0 : a->id() < b->id();
        });
    }
    // Fills the controller's view and resizes with it.
    m_tableView = new ui::TableView(QRectF(QPointF(), view()->bounds().size()), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    view()->addSubview(m_tableView);
}

// Both header buttons share this look and differ only in title and x; when highlighted, the dark
// title with a light shadow becomes white with a black shadow.
ui::Button *GRFullTextSettingFeedListVC::makeButton(const QString &titleKey, qreal x)
{
    auto *button = new ui::Button(QRectF(QPointF(x, kButtonTop), kButtonSize));
    button->setTitle(foundation::localizedString(titleKey));
    button->setTitleColor(QColor::fromRgbF(0.263f, 0.29f, 0.353f, 1));
    button->setTitleColor(Qt::white, ui::ControlStateFlag::Highlighted);
    button->setTitleShadowColor(QColor::fromRgbF(0.898f, 0.91f, 0.929f, 1));
    button->setTitleShadowColor(Qt::black, ui::ControlStateFlag::Highlighted);
    button->setTitleShadowOffset(QSizeF(0, 1));
    button->setBackgroundImage(ui::Image::named(QStringLiteral("fullpostSettingButton.png")));
    button->setBackgroundImage(ui::Image::named(QStringLiteral("fullpostSettingButtonSelected.png")),
                               ui::ControlStateFlag::Highlighted);
    button->setFont(ui::Font::boldSystemFont(16));
    return button;
}

ui::View *GRFullTextSettingFeedListVC::viewForHeaderInSection(ui::TableView *tableView, int)
{
    // Built once and returned on every later request, so the buttons and their targets are not
    // made twice.
    if (m_header)
        return m_header;
    const qreal width = tableView->bounds().width();
    m_header = new ui::View(QRectF(0, 0, width, 20));
    m_header->setBackgroundColor(Qt::transparent);
    m_header->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    // Places the pair about the centre with kButtonGap on each side: at width 768 the off button
    // starts at 384 - 140 - 30 = 214 and the on button at 414.
    m_offButton = makeButton(QStringLiteral("turn_all_off"), width / 2 - kButtonSize.width() - kButtonGap);
    m_onButton = makeButton(QStringLiteral("turn_all_on"), width / 2 + kButtonGap);
    // The pair stays centred as the sheet changes width.
    m_offButton->setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleRightMargin);
    m_onButton->setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleRightMargin);
    m_offButton->addTarget(ui::ControlEvent::TouchUpInside, this,
                           [this](ui::Control *) { updateAllTagsAutoDownloadStatus(false); });
    m_onButton->addTarget(ui::ControlEvent::TouchUpInside, this,
                          [this](ui::Control *) { updateAllTagsAutoDownloadStatus(true); });
    m_header->addSubview(m_offButton);
    m_header->addSubview(m_onButton);
    return m_header;
}

ui::TableViewCell *GRFullTextSettingFeedListVC::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                     const ui::IndexPath &indexPath)
{
    // A reused cell keeps the look set when it was made; only its accessory switch is replaced
    // below.
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(CellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, CellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(GRSettingsLook::rowBackground());
        cell->textLabel()->setTextColor(GRSettingsLook::titleColor());
    }
    // A new switch is made on every request, even for a reused cell, so its tag always names this
    // row; its on state is set later in willDisplayCell.
    auto *toggle = new ui::Switch;
    toggle->setTag(indexPath.row);
    toggle->addTarget(ui::ControlEvent::ValueChanged, this,
                      [this](ui::Control *sender) { clickSwitch(static_cast<ui::Switch *>(sender)); });
    cell->setAccessoryView(toggle);
    return cell;
}

void GRFullTextSettingFeedListVC::willDisplayCell(ui::TableView *, ui::TableViewCell *cell,
                                                  const ui::IndexPath &indexPath)
{
    // value() gives null for a row past the array, which the guard treats like a deleted
    // subscription and leaves the cell as it was.
    GRTag *subscription = m_array.value(indexPath.row);
    if (!subscription || subscription->isDeleted())
        return;
    cell->textLabel()->setText(subscription->title());
    if (auto *toggle = qobject_cast<ui::Switch *>(cell->accessoryView()))
        toggle->setOn(subscription->autoDownloadContent(), true);
}

// Missing or deleted subscriptions are skipped and do not set m_changed.
void GRFullTextSettingFeedListVC::setFlag(GRTag *subscription, bool on)
{
    if (!subscription || subscription->isDeleted())
        return;
    subscription->setAutoDownloadContent(on);
    m_changed = true;
}

void GRFullTextSettingFeedListVC::clickSwitch(ui::Switch *toggle)
{
    // The tag holds the row set in cellForRowAtIndexPath, which maps the switch back to its
    // subscription.
    setFlag(m_array.value(toggle->tag()), toggle->isOn());
}

void GRFullTextSettingFeedListVC::updateAllTagsAutoDownloadStatus(bool on)
{
    // The model is written first, then only the visible switches are refreshed; rows off screen
    // take the new state in willDisplayCell.
    for (GRTag *subscription : std::as_const(m_array))
        setFlag(subscription, on);
    for (const ui::IndexPath &path : m_tableView->indexPathsForVisibleRows()) {
        GRTag *subscription = m_array.value(path.row);
        ui::TableViewCell *cell = m_tableView->cellForRowAtIndexPath(path);
        // A missing subscription shows its switch off instead of being dereferenced.
        if (auto *toggle = cell ? qobject_cast<ui::Switch *>(cell->accessoryView()) : nullptr)
            toggle->setOn(subscription && subscription->autoDownloadContent(), true);
    }
}
