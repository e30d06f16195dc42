#pragma once

#include "platform/system/MailTransport.h"

#include <QUrl>

namespace sys {

// Opens the user's mail program with a "mailto:" address holding recipients, subject and the
// body as plain text (an HTML body is rendered to text, its links written out after their text).
// Mail cannot be sent when no program takes "mailto:" addresses.
class DesktopMailTransport : public MailTransport {
public:
    bool canSendMail() const override;
    bool send(const MailMessage &message) override;

    static QUrl mailtoURL(const MailMessage &message);
    static QString plainTextOfHTML(const QString &html);
};

} // namespace sys
