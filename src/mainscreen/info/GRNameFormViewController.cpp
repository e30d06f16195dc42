/*
 * Provides the shared frame of the one-field name forms: a grouped table whose single row is a
 * lazily built editable cell, and a navigation bar made from GRThemedBarItems. loadView creates
 * the table, and viewWillAppear lays it out in one of two modes chosen by m_isSearechSubView, so
 * setIsSearechSubView has to be called before the view appears. viewDidAppear focuses the field.
 * The action button and Return in the field both call the subclass's saveInfo, and subclasses
 * report a rejected name through showAlert or showRefusal.
 */
#include "mainscreen/info/GRNameFormViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRiPadFeedInfoDivideLineView.h"
#include "mainscreen/info/GRThemedBarItems.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"

namespace {

// Inset of the table from the popover's left and top edges, also subtracted twice from its width:
// with a view 320 wide, the table starts at x = 20 and is 280 wide.
constexpr qreal kPopoverTableMargin = 20;
// Fixed table height for the popover layout only; the search layout fills the view's bounds
// instead.
constexpr qreal kPopoverTableHeight = 200;

} // namespace

GRNameFormViewController::GRNameFormViewController(const QString &formTitle, const QString &actionTitle,
                                                   QObject *parent)
    : GRiPadViewController(parent), m_formTitle(formTitle), m_actionTitle(actionTitle)
{
}

GREditableTableViewCell *GRNameFormViewController::titleCell()
{
    // The cell is built once and reused, and cellForRowAtIndexPath returns this same object, so
    // the table's only row and the focused field are one cell. If the cell is destroyed, the
    // QPointer clears itself and the next call builds a new one.
    if (!m_titleCell) {
        m_titleCell = new GREditableTableViewCell(ui::TableViewCellStyle::Default, CellIdentifier);
        ui::TextField *field = m_titleCell->textField();
        field->setKeyboardType(ui::KeyboardType::Default);
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        m_titleCell->setSizeOfNameLabel(0);
        // Registering the form as the cell's delegate is how Return in the field reaches
        // cellShouldReturn and from there saveInfo.
        m_titleCell->setDelegate(this);
        // The subclass hook runs after the common setup, so it can override the keyboard and
        // clear-button settings made above.
        prepareTitleCell(m_titleCell);
    }
    return m_titleCell;
}

void GRNameFormViewController::loadView()
{
    GRiPadViewController::loadView();
    // Only the popover layout makes the view transparent; in the search layout the table gets an
    // opaque themed background view in viewWillAppear.
    if (!m_isSearechSubView)
        view()->setBackgroundColor(Qt::transparent);
    m_tableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    view()->addSubview(m_tableView);
}

void GRNameFormViewController::viewWillAppear(bool animated)
{
    GRiPadViewController::viewWillAppear(animated);
    // The search layout fills the bounds and resizes with the view, then returns early: it adds no
    // divider and no Cancel button.
    if (m_isSearechSubView) {
        auto *background = new ui::View;
        background->setBackgroundColor(GRThemeManager::sharedInstance().popoverBGColor());
        m_tableView->setBackgroundView(background);
        m_tableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
        m_tableView->setFrame(view()->bounds());
        initSearchNavigationBar();
        return;
    }
    initNavigationBar();
    const QRectF bounds = view()->bounds();
    // Any divider left from an earlier appearance is deleted before a new one is added, so
    // repeated appearances keep a single divider; viewWillDisappear deletes it as well.
    delete m_lineImageView.data();
    m_lineImageView = new GRiPadFeedInfoDivideLineView(QRectF(0, 0, bounds.width(), 2));
    view()->addSubview(m_lineImageView);
    // For bounds 320 wide the table sits at (20, 20) and is 280 by 200.
    m_tableView->setFrame(QRectF(kPopoverTableMargin, kPopoverTableMargin, bounds.width() - 2 * kPopoverTableMargin,
                                 kPopoverTableHeight));
}

void GRNameFormViewController::viewDidAppear(bool animated)
{
    GRiPadViewController::viewDidAppear(animated);
    // Focus is requested only once the view is on screen. titleCell builds the cell here if the
    // table has not asked for it yet.
    titleCell()->textField()->becomeFirstResponder();
}

void GRNameFormViewController::viewWillDisappear(bool animated)
{
    GRiPadViewController::viewWillDisappear(animated);
    // Deleting through the QPointer clears it, and deleting an already null pointer does nothing.
    delete m_lineImageView.data();
}

void GRNameFormViewController::initNavigationBar()
{
    m_cancelButton = GRThemedBarItems::button(foundation::localizedString(QStringLiteral("Cancel")),
                                              GRThemedBarItems::Look::Popover);
    // Cancel pops this form off the navigation stack, back to the info screen.
    m_cancelButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    m_actionButton = GRThemedBarItems::button(m_actionTitle, GRThemedBarItems::Look::Popover);
    m_actionButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { saveInfo(); });
    ui::NavigationItem *item = navigationItem();
    // The system back button is hidden because Cancel takes its place on the left.
    item->setHidesBackButton(true);
    item->setLeftBarButtonItem(new ui::BarButtonItem(m_cancelButton));
    item->setRightBarButtonItem(new ui::BarButtonItem(m_actionButton));
    item->setTitleView(GRThemedBarItems::titleLabel(m_formTitle, GRThemedBarItems::Look::Popover));
}

void GRNameFormViewController::initSearchNavigationBar()
{
    // There is no Cancel here, and setHidesBackButton is not called, so the search's own back item
    // stays on the left.
    m_actionButton = GRThemedBarItems::button(m_actionTitle, GRThemedBarItems::Look::Search);
    m_actionButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { saveInfo(); });
    ui::NavigationItem *item = navigationItem();
    item->setRightBarButtonItem(new ui::BarButtonItem(m_actionButton));
    item->setTitleView(GRThemedBarItems::titleLabel(m_formTitle, GRThemedBarItems::Look::Search));
}

void GRNameFormViewController::cancel()
{
    // Outside a navigation controller, cancel does nothing.
    if (ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

bool GRNameFormViewController::cellShouldReturn(GREditableTableViewCell *)
{
    // Return always runs saveInfo and answers true; whether the form closes is left to saveInfo.
    saveInfo();
    return true;
}

void GRNameFormViewController::showAlert(const QString &title, const QString &message)
{
    // The alert has no delegate and only an OK button. Because the form is its Qt parent, the
    // alert is deleted with the form.
    auto *alert = new ui::AlertView(title, message, nullptr, foundation::localizedString(QStringLiteral("OK")));
    alert->setParent(this);
    alert->show();
}

void GRNameFormViewController::showRefusal(GRTagNameValidation::Result verdict, const QString &name)
{
    // Every verdict other than ForbiddenCharacter produces the taken message, Empty and Valid
    // included, so callers decide which verdicts reach this method.
    showAlert(GRTagNameValidation::failureTitle(), verdict == GRTagNameValidation::ForbiddenCharacter
                                                       ? GRTagNameValidation::forbiddenCharacterMessage(name)
                                                       : GRTagNameValidation::takenMessage());
}
