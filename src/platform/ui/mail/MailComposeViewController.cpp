/*
 * A navigation controller whose root screen is a MailComposeSheet, with Cancel and Send buttons on
 * that screen's bar. The message setters and the field accessors all go through sheet(), and
 * message() reads what the sheet holds now. Send asks the current mail transport to send the
 * message, and Cancel does nothing more. Both end in finish, which reports the result to the
 * delegate if one is set.
 */
#include "platform/ui/mail/MailComposeViewController.h"

#include "platform/foundation/StringsTable.h"
#include "platform/system/MailTransport.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/mail/MailComposeSheet.h"

namespace ui {

const QString MailComposeViewController::ErrorDomain = QStringLiteral("MFMailComposeErrorDomain");

// The sheet made here is the navigation root, and sheet() relies on it staying first in
// viewControllers().
MailComposeViewController::MailComposeViewController(QObject *parent)
    : NavigationController(new MailComposeSheet, parent)
{
    setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    NavigationItem *item = sheet()->navigationItem();
    item->setLeftBarButtonItem(new BarButtonItem(foundation::localizedString(QStringLiteral("Cancel")),
                                                 [this](BarButtonItem *) { cancel(); }));
    item->setRightBarButtonItem(new BarButtonItem(foundation::localizedString(QStringLiteral("Send")),
                                                  [this](BarButtonItem *) { send(); }));
}

bool MailComposeViewController::canSendMail()
{
    return sys::MailTransport::current().canSendMail();
}

MailComposeSheet *MailComposeViewController::sheet() const
{
    return static_cast<MailComposeSheet *>(viewControllers().constFirst());
}

void MailComposeViewController::setToRecipients(const QStringList &recipients)
{
    // Each setter reads the sheet's current message, changes one part and writes it back, so the
    // user's edits and earlier settings survive.
    sys::MailMessage message = sheet()->message();
    message.toRecipients = recipients;
    sheet()->setMessage(message);
}

void MailComposeViewController::setSubject(const QString &subject)
{
    sys::MailMessage message = sheet()->message();
    message.subject = subject;
    sheet()->setMessage(message);
    // The subject also becomes the title of the sheet's bar.
    sheet()->navigationItem()->setTitle(subject);
}

void MailComposeViewController::setMessageBody(const QString &body, bool isHTML)
{
    sys::MailMessage message = sheet()->message();
    message.body = body;
    message.bodyIsHTML = isHTML;
    sheet()->setMessage(message);
}

sys::MailMessage MailComposeViewController::message() const
{
    return sheet()->message();
}

NavigationItem *MailComposeViewController::sheetNavigationItem() const
{
    return sheet()->navigationItem();
}

TextField *MailComposeViewController::toField()
{
    return sheet()->toField();
}

TextField *MailComposeViewController::subjectField()
{
    return sheet()->subjectField();
}

WebView *MailComposeViewController::preview()
{
    return sheet()->preview();
}

void MailComposeViewController::send()
{
    // The transport's answer picks the result: Sent, or Failed with a SendFailedError in
    // ErrorDomain that carries a localized message.
    if (sys::MailTransport::current().send(message())) {
        finish(MailComposeResult::Sent);
        return;
    }
    finish(MailComposeResult::Failed,
           foundation::Error(ErrorDomain, SendFailedError, foundation::localizedString(QStringLiteral("cannot send"),
                                                                           QStringLiteral("Cannot send mail"))));
}

void MailComposeViewController::cancel()
{
    finish(MailComposeResult::Cancelled);
}

void MailComposeViewController::finish(MailComposeResult result, const foundation::Error &error)
{
    // Without a delegate the result goes nowhere, and nothing here dismisses the sheet.
    if (m_delegate)
        m_delegate->mailComposeControllerDidFinishWithResult(this, result, error);
}

} // namespace ui
