#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "sharing/screens/GRiPadServiceBaseViewController.h"
#include "sharing/twitter/GRTwitterAccountDelegate.h"

// The tablet's Twitter sign-in form: it signs in with the typed user name (lower-cased) and
// password and, once Twitter handed out a token, stores the pair and pushes the composer with the
// item it was given. The stored pair stays as it was until a sign-in succeeds.
class GRiPadTwitterLoginViewController : public GRiPadServiceBaseViewController, public GRTwitterAccountDelegate {
    Q_OBJECT
public:
    explicit GRiPadTwitterLoginViewController(QObject *parent = nullptr);
    ~GRiPadTwitterLoginViewController() override;

    QString itemTitle() const { return m_itemTitle; }
    void setItemTitle(const QString &title) { m_itemTitle = title; }
    QString itemLink() const { return m_itemLink; }
    void setItemLink(const QString &link) { m_itemLink = link; }
    bool isFeedback() const { return m_isFeedback; }
    void setIsFeedback(bool feedback) { m_isFeedback = feedback; }

    void login();
    void cancel();
    void setUIEnabled(bool enabled);
    void textFieldDidChange();

    bool textFieldShouldBeginEditing(ui::TextField *textField) override;
    bool textFieldShouldReturn(ui::TextField *textField) override;

    void twitterAccountDidLogin(GRTwitterAccount *account) override;
    void twitterAccountDidFailLoginWithError(GRTwitterAccount *account, const foundation::Error &error) override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QString m_itemTitle;
    QString m_itemLink;
    bool m_isFeedback = false;
    foundation::NotificationCenter::ObserverToken m_textChanges = 0;
};
