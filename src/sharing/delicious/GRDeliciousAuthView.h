#pragma once

#include "sharing/delicious/GRDeliciousAuthorization.h"
#include "sharing/facebook/FBDialog.h"

// The floating panel in which the user signs in to Yahoo and authorises the application: the
// Facebook dialog's frame and web view with Yahoo's icon and title. Every page loads, links and
// redirects within Yahoo's included, until the callback address comes: the dialog then takes its
// verifier for the Yahoo OAuth client, closes and tells the client by notification. A failed
// page leaves it open; its close button ends the sign-in.
class GRDeliciousAuthView : public FBDialog, public GRDeliciousAuthorization {
    Q_OBJECT
public:
    static inline const QString DefaultTitle = QStringLiteral("Connect to Yahoo");

    GRDeliciousAuthView();

    // Tells the form, then shows the dialog; the page loads once the client has a request token.
    void show() override;
    void loadRequest(const QUrl &url) override;
    // Closes with a fade, lets go of the client and tells that the dialog is gone; once.
    void cancel() override;
    // The close button: the user ended the sign-in.
    void responseCancel();

protected:
    bool webViewShouldStartLoad(ui::WebView *view, const QUrl &url, QWebEnginePage::NavigationType type,
                                bool mainFrame) override;
    void webViewDidFailLoadWithError(ui::WebView *, const ui::WebLoadFailure &) override {}
    void closeButtonTapped() override { responseCancel(); }
    double closingFadeDuration() const override { return 0.8; }
    void layoutSubviews() override;

private:
    bool m_cancelled = false;
};
