/*
 * A mail transport for tests that installs itself when built and uninstalls itself when destroyed.
 * It keeps each accepted message in sent instead of sending it.
 */
#pragma once

#include "platform/system/MailTransport.h"

#include <QList>

namespace testsupport {

// Keeps the messages of the compose sheet instead of sending them, for its lifetime.
class RecordingMailTransport : public sys::MailTransport {
public:
    RecordingMailTransport() { sys::MailTransport::install(this); }
    ~RecordingMailTransport() override { sys::MailTransport::install(nullptr); }
    // Copying is forbidden because every destructor clears the installed transport, so a copy's
    // end would uninstall the original.
    RecordingMailTransport(const RecordingMailTransport &) = delete;
    RecordingMailTransport &operator=(const RecordingMailTransport &) = delete;

    bool canSendMail() const override { return canSend; }
    bool send(const sys::MailMessage &message) override
    {
        // Either flag makes sending fail without recording anything, so a test can model a machine
        // without mail or one that refuses it.
        if (!canSend || refusesSending)
            return false;
        sent << message;
        return true;
    }

    bool canSend = true;
    bool refusesSending = false;
    QList<sys::MailMessage> sent;
};

} // namespace testsupport
