#pragma once

#include "platform/ui/controllers/AlertViewDelegate.h"
#include "platform/ui/mail/MailComposeViewController.h"
#include "reading/reader/GRShareMenu.h"
#include "sharing/delicious/GRDeliciousAccountDelegate.h"
#include "sharing/feedback/GRiPadShareFeedbackViewControllerDelegate.h"
#include "sharing/instapaper/GRInstapaperAccountDelegate.h"
#include "sharing/list/GRiPadServiceViewController.h"
#include "sharing/pinboard/PinBoardAccountDelegate.h"
#include "sharing/readitlater/GRReadItLaterAccountDelegate.h"

#include <QObject>
#include <QUrl>
#include <chrono>

class GRIpadRotatableMailController;

// The one way the current item leaves the application. The reader and the browser fill in the
// share item and open the service list; a tapped row arrives here as its share type, and the
// item goes to the service's client when an account is stored, or to its form or composer in a
// sheet otherwise. The clients' failures come back here and become alerts or the form again; the
// progress goes to the application's share overlay. It also carries out the share and feedback
// pane's actions and closes the mail composer.
class GRThirdShareService : public QObject,
                            public GRServiceSendDelegate,
                            public GRiPadShareFeedbackViewControllerDelegate,
                            public ui::MailComposeViewControllerDelegate,
                            public PinBoardAccountDelegate,
                            public GRInstapaperAccountDelegate,
                            public GRDeliciousAccountDelegate,
                            public GRReadItLaterAccountDelegate,
                            public ui::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int kGetEvernoteAlertTag = 2005;
    // The share overlay is up this long before a Zootool save starts.
    static constexpr std::chrono::milliseconds kZootoolSendDelay{100};

    static GRThirdShareService &shareThirdService();

    const GRShareContent &item() const { return m_item; }
    void setItem(const GRShareContent &item) { m_item = item; }
    QString title() const { return m_item.title; }
    void setTitle(const QString &title) { m_item.title = title; }
    QString link() const { return m_item.link; }
    void setLink(const QString &link) { m_item.link = link; }
    QString summary() const { return m_item.summary; }
    void setSummary(const QString &summary) { m_item.summary = summary; }
    QString pureSummary() const { return m_item.pureSummary; }
    void setPureSummary(const QString &pureSummary) { m_item.pureSummary = pureSummary; }
    QString source_title() const { return m_item.sourceTitle; }
    void setSource_title(const QString &sourceTitle) { m_item.sourceTitle = sourceTitle; }
    QUrl evernoteDownloadURL() const { return m_evernoteDownloadURL; }

    // Whether a share of that type goes anywhere yet.
    static bool handlesShareType(int type);
    void itemManagerDidTapType(int type) override;
    void feedbackViewControllerSwitchType(GRiPadShareFeedbackViewController *pane, int action) override;
    bool feedbackViewControllerOffersAction(int action) const override;

    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController *composer, ui::MailComposeResult result,
                                                  const foundation::Error &error) override;
    void pinboardAccountBeginLogin(PinBoardAccount *account) override;
    void pinboardAccountDidLogin(PinBoardAccount *account) override;
    void pinboardAccountDidFailLoginWithError(PinBoardAccount *account, const foundation::Error &error) override;
    void accountDidFailLoginWithError(GRInstapaperAccount *account, const foundation::Error &error) override;
    void deliciousAccountDidFailLoginWithError(GRDeliciousAccount *account, const foundation::Error &error) override;
    void readItLaterAccountDidFailSendUrl(GRReadItLaterAccount *account, const foundation::Error &error) override;
    void alertViewClickedButtonAtIndex(ui::AlertView *alert, int index) override;

private:
    GRThirdShareService() = default;

    void sendMail();
    void sendToInstapaper();
    void openInBrowser();
    void sendToEvernote();
    void sendToPinboard();
    void openPinboardForm();
    void sendToZootool();
    void sendZootool();
    void openZootoolForm();
    void sendToDelicious();
    void holdDeliciousBookmark();
    void openDeliciousForm();
    void openInstapaperForm();
    void sendToTwitter();
    // The composer when a token is stored for the user name, else the sign-in form leading to it.
    ui::ViewController *makeTwitterScreen(const QString &title, const QString &link, bool feedback);
    void sendToReadItLater();
    void openReadItLaterForm();
    void sendToSinaWeibo();
    // The composer, or the "no mail accounts" alert when mail cannot be sent.
    GRIpadRotatableMailController *makeMailComposer();

    GRShareContent m_item;
    QUrl m_evernoteDownloadURL;
};
