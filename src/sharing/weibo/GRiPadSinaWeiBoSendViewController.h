#pragma once

#include "platform/ui/controllers/AlertViewDelegate.h"
#include "sharing/screens/GRiPadServiceBaseViewController.h"
#include "sharing/weibo/GRIpadOAuthControllerDelegate.h"

#include "reader/model/GRPicture.h"

#include <QByteArray>
#include <QSizeF>
#include <memory>

class GRSinaWeiBo;
class OAuthEngine;

// Posts the current item to Sina Weibo: at most 140 characters, prefilled with the item's title,
// link and the application's tag, and the item's picture when the setting says so. Without a
// stored access token the PIN screen is pushed first; after a sign-in the composer offers to
// follow the application's own account. The token is the device's, kept in the user defaults.
class GRiPadSinaWeiBoSendViewController : public GRiPadServiceBaseViewController,
                                          public GRIpadOAuthControllerDelegate,
                                          public ui::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 140;
    static constexpr int kFollowAlertTag = 10;
    static inline const QString UploadPictureKey = QStringLiteral("isWeiBoUploadPicOn");
    static constexpr QSizeF kTextBoxSize = QSizeF(430, 200);
    static constexpr qreal kCounterWidth = 64;

    explicit GRiPadSinaWeiBoSendViewController(QObject *parent = nullptr);
    ~GRiPadSinaWeiBoSendViewController() override;

    const QString &itemTitle() const { return m_itemTitle; }
    void setItemTitle(const QString &title) { m_itemTitle = title; }
    const QString &itemLink() const { return m_itemLink; }
    void setItemLink(const QString &link) { m_itemLink = link; }
    const QByteArray &cachedPicture() const { return m_cachedPicture; }
    void setCachedPicture(const QByteArray &picture) { m_cachedPicture = picture; }

    const std::shared_ptr<OAuthEngine> &engine() const { return m_engine; }
    ui::Button *updateStateButton() const { return m_updateStateButton; }

    static constexpr qint64 kMaxPictureBytes = 5 * 1024 * 1024;

    // The title, then the link with the application's tag when there is a link.
    static QString initialText(const QString &title, const QString &link);
    // The bytes of the first of the pictures downloaded for the current account in a file under
    // 5 MiB; empty when there is none.
    static QByteArray cachedPictureOf(const QList<GRPictureRef> &pictures);

    void send();
    void cancel();
    void clickUpdateButton();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void textViewDidChange(ui::TextView *textView) override;

    void GRIpadOAuthControllerCanceled(GRIpadOAuthController *controller) override;
    void GRIpadOAuthControllerAuthenticatedWithUsername(GRIpadOAuthController *controller,
                                                        const QString &username) override;
    void alertViewClickedButtonAtIndex(ui::AlertView *alert, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void checkSignIn();
    void updateSendBar();
    void updateUpdateButton();
    void setUIEnabled(bool enabled);
    bool uploadsPicture() const;
    void postStatusDidSucceed(GRSinaWeiBo *client);
    void friendShipExistedDidSucceed(const QVariant &result);
    void popToComposer();

    QString m_itemTitle;
    QString m_itemLink;
    QByteArray m_cachedPicture;
    QPointer<ui::Button> m_updateStateButton;
    std::shared_ptr<OAuthEngine> m_engine;
    // The text is the user's once shown: coming back from the PIN screen keeps it.
    bool m_textFilled = false;
};
