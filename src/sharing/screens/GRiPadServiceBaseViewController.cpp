/*
 * Builds the shared frame of the service sheets. loadView makes the form-sheet root with the
 * stretched background and fills the navigation item with two themed buttons and a title label.
 * The builders then create optional widgets on demand and add each to the root view, so they need
 * the view loaded. Widgets are held through QPointer fields, so a getter yields null once its
 * widget is destroyed or if it was never built. layoutAccountFields uses the fields, the
 * description and the spinner without checks, so those builders must run first.
 */
#include "sharing/screens/GRiPadServiceBaseViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/screens/GRServiceBar.h"

namespace {

// Form-sheet size in points. The root view starts at this size and then follows its container
// through the flexible masks.
constexpr QSizeF kSheetSize(540, 576);
// Height of each text field and of the caption strip on its left.
constexpr qreal kFieldHeight = 44;

GRThemeManager &theme()
{
    return GRThemeManager::sharedInstance();
}

} // namespace

GRiPadServiceBaseViewController::GRiPadServiceBaseViewController(QObject *parent) : ui::ViewController(parent)
{
    setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
}

void GRiPadServiceBaseViewController::loadView()
{
    auto *root = new ui::View(QRectF(QPointF(), kSheetSize));
    root->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    setView(root);
    // Resets the spinner's y to 20 on each load; layoutAccountFields centres the spinner
    // horizontally at this height.
    m_spinerViewYPosition = 20;

    // The theme's background is a strip that stretches over the whole sheet.
    auto *backgroundView = new ui::ImageView(theme().serviceContentBGImage());
    backgroundView->setFrame(root->bounds());
    backgroundView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    root->addSubview(backgroundView);

    // The buttons are sized to these words but get no title. A later title keeps this width
    // whatever its length.
    m_baseRightButton = GRServiceBar::makeButton(shareText("Sign In"));
    m_baseLeftButton = GRServiceBar::makeButton(shareText("Cancel"));
    navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(m_baseRightButton));
    navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(m_baseLeftButton));
    m_baseTitleLabel = GRServiceBar::makeTitleLabel(shareText("Note"));
    navigationItem()->setTitleView(m_baseTitleLabel);
}

ui::TextField *GRiPadServiceBaseViewController::makeField(const QString &caption, const QSizeF &size,
                                                          const ui::Image &icon)
{
    auto *field = new ui::TextField(QRectF(QPointF(), size));
    field->setBackground(theme().serviceTextFieldBGImage());
    field->setAutocorrects(false);
    field->setAutocapitalizationType(ui::TextAutocapitalization::None);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setEnablesReturnKeyAutomatically(true);
    // Each field reports to this controller, so textFieldShouldReturn, here or in a subclass, sees
    // every one of them.
    field->setDelegate(this);
    field->setTextColor(theme().serviceTextFieldColor());

    const QFont captionFont = ui::Font::boldSystemFont(17);
    const qreal captionWidth = ui::TextDrawing::sizeWithFont(caption, captionFont).width();
    // The caption strip runs left to right: the icon at x 28, then the label at x 73, which is
    // caption + 14 wide. For example, an 80-point caption gives a 167-wide strip with the label
    // ending exactly at 167.
    auto *left = new ui::View(QRectF(0, 0, captionWidth + 87, kFieldHeight));
    auto *iconView = new ui::ImageView(icon);
    // Centred vertically: a 20-high icon sits at y 12 in the 44-high strip.
    iconView->setFrame(QRectF(QPointF(28, (kFieldHeight - icon.size().height()) / 2), icon.size()));
    left->addSubview(iconView);
    auto *label = new ui::Label(QRectF(73, 0, captionWidth + 14, kFieldHeight));
    label->setBackgroundColor(Qt::transparent);
    label->setText(caption);
    label->setTextColor(theme().serviceTextFieldLabelColor());
    label->setHighlightedTextColor(theme().serviceTextFieldLabelColor());
    label->setShadowColor(theme().serviceTextFieldLabelShadowColor());
    label->setShadowOffset(theme().serviceTextFieldLabelShadowSize());
    label->setFont(captionFont);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    left->addSubview(label);
    field->setLeftView(left);
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    // The field is added at zero origin; layoutAccountFields gives it its place.
    view()->addSubview(field);
    return field;
}

void GRiPadServiceBaseViewController::addTextField(bool deliciousIcons)
{
    // Deleting the old pair first lets a second call replace the fields instead of stacking them.
    // QPointer reads null for a field already gone, and deleting null does nothing.
    delete m_usernameTF.data();
    delete m_passwordTF.data();
    // Fields start as wide as the theme's field background image.
    const QSizeF size(theme().serviceTextFieldBGImage().size().width(), kFieldHeight);
    m_usernameTF = makeField(shareText("Username"), size,
                             deliciousIcons ? theme().deliciousSkoolUsernameIcon() : theme().serviceUsernameImage());
    m_usernameTF->setKeyboardType(ui::KeyboardType::EmailAddress);
    // Next here and Done below match textFieldShouldReturn: Return moves from the user name to the
    // password, then lets the keyboard go.
    m_usernameTF->setReturnKeyType(ui::ReturnKeyType::Next);
    m_passwordTF = makeField(shareText("Password"), size,
                             deliciousIcons ? theme().deliciousSkoolPassword() : theme().servicePasswordImage());
    m_passwordTF->setSecureTextEntry(true);
    m_passwordTF->setKeyboardType(ui::KeyboardType::ASCIICapable);
    m_passwordTF->setReturnKeyType(ui::ReturnKeyType::Done);
}

void GRiPadServiceBaseViewController::addTextView(bool noteStyle)
{
    m_textViewBgView = new ui::ImageView(noteStyle ? theme().noteTextViewBg() : theme().serviceTextViewBgImage());
    view()->addSubview(m_textViewBgView);
    m_textInputer = new ui::TextView;
    m_textInputer->setDelegate(this);
    // Falls back to the system font at the same size when no Helvetica font is returned.
    m_textInputer->setFont(ui::Font::named(QStringLiteral("Helvetica"), 17).value_or(ui::Font::systemFont(17)));
    m_textInputer->setEnablesReturnKeyAutomatically(true);
    m_textInputer->setAutocapitalizationType(ui::TextAutocapitalization::Sentences);
    m_textInputer->setBackgroundColor(Qt::transparent);
    m_textInputer->setTextColor(theme().serviceTextViewColor());
    view()->addSubview(m_textInputer);
}

void GRiPadServiceBaseViewController::addNoteLabel()
{
    m_noteTitleLabel = new ui::Label;
    m_noteTitleLabel->setTextAlignment(Qt::AlignCenter);
    m_noteTitleLabel->setNumberOfLines(1);
    m_noteTitleLabel->setFont(ui::Font::boldSystemFont(20));
    m_noteTitleLabel->setTextColor(theme().noteLabelColor());
    m_noteTitleLabel->setShadowColor(theme().noteLabelShadowColor());
    m_noteTitleLabel->setShadowOffset(QSizeF(0, 1));
    m_noteTitleLabel->setBackgroundColor(Qt::transparent);
    view()->addSubview(m_noteTitleLabel);
    m_noteIconImageView = new ui::ImageView(theme().noteIcon());
    view()->addSubview(m_noteIconImageView);
}

void GRiPadServiceBaseViewController::addDescriptionLabel()
{
    m_descriptionLabel = new ui::Label;
    m_descriptionLabel->setNumberOfLines(0);
    m_descriptionLabel->setBackgroundColor(Qt::transparent);
    m_descriptionLabel->setTextColor(theme().twitterLoginDescriptionLabelColor());
    m_descriptionLabel->setShadowColor(theme().twitterLoginDescriptionLabelShadowColor());
    m_descriptionLabel->setShadowOffset(QSizeF(0, 1));
    m_descriptionLabel->setFont(ui::Font::systemFont(16));
    m_descriptionLabel->setTextAlignment(Qt::AlignCenter);
    m_descriptionLabel->setText(shareText("twitter_account_footer_info"));
    view()->addSubview(m_descriptionLabel);
}

void GRiPadServiceBaseViewController::addMacroBlogIcon()
{
    m_macroIconImageView = new ui::ImageView(theme().sinaIcon());
    view()->addSubview(m_macroIconImageView);
    m_macroCountLable = new ui::Label;
    m_macroCountLable->setFont(ui::Font::boldSystemFont(24));
    m_macroCountLable->setTextColor(theme().twitterDescriptionLabelColor());
    m_macroCountLable->setShadowColor(theme().twitterDescriptionLabelShadowColor());
    m_macroCountLable->setShadowOffset(QSizeF(0, 1));
    m_macroCountLable->setTextAlignment(Qt::AlignCenter);
    m_macroCountLable->setBackgroundColor(Qt::transparent);
    view()->addSubview(m_macroCountLable);
}

void GRiPadServiceBaseViewController::addKeyboardManager()
{
    // Replaces any earlier manager. The new one starts watching only when viewWillAppear runs.
    m_keyboardManager = std::make_unique<GRIpadKeybroadManger>();
}

bool GRiPadServiceBaseViewController::shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    // Passes every proposed orientation on to the manager, if there is one, and accepts them all.
    if (m_keyboardManager)
        m_keyboardManager->setViewInterfaceOrientation(orientation);
    return true;
}

void GRiPadServiceBaseViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Keyboard observation is tied to appearance, so it starts and stops with each presentation,
    // after the base class has run.
    if (m_keyboardManager)
        m_keyboardManager->observeKeyboard();
}

void GRiPadServiceBaseViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    if (m_keyboardManager)
        m_keyboardManager->stopObservingKeyboard();
}

void GRiPadServiceBaseViewController::layoutAccountFields(qreal descriptionTop)
{
    // Needs addTextField, addDescriptionLabel and addSpinerView to have run, because every one of
    // these widgets is used below.
    const qreal width = layoutWidth();
    // The fields leave 60 points on each side. For example, a 540-wide sheet gives 420-wide fields
    // at x 60.
    const qreal fieldWidth = width - 120;
    const qreal x = (width - fieldWidth) / 2;
    m_usernameTF->setFrame(QRectF(x, 100, fieldWidth, 44));
    m_passwordTF->setFrame(QRectF(x, 190, fieldWidth, 44));
    m_descriptionLabel->setFrame(QRectF(x, descriptionTop, fieldWidth, 100));
    const QSizeF spinner = m_spinerView->frame().size();
    // The spinner keeps its own size and is centred horizontally at the stored y.
    m_spinerView->setFrame(QRectF(QPointF((width - spinner.width()) / 2, m_spinerViewYPosition), spinner));
    // Runs at the end of every layout, so each layout hands the keyboard to the user-name field.
    m_usernameTF->becomeFirstResponder();
}

void GRiPadServiceBaseViewController::addSpinerView()
{
    m_spinerView = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::WhiteLarge);
    view()->addSubview(m_spinerView);
}

qreal GRiPadServiceBaseViewController::layoutWidth()
{
    ui::NavigationController *navigation = navigationController();
    // Falls back to this controller's own view when it has no navigation controller.
    return navigation ? navigation->view()->bounds().width() : view()->bounds().width();
}

bool GRiPadServiceBaseViewController::textFieldShouldReturn(ui::TextField *textField)
{
    // Only the user-name field hands on, and only while a password field exists. The password
    // field and any other field just resign.
    if (textField == m_usernameTF && m_passwordTF) {
        m_passwordTF->becomeFirstResponder();
        return true;
    }
    textField->resignFirstResponder();
    return true;
}
