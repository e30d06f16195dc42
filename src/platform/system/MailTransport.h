#pragma once

#include "platform/system/MailMessage.h"

namespace sys {

// Sends the messages of the compose sheet. The desktop's transport hands them to the user's mail
// program; tests install a recording transport.
class MailTransport {
public:
    virtual ~MailTransport() = default;

    virtual bool canSendMail() const = 0;
    // False when the message could not be handed over.
    virtual bool send(const MailMessage &message) = 0;

    // The installed transport, the desktop's unless a test installed another.
    static MailTransport &current();
    // Installs `transport` (not owned); nullptr goes back to the desktop's.
    static void install(MailTransport *transport);
};

} // namespace sys
