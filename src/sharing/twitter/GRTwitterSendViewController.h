#pragma once

#include "appearance/overlays/OWBoardLoading.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/controls/TextViewDelegate.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Toolbar.h"
#include "sharing/phone/GRRotatableViewController.h"
#include "sharing/shortening/GRURLShortingProtocol.h"
#include "sharing/twitter/GRTwitterAccountDelegate.h"

#include <QPointer>
#include <memory>

class GRTwitterAccountViewController;

// The phone's tweet composer, full screen in a navigation controller: the text, a toolbar with
// "Shrink URL" and the characters left out of 140 (UTF-16 units, as Twitter counted them), and
// "Cancel" and "Send" in the bar. Without a sign-in it flips over to its account form.
class GRTwitterSendViewController : public GRRotatableViewController,
                                    public ui::TextViewDelegate,
                                    public GRURLShortingProtocol,
                                    public GRTwitterAccountDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 140;
    // Links up to this long are left as they are.
    static constexpr int kShortLinkLength = 26;
    static constexpr double kFlipDuration = 0.75;
    static constexpr QSizeF kCounterSize = QSizeF(60, 20);

    explicit GRTwitterSendViewController(QObject *parent = nullptr);
    ~GRTwitterSendViewController() override;

    QString itemTitle() const { return m_itemTitle; }
    void setItemTitle(const QString &title) { m_itemTitle = title; }
    QString itemSourceTitle() const { return m_itemSourceTitle; }
    void setItemSourceTitle(const QString &title) { m_itemSourceTitle = title; }
    QString itemLink() const { return m_itemLink; }
    void setItemLink(const QString &link) { m_itemLink = link; }
    QString shortedLink() const { return m_shortedLink; }

    GRTwitterAccountViewController *twitterAccountViewController() const { return m_twitterAccountViewController; }
    ui::TextView *textInputer() const { return m_textInputer; }
    ui::Label *countLable() const { return m_countLable; }
    ui::Toolbar *bottomToolBar() const { return m_bottomToolBar; }
    ui::BarButtonItem *shortURLButton() const { return m_shortURLButton; }
    ui::BarButtonItem *cancelBbi() const { return m_cancelBbi; }
    ui::BarButtonItem *sendBbi() const { return m_sendBbi; }
    ui::ActivityIndicatorView *spinerView() const { return m_spinerView; }

    void send();
    void cancel();
    void shortenURL();
    void getshortedLink(const QString &link);
    // The item's link while the text holds it, else the first address in the text, else null.
    QString currentLink() const;
    void initialInsertionContent();
    void updateSendBar();
    void updateTitle();
    void setUpTopBarButtons();
    // The account form in place of the text; the navigation bar shows its "Done".
    void showAccountView();
    void flipToAccountView(bool toAccount);
    void displayAsPortrait();
    void displayAsLandscape();

    void textViewDidChange(ui::TextView *textView) override;

    void successedShortURLFromTo(const QString &longURL, const QString &shortURL) override;
    void failedShortURLFromError(const QString &longURL, const foundation::Error &error) override;

    void twitterUpdateDidSent(GRTwitterAccount *account) override;
    void twitterAccountDidFailSendUpdateWithError(GRTwitterAccount *account, const foundation::Error &error) override;
    void twitterUpdateDidSentFailWithProxy() override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didRotateFromInterfaceOrientation(sys::InterfaceOrientation orientation) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void insertPart(const QString &value, const QString &separator);
    void layout(const QRectF &text, const QRectF &toolbar);
    void layoutForStatusBar();
    void swapToolBarItems();
    void hideLoading(bool successed);

    GRTwitterAccountViewController *m_twitterAccountViewController;
    QPointer<ui::TextView> m_textInputer;
    QPointer<ui::Label> m_countLable;
    QPointer<ui::Toolbar> m_bottomToolBar;
    // The items are the composer's: the bars only show them.
    QPointer<ui::BarButtonItem> m_shortURLButton;
    QPointer<ui::BarButtonItem> m_cancelBbi;
    QPointer<ui::BarButtonItem> m_sendBbi;
    QPointer<ui::ActivityIndicatorView> m_spinerView;
    // The toolbar's other item set: with the spinner in place of "Shrink URL", or the other way.
    QList<ui::BarButtonItem *> m_toolBarItems;
    QString m_shortedLink;
    QString m_itemTitle;
    QString m_itemSourceTitle;
    QString m_itemLink;
    std::shared_ptr<OWBoardLoading> m_loadingView;
};
