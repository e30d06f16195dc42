/*
 * The process-wide transport: the installed one if a pointer is set, otherwise a desktop transport
 * made on first use.
 */
#include "platform/system/MailTransport.h"

#include "platform/system/DesktopMailTransport.h"

namespace sys {

namespace {

MailTransport *&installed()
{
    static MailTransport *transport = nullptr;
    return transport;
}

} // namespace

MailTransport &MailTransport::current()
{
    static DesktopMailTransport desktop;
    return installed() ? *installed() : desktop;
}

void MailTransport::install(MailTransport *transport)
{
    // Not owned; the caller keeps it alive while installed.
    installed() = transport;
}

} // namespace sys
