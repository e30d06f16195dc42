/*
 * Runs the info popover for one node. Its grouped table has sections that depend on the node's
 * type, and a footer button whose action is chosen in viewDidLoad. viewDidLoad resolves the node
 * from m_feedID when none was set and builds the table once. viewWillAppear then lays the table
 * out for the popover or the search, reloads the folder list and the node's folders, and sizes the
 * footer. Row taps change the sort, toggle a folder or push the rename or new-folder form.
 * Unsubscribe and delete first go through a confirming alert, subscribe runs a GRSubscribeCall
 * whose end hides the loading overlay, and closing the popover is requested from the delegate.
 */
#include "mainscreen/info/GRiPadFeedInfoViewController.h"

#include "appearance/cells/GRiPadFeedInfoTableCell.h"
#include "appearance/overlays/OWIpadLoadingFactory.h"
#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRiPadFeedInfoDivideLineView.h"
#include "mainscreen/info/GRiPadFeedTitleViewController.h"
#include "mainscreen/info/GRiPadNewFolderViewController.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"

#include <algorithm>

namespace {

// The prefix that showFeedID strips for display.
const QString FeedPrefix = QStringLiteral("feed/");
// Left inset of the rows and the footer: 40 in the search layout, 10 in the popover.
constexpr qreal kSearchMargin = 40;
constexpr qreal kPopoverMargin = 10;
// The width at which heightForRowAtIndexPath measures wrapped titles.
constexpr qreal kTitleRowWidth = 260;
// The cap handed to stretchable, so the footer image can be widened to the table's width in
// viewWillAppear.
constexpr int kButtonLeftCap = 10;

// Sections of a feed's screen.
enum FeedSection { FulltextSection = 0, SortSection = 1, TitleSection = 2, AddressSection = 3, NewFolderSection = 4,
                   FoldersSection = 5 };

QList<GRTag *> sortedByTitle(const QSet<GRTag *> &tags)
{
    // A QSet has no order. Sorting with QString's operator< lists titles in case-sensitive
    // code-unit order.
    QList<GRTag *> list(tags.begin(), tags.end());
    std::stable_sort(list.begin(), list.end(), [](GRTag *a, GRTag *b) { return a->title() < b->title(); });
    return list;
}

QSizeF shadowOffset(bool blackTheme)
{
    // The same rule as the popover look in GRThemedBarItems: upward in the black theme, downward
    // otherwise.
    return blackTheme ? QSizeF(0, -1) : QSizeF(0, 1);
}

bool blackTheme()
{
    return GRThemeManager::sharedInstance().themeStyle() == GRThemeManager::BlackStyle;
}

} // namespace

GRiPadFeedInfoViewController::GRiPadFeedInfoViewController(QObject *parent) : GRiPadViewController(parent) {}

GRiPadFeedInfoViewController::~GRiPadFeedInfoViewController()
{
    // Hides an overlay still left from subscribe, using the non-success look.
    hideLoadingView(false);
    // A subscription under way outlives the screen: it still ends, and reports a failure.
    if (m_subscribeCall)
        m_subscribeCall->setListener(nullptr);
}

GRFeedInfoViewControllerDelegate *GRiPadFeedInfoViewController::delegate() const
{
    // The delegate pointer is handed out only while its alive token has not expired, so a
    // destroyed delegate reads as null.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void GRiPadFeedInfoViewController::setDelegate(GRFeedInfoViewControllerDelegate *delegate)
{
    m_delegate = delegate;
    // A null delegate gets an empty token, which expired() reports as expired.
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

void GRiPadFeedInfoViewController::addBelongFolder(GRTag *folder)
{
    // Null and duplicate folders are ignored, so the list holds each folder once.
    if (folder && !m_belongfolders.contains(folder))
        m_belongfolders.append(folder);
}

qint64 GRiPadFeedInfoViewController::nodeType() const
{
    // Returns 0 when there is no node.
    return m_feed ? m_feed->type() : 0;
}

QString GRiPadFeedInfoViewController::showFeedID(const QString &feedID)
{
    // For example, "feed/abc" is shown as "abc"; an id without the prefix is returned unchanged.
    return feedID.startsWith(FeedPrefix) ? feedID.mid(FeedPrefix.size()) : feedID;
}

// Building

void GRiPadFeedInfoViewController::viewDidLoad()
{
    GRiPadViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::transparent);
    GRAccount *account = GRAccount::currentAccount();
    // The node may be handed over directly or only by its id; the id is looked up in the current
    // account only when no node was set.
    if (!m_feed && account)
        m_feed = account->getTagById(m_feedID);
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qint64 type = nodeType();
    // Each branch sets a title and a footer. Subscriptions get Unsubscribe. Folders get Delete
    // Folder with invalid colors, so the button keeps its default title colors. A missing or
    // recommended node gets Subscribe. Any other type gets no table at all, and viewWillAppear
    // then skips every table step.
    if (type == GRTag::SubscriptionType) {
        setTitle(foundation::localizedString(QStringLiteral("Edit Feed")));
        makeTable(foundation::localizedString(QStringLiteral("Unsubscribe")), theme.feedButtonUnscribleImage(),
                  theme.feedButtonUnscribleTextColor(), theme.feedButtonUnscribleTextShadowColor(),
                  &GRiPadFeedInfoViewController::unsubscribe);
    } else if (type == GRTag::LabelType) {
        setTitle(foundation::localizedString(QStringLiteral("Edit Folder")));
        makeTable(foundation::localizedString(QStringLiteral("Delete Folder")), theme.feedButtonUnscribleImage(),
                  QColor(), QColor(), &GRiPadFeedInfoViewController::deleteFolder);
    } else if (!m_feed || type == GRTag::RecommendedSourceType || type == GRTag::RecommendedItemsType) {
        setTitle(foundation::localizedString(QStringLiteral("New Feed")));
        makeTable(foundation::localizedString(QStringLiteral("Subscribe")), theme.feedButtonSubscribleImage(),
                  theme.feedButtonSubscribleTextColor(), theme.feeDButtonSubscribleTextShadowColor(),
                  &GRiPadFeedInfoViewController::subscribe);
    }
}

void GRiPadFeedInfoViewController::makeTable(const QString &buttonTitle, const ui::Image &buttonImage,
                                             const QColor &titleColor, const QColor &shadowColor,
                                             void (GRiPadFeedInfoViewController::*action)())
{
    // The table is built only once; a repeated call keeps the first table and its action.
    if (m_folderTableView)
        return;
    // The table starts 44 below the top at the popover's content size; viewWillAppear sets its
    // real frame.
    m_folderTableView = new ui::TableView(QRectF(QPointF(0, 44), contentSizeForViewInPopover()),
                                          ui::TableViewStyle::Grouped);
    m_folderTableView->setDelegate(this);
    m_folderTableView->setDataSource(this);
    m_folderTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);

    // A width of 100 is provisional; viewWillAppear widens the button to the table's width minus
    // both margins.
    m_footerButton = new ui::Button(QRectF(0, 0, 100, buttonImage.size().height()));
    m_footerButton->setBackgroundImage(buttonImage.stretchable(kButtonLeftCap, 0));
    m_footerButton->setTitle(buttonTitle);
    m_footerButton->setFont(ui::Font::boldSystemFont(18));
    m_footerButton->setTitleShadowOffset(QSizeF(0, -1));
    if (titleColor.isValid())
        m_footerButton->setTitleColor(titleColor);
    if (shadowColor.isValid())
        m_footerButton->setTitleShadowColor(shadowColor);
    // The member-function pointer selects unsubscribe, deleteFolder or subscribe. It fires on
    // TouchDown, so the action starts as soon as the button is pressed.
    m_footerButton->addTarget(ui::ControlEvent::TouchDown, this, [this, action](ui::Control *) { (this->*action)(); });
    m_folderTableView->setTableFooterView(m_footerButton);
    view()->addSubview(m_folderTableView);
}

// Appearing

void GRiPadFeedInfoViewController::viewWillAppear(bool animated)
{
    GRiPadViewController::viewWillAppear(animated);
    // The margin and the back button follow m_isSearechSubView, so that flag must be set before
    // the view appears. The search keeps its back button; the popover hides it.
    m_tableMarginLeft = m_isSearechSubView ? kSearchMargin : kPopoverMargin;
    navigationItem()->setHidesBackButton(!m_isSearechSubView);
    const QRectF bounds = view()->bounds();
    if (m_folderTableView) {
        if (m_isSearechSubView) {
            auto *background = new ui::View;
            background->setBackgroundColor(GRThemeManager::sharedInstance().popoverBGColor());
            m_folderTableView->setBackgroundView(background);
            m_folderTableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth
                                                   | ui::AutoresizingFlag::FlexibleHeight);
            m_folderTableView->setFrame(bounds);
        } else {
            m_folderTableView->setBackgroundColor(Qt::transparent);
            m_folderTableView->setBackgroundView(nullptr);
            // The divider is handled as in the name forms: any old one is deleted before a new one
            // is added.
            delete m_lineImageView.data();
            m_lineImageView = new GRiPadFeedInfoDivideLineView(QRectF(0, 0, bounds.width(), 2));
            view()->addSubview(m_lineImageView);
            const qreal popoverHeight = navigationController()
                                            ? navigationController()->contentSizeForViewInPopover().height()
                                            : bounds.height() + 60;
            // The table is the popover's height minus 60. Without a navigation controller, bounds
            // height + 60 - 60 gives exactly the view's height. For a popover 500 tall and a view
            // 320 wide, the table sits at (10, 2) and is 300 by 440.
            m_folderTableView->setFrame(QRectF(10, 2, bounds.width() - 20, popoverHeight - 60));
        }
    }
    if (m_folderTableView) {
        m_folderTableView->setSeparatorColor(Qt::transparent);
        m_folderTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // The folder list is rebuilt on every appearance from the account's categories, sorted by
        // title, leaving out the recommended-sources tag.
        m_folderList.clear();
        GRAccount *account = GRAccount::currentAccount();
        if (account) {
            for (GRTag *folder : sortedByTitle(account->categories()))
                if (folder != account->stateRecommendedSources())
                    m_folderList.append(folder);
        }
        // m_belongfolders is reset here from the node's actual parents, which replaces anything
        // added through addBelongFolder before the view appeared.
        m_belongfolders = m_feed ? sortedByTitle(m_feed->parents()) : QList<GRTag *>();
        m_folderTableView->reloadData();
    }
    if (m_footerButton) {
        // For a table 300 wide in the popover, the footer sits at x = 10 and is 280 wide. Its
        // height always comes from the unsubscribe image, whichever image the footer shows.
        const qreal width = m_folderTableView->bounds().width() - 2 * m_tableMarginLeft;
        m_footerButton->setFrame(QRectF(m_tableMarginLeft, m_footerButton->frame().y(), width,
                                        GRThemeManager::sharedInstance().feedButtonUnscribleImage().size().height()));
    }
    // Set last, once the table and footer are laid out; viewWillDisappear clears it.
    m_isVisible = true;
}

void GRiPadFeedInfoViewController::viewWillDisappear(bool animated)
{
    GRiPadViewController::viewWillDisappear(animated);
    m_isVisible = false;
    // The subscription itself goes on.
    hideLoadingView(false);
    delete m_lineImageView.data();
}

// Rows

int GRiPadFeedInfoViewController::numberOfSectionsInTableView(ui::TableView *)
{
    // Subscriptions use all six FeedSection values; folders stop after TitleSection; recommended
    // nodes get two sections that show only headers.
    switch (nodeType()) {
    case GRTag::SubscriptionType:
        return 6;
    case GRTag::LabelType:
        return 3;
    case GRTag::RecommendedSourceType:
    case GRTag::RecommendedItemsType:
        return 2;
    default:
        return 0;
    }
}

int GRiPadFeedInfoViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    const qint64 type = nodeType();
    if (type == GRTag::SubscriptionType) {
        switch (section) {
        case SortSection:
            return 2;
        case FoldersSection:
            return int(m_folderList.size());
        default:
            return 1;
        }
    }
    if (type == GRTag::LabelType)
        return section == SortSection ? 2 : section == TitleSection ? 1 : 0;
    return 0;
}

QString GRiPadFeedInfoViewController::stringForHeadSection(int section) const
{
    const qint64 type = nodeType();
    // Recommended nodes use the headers of sections 0 and 1 to show the title and the displayed
    // id; they have no rows.
    if (type == GRTag::RecommendedSourceType || type == GRTag::RecommendedItemsType) {
        if (section == 0)
            return m_feed->title();
        if (section == 1)
            return showFeedID(m_feed->id());
        return {};
    }
    if (type != GRTag::SubscriptionType && type != GRTag::LabelType)
        return {};
    switch (section) {
    case SortSection:
        return foundation::localizedString(QStringLiteral("Sort"));
    case TitleSection:
        return foundation::localizedString(type == GRTag::SubscriptionType ? QStringLiteral("Rename Subscription")
                                                                           : QStringLiteral("Rename Folder"));
    case FoldersSection:
        // Only subscriptions have a Change Folders header.
        return type == GRTag::SubscriptionType ? foundation::localizedString(QStringLiteral("Change Folders"))
                                               : QString();
    default:
        return {};
    }
}

ui::TableViewCell *GRiPadFeedInfoViewController::makeSwitchRow()
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    auto *cell = new GRiPadFeedInfoTableCell;
    // The row itself is not selectable, so taps only reach the switch, whose ValueChanged calls
    // switchFulltext.
    cell->setSelectable(false);
    cell->setMarginValue(m_tableMarginLeft);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    ui::Label *label = cell->textLabel();
    label->setFont(ui::Font::boldSystemFont(14));
    label->setTextColor(theme.feedInfoCellContentTextColor());
    label->setShadowColor(theme.feedInfoCellContentTexShadowColor());
    label->setShadowOffset(QSizeF(0, 1));
    label->setText(foundation::localizedString(QStringLiteral("fulltext_auto_download"),
                                               QStringLiteral("Download full posts")));
    auto *fulltext = new ui::Switch;
    // This row is made only for a subscription, so nodeType has already found a node.
    fulltext->setOn(m_feed->autoDownloadContent());
    fulltext->addTarget(ui::ControlEvent::ValueChanged, this,
                        [this, fulltext](ui::Control *) { switchFulltext(fulltext); });
    cell->setAccessoryView(fulltext);
    return cell;
}

ui::TableViewCell *GRiPadFeedInfoViewController::makeAddressRow()
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    auto *cell = new GRiPadFeedInfoTableCell;
    cell->setSelectable(false);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundView(nullptr);
    ui::Label *label = cell->textLabel();
    label->setFont(ui::Font::systemFont(17));
    label->setShadowOffset(shadowOffset(blackTheme()));
    label->setTextColor(theme.feedInfoURLTextColor());
    label->setShadowColor(theme.feedInfoURLTextShadowColor());
    // Zero lines lets a long address wrap onto as many lines as it needs.
    label->setNumberOfLines(0);
    label->setText(showFeedID(m_feed->id()));
    return cell;
}

void GRiPadFeedInfoViewController::setChecked(ui::TableViewCell *cell, bool checked) const
{
    cell->setAccessoryType(checked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    // The themed image view stands in for the system checkmark; when unchecked, the accessory view
    // is cleared and the type is None.
    cell->setAccessoryView(checked ? new ui::ImageView(GRThemeManager::sharedInstance().feedInfoCellCheckmarkImage())
                                   : nullptr);
}

void GRiPadFeedInfoViewController::setLeadsOn(ui::TableViewCell *cell) const
{
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setAccessoryView(new ui::ImageView(GRThemeManager::sharedInstance().feedInfoCellAccessorImage()));
}

ui::TableViewCell *GRiPadFeedInfoViewController::cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    const qint64 type = nodeType();
    const int section = indexPath.section, row = indexPath.row;
    if (type == GRTag::SubscriptionType && section == FulltextSection)
        return makeSwitchRow();
    if (type == GRTag::SubscriptionType && section == AddressSection)
        return makeAddressRow();

    // Every other row is built fresh for each request and then styled below.
    auto *cell = new GRiPadFeedInfoTableCell;
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    ui::Label *label = cell->textLabel();
    label->setFont(ui::Font::boldSystemFont(18));
    // After a removal the node is gone while the popover still fades out with its rows.
    if (section == SortSection) {
        label->setText(foundation::localizedString(row == 0 ? QStringLiteral("Sort by Newest")
                                                            : QStringLiteral("Sort by Oldest")));
        // The row index doubles as the sort value: row 0 is sortType 0 (newest first) and row 1 is
        // sortType 1.
        setChecked(cell, m_feed && row == m_feed->sortType());
    } else if (section == TitleSection) {
        label->setText(m_feed ? m_feed->title() : QString());
        label->setNumberOfLines(0);
        setLeadsOn(cell);
    } else if (section == NewFolderSection) {
        label->setText(foundation::localizedString(QStringLiteral("New Folder")));
        label->setNumberOfLines(1);
        setLeadsOn(cell);
    } else if (section == FoldersSection) {
        // value() returns null for an out-of-range row, which gives an empty, unchecked row.
        GRTag *folder = m_folderList.value(row);
        label->setText(folder ? folder->title() : QString());
        label->setNumberOfLines(1);
        setChecked(cell, m_belongfolders.contains(folder));
    }
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    label->setShadowOffset(theme.feedInfoCellContentTextShadowSize());
    label->setTextColor(theme.feedInfoCellContentTextColor());
    label->setShadowColor(theme.feedInfoCellContentTexShadowColor());
    cell->setMarginValue(m_tableMarginLeft);
    return cell;
}

void GRiPadFeedInfoViewController::willDisplayCell(ui::TableView *tableView, ui::TableViewCell *cell,
                                                   const ui::IndexPath &indexPath)
{
    // Every row this table makes is a GRiPadFeedInfoTableCell, which is what this cast depends on.
    auto *row = static_cast<GRiPadFeedInfoTableCell *>(cell);
    row->setIsDrawTopLine(indexPath.row == 0);
    // The first and last rows of a section get the top and bottom lines; a one-row section gets
    // both.
    row->setIsDrawBottomLine(indexPath.row == tableView->numberOfRowsInSection(indexPath.section) - 1);
    row->setIsURLCell(indexPath.section == AddressSection);
    row->textLabel()->setBackgroundColor(Qt::transparent);
}

qreal GRiPadFeedInfoViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.section != TitleSection || !m_feed)
        return kRowHeight;
    // Title rows grow to fit the title wrapped at width 260: a text 48 tall gives a row of 68,
    // while any text up to 30 tall keeps kRowHeight.
    const qreal height = ui::TextDrawing::sizeWithFont(m_feed->title(), ui::Font::systemFont(19), kTitleRowWidth).height();
    return height > 30 ? height + 20 : kRowHeight;
}

qreal GRiPadFeedInfoViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    // Sections without header text get a header height of zero.
    return stringForHeadSection(section).isEmpty() ? 0 : kHeaderHeight;
}

ui::View *GRiPadFeedInfoViewController::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    const QString text = stringForHeadSection(section);
    if (text.isEmpty())
        return nullptr;
    // One label is kept per section and reused. Its header view is created along with it and is
    // returned through superview().
    QPointer<ui::Label> &label = m_headerLabels[section];
    if (!label) {
        auto *header = new ui::View(QRectF(0, 0, tableView->bounds().width(), kHeaderHeight));
        header->setBackgroundColor(Qt::transparent);
        header->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
        label = new ui::Label;
        header->addSubview(label);
    }
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const bool recommended = nodeType() == GRTag::RecommendedSourceType || nodeType() == GRTag::RecommendedItemsType;
    // In the search the label is inset 55 from each side of the view; in the popover it is 273
    // wide from the left edge.
    label->setFrame(m_isSearechSubView ? QRectF(55, 0, view()->bounds().width() - 110, kHeaderHeight)
                                       : QRectF(0, 0, 273, kHeaderHeight));
    label->setFont(ui::Font::boldSystemFont(17));
    label->setBackgroundColor(Qt::transparent);
    label->setShadowOffset(shadowOffset(blackTheme()));
    label->setTextAlignment(recommended ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    label->setTextColor(recommended ? theme.feedInfoCellContentTextColor() : theme.feedInfoTitleColor());
    label->setShadowColor(recommended ? theme.feedInfoCellContentTexShadowColor() : theme.feedInfoTitleShadowColor());
    label->setText(text);
    // Returns the header view that the label was added to.
    return label->superview();
}

// Choices

void GRiPadFeedInfoViewController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    const qint64 type = nodeType();
    if ((type == GRTag::SubscriptionType || type == GRTag::LabelType) && indexPath.section == SortSection) {
        selectSort(indexPath.row);
        return;
    }
    if ((type == GRTag::SubscriptionType || type == GRTag::LabelType) && indexPath.section == TitleSection) {
        auto *form = new GRiPadFeedTitleViewController;
        form->setFeed(m_feed);
        // The rename form uses the search layout only for a subscription shown in the search; a
        // folder's form always uses the popover layout.
        form->setIsSearechSubView(type == GRTag::SubscriptionType && m_isSearechSubView);
        // Without a navigation controller the form is deleted at once instead of being shown.
        if (ui::NavigationController *navigation = navigationController())
            navigation->pushViewController(form, true);
        else
            delete form;
        return;
    }
    if (type == GRTag::SubscriptionType && indexPath.section == NewFolderSection) {
        auto *form = new GRiPadNewFolderViewController;
        form->setFeed(m_feed);
        // Unlike the rename form, the new-folder form is handed this screen.
        form->setFeedInfoViewController(this);
        form->setIsSearechSubView(m_isSearechSubView);
        if (ui::NavigationController *navigation = navigationController())
            navigation->pushViewController(form, true);
        else
            delete form;
        return;
    }
    if (type == GRTag::SubscriptionType && indexPath.section == FoldersSection)
        toggleFolder(indexPath.row);
}

void GRiPadFeedInfoViewController::selectSort(int sortType)
{
    GRAccount *account = GRAccount::currentAccount();
    // Unless an account is logged in, nothing happens, not even the checkmark.
    if (!account || !account->isLogin())
        return;
    for (int row = 0; row < 2; ++row)
        if (ui::TableViewCell *cell = m_folderTableView->cellForRowAtIndexPath({SortSection, row}))
            setChecked(cell, row == sortType);
    // After the popover is asked to close, the QPointer is checked before any member is touched
    // again.
    const QPointer<GRiPadFeedInfoViewController> self(this);
    dismissPopoverAnimated(true);
    // The sort is stored and reported only when it changes; picking the current sort only closes
    // the popover.
    if (!self || !m_feed || sortType == m_feed->sortType())
        return;
    m_feed->setSortType(sortType);
    if (GRFeedInfoViewControllerDelegate *d = delegate())
        d->controllerDidChangeSort(this, sortType);
}

void GRiPadFeedInfoViewController::toggleFolder(int row)
{
    GRTag *folder = m_folderList.value(row);
    if (!folder)
        return;
    const QPointer<GRiPadFeedInfoViewController> self(this);
    // As in selectSort, the popover is asked to close first and the QPointer is checked before any
    // member is used.
    dismissPopoverAnimated(true);
    if (!self)
        return;
    // In the search, the stack is unwound to its first controller before anything is saved.
    popToSearchResults();
    if (m_belongfolders.contains(folder))
        m_belongfolders.removeAll(folder);
    else
        m_belongfolders.append(folder);
    if (ui::TableViewCell *cell = m_folderTableView->cellForRowAtIndexPath({FoldersSection, row}))
        setChecked(cell, m_belongfolders.contains(folder));
    // saveInfo applies the difference from the node's parents, then the tag list is told to
    // refresh.
    saveInfo();
    refreshSubscriptionList();
}

void GRiPadFeedInfoViewController::refreshSubscriptionList()
{
    // Does nothing unless the split's tag list is a GRiPadTaglistController.
    GRSlideSplitViewController *split = splitCoverViewController();
    if (auto *list = split ? qobject_cast<GRiPadTaglistController *>(split->tagListVC()) : nullptr)
        list->subscriptionsDidChange();
}

void GRiPadFeedInfoViewController::saveInfo()
{
    GRAccount *account = GRAccount::currentAccount();
    if (!account || !m_feed)
        return;
    // Only folders in m_folderList are compared, so parents outside that list, such as the
    // recommended sources, are never removed. For parents {A} and wanted {B}, B is added and A is
    // removed.
    const QSet<GRTag *> parents = m_feed->parents();
    QList<GRTag *> added, removed;
    for (GRTag *folder : m_folderList) {
        const bool wanted = m_belongfolders.contains(folder), held = parents.contains(folder);
        if (wanted && !held)
            added.append(folder);
        else if (!wanted && held)
            removed.append(folder);
    }
    for (GRTag *folder : added)
        account->addFeed(m_feed, folder);
    for (GRTag *folder : removed)
        account->removeFeed(m_feed, folder);
}

void GRiPadFeedInfoViewController::switchFulltext(ui::Switch *fulltextSwitch)
{
    if (m_feed)
        m_feed->setAutoDownloadContent(fulltextSwitch->isOn());
}

void GRiPadFeedInfoViewController::dismissPopoverAnimated(bool)
{
    // Nothing closes without a live delegate, and the animated flag is not passed on.
    if (GRFeedInfoViewControllerDelegate *d = delegate())
        d->dismissFeedInfoViewController(this);
}

void GRiPadFeedInfoViewController::cancel()
{
    dismissPopoverAnimated(true);
}

void GRiPadFeedInfoViewController::popToSearchResults()
{
    // Only in the search layout; in the popover nothing is popped.
    ui::NavigationController *navigation = m_isSearechSubView ? navigationController() : nullptr;
    if (!navigation)
        return;
    // Pops one controller at a time until only the root remains.
    while (navigation->viewControllers().size() > 1)
        navigation->popViewControllerAnimated(true);
}

// Unsubscribing and deleting

void GRiPadFeedInfoViewController::unsubscribe()
{
    confirmRemoval(foundation::localizedString(QStringLiteral("Unsubscribe")), UnsubscribeAlertTag);
}

void GRiPadFeedInfoViewController::deleteFolder()
{
    confirmRemoval(foundation::localizedString(QStringLiteral("Delete Folder")), DeleteFolderAlertTag);
}

void GRiPadFeedInfoViewController::confirmRemoval(const QString &buttonTitle, int tag)
{
    auto *alert = new ui::AlertView(foundation::localizedString(QStringLiteral("feed_info_alert_title")), QString(),
                                    this, foundation::localizedString(QStringLiteral("Cancel")), {buttonTitle});
    alert->setTag(tag);
    alert->setParent(this);
    alert->show();
}

void GRiPadFeedInfoViewController::alertViewClickedButtonAtIndex(ui::AlertView *alert, int index)
{
    // deleteLater defers the deletion, letting the alert finish the click that called this method.
    alert->deleteLater();
    // Cancel only disposes of the alert.
    if (index == alert->cancelButtonIndex())
        return;
    removeConfirmed(alert->tag());
}

void GRiPadFeedInfoViewController::removeConfirmed(int tag)
{
    const QPointer<GRiPadFeedInfoViewController> self(this);
    dismissPopoverAnimated(true);
    if (!self)
        return;
    GRAccount *account = GRAccount::currentAccount();
    // The node is looked up again by id if it has been cleared.
    if (!m_feed && account)
        m_feed = account->getTagById(m_feedID);
    if (account && m_feed) {
        GRTag *node = m_feed;
        // m_feed is cleared before the account removes the node, so later table callbacks find no
        // node and fall back to empty texts.
        m_feed = nullptr;
        if (tag == DeleteFolderAlertTag)
            account->removeFolder(node);
        else if (tag == UnsubscribeAlertTag)
            account->unsubscribeFeed(node);
    }
    // The screen then leaves the way it came. In the search it unwinds to the root. When pushed or
    // opened from the feed search it pops itself. From the item list, the split's list pane is
    // cleared and removed.
    if (m_popControllerType == Pushed || m_popControllerType == FeedSearch || m_isSearechSubView) {
        if (m_isSearechSubView)
            popToSearchResults();
        else if (ui::NavigationController *navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        return;
    }
    if (m_popControllerType == ItemList) {
        GRSlideSplitViewController *split = splitCoverViewController();
        if (GRSplitItemListPane *list = split ? split->itemListVC() : nullptr) {
            list->setAnTag(nullptr);
            split->removeVC(list, true);
        }
    }
}

// Subscribing

void GRiPadFeedInfoViewController::subscribe()
{
    // Any earlier call is stopped silently first, so only the newest call can end the overlay.
    stopSubscribeOperation();
    m_loadingView = OWIpadLoadingFactory::tinyLoadingInView(nullptr, foundation::localizedString(QStringLiteral("Loading")),
                                                            foundation::localizedString(QStringLiteral("checking_successed")));
    OWIpadLoadingFactory::show(m_loadingView.get());
    // When only a node was given, its id and title are used. isNull tells never-assigned strings
    // apart from assigned empty ones.
    if (m_feedID.isNull() && m_feedTitle.isNull() && m_feed) {
        m_feedID = m_feed->id();
        m_feedTitle = m_feed->title();
    }
    // The call keeps itself alive until it ends, so m_subscribeCall only serves to stop it and to
    // match its report.
    m_subscribeCall = GRSubscribeCall::start(m_feed, m_currentSelectedItem, m_feedID, m_feedTitle, this);
}

void GRiPadFeedInfoViewController::stopSubscribeOperation()
{
    if (!m_subscribeCall)
        return;
    hideLoadingView(false);
    // The member is emptied before stop, and stop tells no one, so no report follows.
    const std::shared_ptr<GRSubscribeCall> call = std::move(m_subscribeCall);
    call->stop();
}

void GRiPadFeedInfoViewController::hideLoadingView(bool succeeded)
{
    // Moving out of the member makes a second hide do nothing.
    if (const std::shared_ptr<OWIpadTinyLoading> loading = std::move(m_loadingView))
        OWIpadLoadingFactory::hide(loading.get(), succeeded);
}

void GRiPadFeedInfoViewController::subscribeCallDidEnd(GRSubscribeCall *call, bool succeeded)
{
    // Reports from a call this screen has since stopped or replaced are ignored.
    if (call != m_subscribeCall.get())
        return;
    m_subscribeCall.reset();
    hideLoadingView(succeeded);
    // On success only a subscription from the recommended items closes the popover; in every other
    // case the screen stays open.
    if (succeeded && nodeType() == GRTag::RecommendedItemsType)
        dismissPopoverAnimated(true);
}
