#pragma once

#include "sharing/screens/GRiPadServiceBaseViewController.h"
#include "sharing/shortening/GRURLShortingProtocol.h"
#include "sharing/twitter/GRTwitterAccountDelegate.h"

// The tablet's tweet composer: the item's title and link, a counter of the characters left out of
// 140 (UTF-16 units, as Twitter counted them), and the link shortened once when the setting asks.
// A refused token leads on to the sign-in form, pushed over the composer. In feedback mode the
// text is the application's own and is never shortened.
class GRIpadTwitterSendViewController : public GRiPadServiceBaseViewController,
                                        public GRURLShortingProtocol,
                                        public GRTwitterAccountDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 140;
    // Links up to this long are left as they are.
    static constexpr int kShortLinkLength = 26;
    static inline const QString ShortLinkOnKey = QStringLiteral("isShortLinkOn");
    static constexpr QSizeF kTextBoxSize = QSizeF(410, 200);
    static constexpr qreal kCounterWidth = 64;

    explicit GRIpadTwitterSendViewController(QObject *parent = nullptr);
    ~GRIpadTwitterSendViewController() override;

    QString itemTitle() const { return m_itemTitle; }
    void setItemTitle(const QString &title) { m_itemTitle = title; }
    QString itemLink() const { return m_itemLink; }
    void setItemLink(const QString &link) { m_itemLink = link; }
    bool isFeedback() const { return m_isFeedback; }
    void setIsFeedback(bool feedback) { m_isFeedback = feedback; }
    QString shortedLink() const { return m_shortedLink; }

    void send();
    void cancel();
    void shortenURL();
    void getshortedLink(const QString &link);
    // The item's link while the text holds it, else the first address in the text, else null.
    QString currentLink() const;
    void initialInsertionContent();
    void updateSendBar();
    void setUIEnabled(bool enabled);

    bool textViewShouldBeginEditing(ui::TextView *textView) override;
    void textViewDidChange(ui::TextView *textView) override;

    void successedShortURLFromTo(const QString &longURL, const QString &shortURL) override;
    void failedShortURLFromError(const QString &longURL, const foundation::Error &error) override;

    void twitterUpdateDidSent(GRTwitterAccount *account) override;
    void twitterAccountDidFailSendUpdateWithError(GRTwitterAccount *account, const foundation::Error &error) override;
    void twitterUpdateDidSentFailWithProxy() override;

    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    bool fits() const;

    QString m_shortedLink;
    QString m_itemTitle;
    QString m_itemLink;
    bool m_isFeedback = false;
    // The text is the user's once shown: coming back from the sign-in form keeps it.
    bool m_textFilled = false;
};
