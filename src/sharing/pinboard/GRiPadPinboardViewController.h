#pragma once

#include "sharing/pinboard/PinBoardAccountDelegate.h"
#include "sharing/screens/GRiPadServiceBaseViewController.h"

#include "platform/foundation/NotificationCenter.h"

// The Pinboard form: user name and password for a bookmark that could not be saved with the
// stored ones (or none were stored). Save sends the bookmark with the typed pair, which is stored
// only once Pinboard accepted it; Cancel leaves the stored pair as it was.
class GRiPadPinboardViewController : public GRiPadServiceBaseViewController, public PinBoardAccountDelegate {
    Q_OBJECT
public:
    // How long "Saving for Later" shows before "Saved".
    static constexpr std::chrono::milliseconds kSavedInfoDelay{1200};

    explicit GRiPadPinboardViewController(QObject *parent = nullptr);
    ~GRiPadPinboardViewController() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString tags() const { return m_tags; }
    void setTags(const QString &tags) { m_tags = tags; }
    bool isShare() const { return m_isShare; }
    void setIsShare(bool isShare) { m_isShare = isShare; }

    void save();
    void cancel();
    void setUIEnabled(bool enabled);
    void textFieldDidChange();

    void pinboardAccountDidLogin(PinBoardAccount *account) override;
    void pinboardAccountDidFailLoginWithError(PinBoardAccount *account, const foundation::Error &error) override;

    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QString m_url;
    QString m_description;
    QString m_tags;
    bool m_isShare = false;
    foundation::NotificationCenter::ObserverToken m_textChanges = 0;
};
