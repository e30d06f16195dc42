#include "sharing/mail/GRIpadRotatableMailController.h"

#include "core/GRConfiguration.h"

GRIpadRotatableMailController::GRIpadRotatableMailController(QObject *parent) : ui::MailComposeViewController(parent)
{
    configEmailToAddress();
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
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            recipients << value.toString();
    }
    return recipients;
}
