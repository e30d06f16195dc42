#pragma once

#include "platform/ui/mail/MailComposeViewController.h"

// The compose sheet of the sharing mails: it starts with the default recipients of the settings
// when they are switched on ("isEmailToAddressOn", "GREmailAccount0" to "GREmailAccount5").
class GRIpadRotatableMailController : public ui::MailComposeViewController {
    Q_OBJECT
public:
    static constexpr int kRecipientSlots = 6;

    explicit GRIpadRotatableMailController(QObject *parent = nullptr);

    void configEmailToAddress();
    // The non-empty default recipients, in slot order.
    static QStringList getEmailToAddress();
};
