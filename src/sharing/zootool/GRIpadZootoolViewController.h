#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "sharing/screens/GRiPadServiceBaseViewController.h"

// The Zootool form: user name and password with which the waiting item is saved. The pair is
// stored only once Zootool took the item; opening or cancelling the form leaves the stored pair
// as it was. The share overlay shows the save, and a failure leaves the form open.
class GRIpadZootoolViewController : public GRiPadServiceBaseViewController {
    Q_OBJECT
public:
    // The overlay is up this long before the save starts.
    static constexpr std::chrono::milliseconds kSendDelay{200};

    explicit GRIpadZootoolViewController(QObject *parent = nullptr);
    ~GRIpadZootoolViewController() override;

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
    void sendZootool();
    void setUIEnabled(bool enabled);
    void textFieldDidChange();

    bool textFieldShouldBeginEditing(ui::TextField *textField) override;
    bool textFieldShouldReturn(ui::TextField *textField) override;
    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    bool canSave() const;

    QString m_url;
    QString m_description;
    QString m_tags;
    bool m_isShare = false;
    foundation::NotificationCenter::ObserverToken m_textChanges = 0;
    foundation::Timer m_sendTimer;
};
