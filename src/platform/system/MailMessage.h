#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// One finished message as the compose sheet hands it over.
struct MailMessage {
    QStringList toRecipients;
    QString subject;
    QString body;
    bool bodyIsHTML = false;
};

} // namespace sys
