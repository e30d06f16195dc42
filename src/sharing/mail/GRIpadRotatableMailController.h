#pragma once

#include "platform/ui/mail/MailComposeViewController.h"
#include "platform/ui/views/Label.h"

#include <QPointer>

// The compose sheet of the sharing mails, with the services' bar: it starts with the default
// recipients of the settings when they are switched on ("isEmailToAddressOn", "GREmailAccount0"
// to "GREmailAccount5").
class GRIpadRotatableMailController : public ui::MailComposeViewController {
    Q_OBJECT
public:
    static constexpr int kRecipientSlots = 6;

    explicit GRIpadRotatableMailController(QObject *parent = nullptr);

    void configEmailToAddress();
    void viewWillAppear(bool animated) override;
    // The non-empty default recipients, in slot order.
    static QStringList getEmailToAddress();

private:
    QPointer<ui::Label> m_titleLabel;
};
