/*
 * A mail compose sheet whose navigation item carries its own Cancel and Send buttons and a title
 * label that shows the message subject. At construction it fills the recipients from the default
 * addresses in the configuration, but only when that option is on.
 */
#include "sharing/mail/GRIpadRotatableMailController.h"

#include "core/GRConfiguration.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/screens/GRServiceBar.h"

GRIpadRotatableMailController::GRIpadRotatableMailController(QObject *parent) : ui::MailComposeViewController(parent)
{
    ui::NavigationItem *item = sheetNavigationItem();
    // Builds a bar item whose button calls the given member function on this when touched up
    // inside.
    const auto barButton = [this](const char *title, void (GRIpadRotatableMailController::*action)()) {
        ui::Button *button = GRServiceBar::makeButton(shareText(title));
        button->setTitle(shareText(title));
        button->addTarget(ui::ControlEvent::TouchUpInside, this, [this, action](ui::Control *) { (this->*action)(); });
        return new ui::BarButtonItem(button);
    };
    item->setLeftBarButtonItem(barButton("Cancel", &GRIpadRotatableMailController::cancel));
    item->setRightBarButtonItem(barButton("Send", &GRIpadRotatableMailController::send));
    m_titleLabel = GRServiceBar::makeTitleLabel(QString());
    item->setTitleView(m_titleLabel);
    configEmailToAddress();
}

void GRIpadRotatableMailController::viewWillAppear(bool animated)
{
    // The subject is read on each appearance, so a subject set after construction still shows as
    // the title.
    m_titleLabel->setText(message().subject);
    ui::MailComposeViewController::viewWillAppear(animated);
}

void GRIpadRotatableMailController::configEmailToAddress()
{
    if (GRConfiguration::sharedInstance()->boolForKey(QStringLiteral("isEmailToAddressOn")))
        setToRecipients(getEmailToAddress());
}

QStringList GRIpadRotatableMailController::getEmailToAddress()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    QStringList recipients;
    for (int slot = 0; slot < kRecipientSlots; ++slot) {
        const QVariant value = configuration->valueForKey(QStringLiteral("GREmailAccount%1").arg(slot));
        // Only non-empty text values count. If slot 0 holds text, slot 2 an empty string and slot
        // 3 a number, the result is one recipient.
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            recipients << value.toString();
    }
    return recipients;
}
