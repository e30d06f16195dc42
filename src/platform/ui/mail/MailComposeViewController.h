#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/MailMessage.h"
#include "platform/ui/controllers/NavigationController.h"

#include <QPointer>

namespace ui {

class MailComposeViewController;
class MailComposeSheet;
class TextField;
class WebView;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

// Hears how the compose sheet ended. The delegate dismisses the sheet.
class MailComposeViewControllerDelegate
{
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinishWithResult(MailComposeViewController *, MailComposeResult,
                                                          const foundation::Error &)
    {
    }
};

// The compose sheet of a message: the recipients and the subject to edit, and the body shown as
// a preview (HTML with scripts off, nothing followed when clicked). Send hands the message to the
// installed mail transport; Cancel gives it up. Either way the delegate hears the result.
class MailComposeViewController : public NavigationController
{
    Q_OBJECT
public:
    static const QString ErrorDomain; // "MFMailComposeErrorDomain"
    enum ErrorCode { SendFailedError = 1 };

    explicit MailComposeViewController(QObject *parent = nullptr);

    // Whether the installed transport can send mail at all.
    static bool canSendMail();

    MailComposeViewControllerDelegate *mailComposeDelegate() const { return m_delegate; }
    void setMailComposeDelegate(MailComposeViewControllerDelegate *delegate) { m_delegate = delegate; }

    void setToRecipients(const QStringList &recipients);
    void setSubject(const QString &subject);
    void setMessageBody(const QString &body, bool isHTML);
    // The message as the sheet holds it now, with the user's edits.
    sys::MailMessage message() const;

    // The bar of the sheet's screen: a program's composer may dress its title and buttons.
    NavigationItem *sheetNavigationItem() const;
    TextField *toField();
    TextField *subjectField();
    WebView *preview();

    void send();
    void cancel();

private:
    MailComposeSheet *sheet() const;
    void finish(MailComposeResult result, const foundation::Error &error = {});

    MailComposeViewControllerDelegate *m_delegate = nullptr;
};

} // namespace ui
