#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "sharing/instapaper/GRInstapaperAccountDelegate.h"
#include "sharing/screens/GRiPadServiceBaseViewController.h"

// The Instapaper sign-in form: it checks the typed user name and password, stores them once
// Instapaper accepted them, closes, and then adds the item that was waiting (the tokens). The
// stored pair stays as it was until a new one is verified; Cancel abandons the item.
class GRIpadInstapaperViewController : public GRiPadServiceBaseViewController, public GRInstapaperAccountDelegate {
    Q_OBJECT
public:
    // The waiting item goes out this long after the form closed.
    static constexpr std::chrono::milliseconds kAddDelay{800};

    explicit GRIpadInstapaperViewController(QObject *parent = nullptr);
    ~GRIpadInstapaperViewController() override;

    QString tokenURL() const { return m_tokenURL; }
    void setTokenURL(const QString &url) { m_tokenURL = url; }
    QString tokenTitle() const { return m_tokenTitle; }
    void setTokenTitle(const QString &title) { m_tokenTitle = title; }
    QString tokenSelection() const { return m_tokenSelection; }
    void setTokenSelection(const QString &selection) { m_tokenSelection = selection; }

    void save();
    void cancel();
    void setUIEnabled(bool enabled);
    void textFieldDidChange();

    void accountDidLogin(GRInstapaperAccount *account) override;
    void accountDidFailLoginWithError(GRInstapaperAccount *account, const foundation::Error &error) override;

    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QString m_tokenURL;
    QString m_tokenTitle;
    QString m_tokenSelection;
    foundation::NotificationCenter::ObserverToken m_textChanges = 0;
};
