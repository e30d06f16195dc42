#pragma once

#include "sharing/delicious/GRDeliciousAccessTokenDelegate.h"
#include "sharing/delicious/GRDeliciousAccountDelegate.h"
#include "sharing/delicious/GRiPadYahooFooterView.h"
#include "sharing/screens/GRiPadServiceBaseViewController.h"

#include <QPointer>

// The Delicious sign-in form: a classic account's user name and password, checked with Delicious
// on Save, or a Yahoo ID through Yahoo's authorisation page behind the button below the fields.
// The stored account and default tags stay as they were until a sign-in succeeds; then the form
// stores the account, closes and, when it was opened for a bookmark, saves it shortly after.
class GRIpadDeliciousAccountViewController : public GRiPadServiceBaseViewController,
                                             public GRDeliciousAccountDelegate,
                                             public GRDeliciousAccessTokenDelegate {
    Q_OBJECT
public:
    // The form has closed before the waiting bookmark is saved.
    static constexpr std::chrono::milliseconds kSeedDelay{100};

    explicit GRIpadDeliciousAccountViewController(QObject *parent = nullptr);
    ~GRIpadDeliciousAccountViewController() override;

    bool needSeedDataAfterVerify() const { return m_needSeedDataAfterVerify; }
    void setNeedSeedDataAfterVerify(bool need) { m_needSeedDataAfterVerify = need; }
    GRiPadYahooFooterView *footerView() const { return m_footerView; }

    void save();
    void cancel();
    void setUIEnabled(bool enabled);
    void textFieldDidChange();
    void clickFooterView();

    void deliciousAccountDidLogin(GRDeliciousAccount *account) override;
    void deliciousAccountDidFailLoginWithError(GRDeliciousAccount *account, const foundation::Error &error) override;
    void successUpdateAccessToken(GRDeliciousOauth *oauth) override;
    void failedUpdateAccessToken(const foundation::Error &error) override;

    bool textFieldShouldReturn(ui::TextField *textField) override;
    bool shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation) override { return m_canRotate; }
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void webViewAppear();
    void webViewDismiss();
    void webViewCancel();
    void signedIn();

    bool m_needSeedDataAfterVerify = false;
    bool m_canRotate = true;
    QPointer<GRiPadYahooFooterView> m_footerView;
};
