#include "mainscreen/info/GRNameFormViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRiPadFeedInfoDivideLineView.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr qreal kPopoverTableMargin = 20;
constexpr qreal kPopoverTableHeight = 200;

} // namespace

GRNameFormViewController::GRNameFormViewController(const QString &formTitle, const QString &actionTitle,
                                                   QObject *parent)
    : GRiPadViewController(parent), m_formTitle(formTitle), m_actionTitle(actionTitle)
{
}

GREditableTableViewCell *GRNameFormViewController::titleCell()
{
    if (!m_titleCell) {
        m_titleCell = new GREditableTableViewCell(ui::TableViewCellStyle::Default, CellIdentifier);
        ui::TextField *field = m_titleCell->textField();
        field->setKeyboardType(ui::KeyboardType::Default);
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        m_titleCell->setSizeOfNameLabel(0);
        m_titleCell->setDelegate(this);
        prepareTitleCell(m_titleCell);
    }
    return m_titleCell;
}

void GRNameFormViewController::loadView()
{
    GRiPadViewController::loadView();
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
    delete m_lineImageView.data();
    m_lineImageView = new GRiPadFeedInfoDivideLineView(QRectF(0, 0, bounds.width(), 2));
    view()->addSubview(m_lineImageView);
    m_tableView->setFrame(QRectF(kPopoverTableMargin, kPopoverTableMargin, bounds.width() - 2 * kPopoverTableMargin,
                                 kPopoverTableHeight));
}

void GRNameFormViewController::viewDidAppear(bool animated)
{
    GRiPadViewController::viewDidAppear(animated);
    titleCell()->textField()->becomeFirstResponder();
}

void GRNameFormViewController::viewWillDisappear(bool animated)
{
    GRiPadViewController::viewWillDisappear(animated);
    delete m_lineImageView.data();
}

ui::View *GRNameFormViewController::makeTitleLabel(bool inSearch) const
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const bool black = theme.themeStyle() == GRThemeManager::BlackStyle;
    auto *label = new ui::Label(QRectF(0, 0, inSearch ? 400 : 150, 44));
    label->setText(m_formTitle);
    label->setTextAlignment(Qt::AlignCenter);
    label->setFont(ui::Font::boldSystemFont(22));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(inSearch ? theme.searchTitleTextColor() : theme.feedInfoTitleColor());
    label->setShadowColor(inSearch ? theme.searchTitleTextShadowColor() : theme.feedInfoTitleShadowColor());
    // The search's bar is lit from the other side in the black theme.
    label->setShadowOffset(black == inSearch ? QSizeF(0, 1) : QSizeF(0, -1));
    return label;
}

ui::Button *GRNameFormViewController::makeBarButton(const QString &title, bool inSearch)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const bool black = theme.themeStyle() == GRThemeManager::BlackStyle;
    const ui::Image normal = inSearch ? theme.searchButtonNormalImage() : theme.feedButtonNormalImage();
    const ui::Image pressed = inSearch ? theme.searchButonClickImage() : theme.feedButtonClickImage();
    const QFont font = ui::Font::boldSystemFont(12);
    const qreal width = inSearch ? normal.size().width()
                                 : ui::TextDrawing::sizeWithFont(foundation::localizedString(QStringLiteral("Cancel")),
                                                                 font).width() + 10;
    auto *button = new ui::Button(QRectF(0, 0, width, normal.size().height()));
    button->setBackgroundImage(normal);
    button->setBackgroundImage(pressed, ui::ControlStateFlag::Highlighted);
    button->setBackgroundImage(pressed, ui::ControlStateFlag::Selected);
    button->setTitle(title);
    button->setFont(font);
    button->setTitleColor(inSearch ? theme.searchDoneButtonTextColor() : theme.feedInfoButtonTextColor());
    button->setTitleColor(inSearch ? theme.searchDoneButtonTextClickColor() : theme.feedInfoButtonTextClickColor(),
                          ui::ControlStateFlag::Highlighted);
    button->setTitleShadowColor(inSearch ? theme.searchDoneButtonTextShadowColor() : theme.feedInfoButtonTextShadowColor());
    button->setTitleShadowColor(Qt::transparent, ui::ControlStateFlag::Highlighted);
    button->setTitleShadowOffset(black == inSearch ? QSizeF(0, 1) : QSizeF(0, -1));
    return button;
}

void GRNameFormViewController::initNavigationBar()
{
    m_cancelButton = makeBarButton(foundation::localizedString(QStringLiteral("Cancel")), false);
    m_cancelButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    m_actionButton = makeBarButton(m_actionTitle, false);
    m_actionButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { saveInfo(); });
    ui::NavigationItem *item = navigationItem();
    item->setHidesBackButton(true);
    item->setLeftBarButtonItem(new ui::BarButtonItem(m_cancelButton));
    item->setRightBarButtonItem(new ui::BarButtonItem(m_actionButton));
    item->setTitleView(makeTitleLabel(false));
}

void GRNameFormViewController::initSearchNavigationBar()
{
    m_actionButton = makeBarButton(m_actionTitle, true);
    m_actionButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { saveInfo(); });
    ui::NavigationItem *item = navigationItem();
    item->setRightBarButtonItem(new ui::BarButtonItem(m_actionButton));
    item->setTitleView(makeTitleLabel(true));
}

void GRNameFormViewController::cancel()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

bool GRNameFormViewController::cellShouldReturn(GREditableTableViewCell *)
{
    saveInfo();
    return true;
}

void GRNameFormViewController::showAlert(const QString &title, const QString &message)
{
    auto *alert = new ui::AlertView(title, message, nullptr, foundation::localizedString(QStringLiteral("OK")));
    alert->setParent(this);
    alert->show();
}

void GRNameFormViewController::showRefusal(GRTagNameValidation::Result verdict, const QString &name)
{
    showAlert(GRTagNameValidation::failureTitle(), verdict == GRTagNameValidation::ForbiddenCharacter
                                                       ? GRTagNameValidation::forbiddenCharacterMessage(name)
                                                       : GRTagNameValidation::takenMessage());
}
