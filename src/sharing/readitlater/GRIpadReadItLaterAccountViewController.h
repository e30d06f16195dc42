#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "sharing/readitlater/GRReadItLaterAccountDelegate.h"
#include "sharing/screens/GRiPadServiceBaseViewController.h"

#include <chrono>

// The Read It Later sign-in form: it checks the typed user name and password, stores them once
// Read It Later accepted them, closes, and then saves the link that was waiting. The stored pair
// stays as it was until a new one is verified; Cancel drops the check and the waiting link.
class GRIpadReadItLaterAccountViewController : public GRiPadServiceBaseViewController,
                                               public GRReadItLaterAccountDelegate {
    Q_OBJECT
public:
    // The waiting link is saved this long after the form closed.
    static constexpr std::chrono::milliseconds kAddDelay{800};

    explicit GRIpadReadItLaterAccountViewController(QObject *parent = nullptr);
    ~GRIpadReadItLaterAccountViewController() override;

    QString tokenURL() const { return m_tokenURL; }
    void setTokenURL(const QString &url) { m_tokenURL = url; }
    QString tokenTitle() const { return m_tokenTitle; }
    void setTokenTitle(const QString &title) { m_tokenTitle = title; }

    void save();
    void cancel();
    void setUIEnabled(bool enabled);
    void textFieldDidChange();

    bool textFieldShouldBeginEditing(ui::TextField *textField) override;
    bool textFieldShouldReturn(ui::TextField *textField) override;

    void readItLaterAccountDidLogin(GRReadItLaterAccount *account) override;
    void readItLaterAccountDidFailLoginWithError(GRReadItLaterAccount *account, const foundation::Error &error) override;

    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QString m_tokenURL;
    QString m_tokenTitle;
    foundation::NotificationCenter::ObserverToken m_textChanges = 0;
};
