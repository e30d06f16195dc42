/*
 * Runs the Yahoo sign-in page on FBDialog. show announces the page by notification before the base
 * shows it. The navigation hook lets every address through except the callback, whose verifier it
 * hands to the shared OAuth client before closing and posting AccessTokenOkNotification. cancel is
 * the one closing path for the callback, the close button and the client, and m_cancelled keeps it
 * to a single run.
 */
#include "sharing/delicious/GRDeliciousAuthView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/web/WebView.h"
#include "sharing/delicious/GRDeliciousOauth.h"
#include "sharing/delicious/GRYahooCallback.h"

#include <QWebEngineHttpRequest>

namespace {

void post(const QString &name)
{
    foundation::NotificationCenter::defaultCenter().post(name);
}

} // namespace

GRDeliciousAuthView::GRDeliciousAuthView()
{
    // The frame is set before layout runs.
    setFrame(QRectF(0, 0, 200, 300));
    iconView()->setImage(ui::Image::named(QStringLiteral("yahoo.png")));
    closeButton()->setImage(ui::Image::named(QStringLiteral("closeWindow_normal.png")));
    spinner()->setStyle(ui::ActivityIndicatorStyle::Gray);
    setTitle(DefaultTitle);
}

void GRDeliciousAuthView::show()
{
    post(ShowNotification);
    FBDialog::show();
}

void GRDeliciousAuthView::loadRequest(const QUrl &url)
{
    webView()->loadRequest(QWebEngineHttpRequest(url));
}

void GRDeliciousAuthView::layoutSubviews()
{
    FBDialog::layoutSubviews();
    // The spinner is placed after the base layout so that the web view's frame is final. It sits
    // 60 points above that frame's centre.
    spinner()->setCenter(webView()->frame().center() - QPointF(0, 60));
}

bool GRDeliciousAuthView::webViewShouldStartLoad(ui::WebView *, const QUrl &url, QWebEnginePage::NavigationType type,
                                                 bool)
{
    if (!GRYahooCallback::isCallback(url)) {
        // Only form submissions, such as pressing sign in, show the spinner; following links does
        // not.
        if (type == QWebEnginePage::NavigationTypeFormSubmitted) {
            spinner()->setViewHidden(false);
            spinner()->startAnimating();
        }
        return true;
    }
    // A callback without a verifier is a refusal: the verifier of an earlier sign-in never
    // stands in for it.
    GRDeliciousOauth::sharedOauth().setOauthVerifier(GRYahooCallback::verifier(url));
    cancel();
    post(GRDeliciousOauth::AccessTokenOkNotification);
    return false;
}

void GRDeliciousAuthView::responseCancel()
{
    // The user's close is announced before cancel posts the dismissal.
    post(CancelNotification);
    cancel();
}

void GRDeliciousAuthView::cancel()
{
    // std::exchange returns the old flag, so every call after the first returns here.
    if (std::exchange(m_cancelled, true))
        return;
    spinner()->stopAnimating();
    spinner()->setViewHidden(true);
    // The delegate is cleared before stopLoading so that the stop raises no navigation callback
    // into a closing dialog.
    webView()->setDelegate(nullptr);
    webView()->stopLoading();
    dismissWithSuccess(false, true);
    GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
    // The client's reference is cleared only if it still points at this dialog; the client may
    // already have let go of it.
    if (oauth.oauthView() == this)
        oauth.setOauthView(nullptr);
    post(DisMissNotification);
}
