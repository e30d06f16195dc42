#pragma once

#include "platform/ui/tables/ScrollViewDelegate.h"
#include "platform/ui/web/WebView.h"

class GRiPadWebViewController;

// The reader's web view: it reports every scroll and every end of a drag to its controller, and
// once the controller has turned the page (isTurnPage) it stops the fling that would follow.
class GRiPadWebView : public ui::WebView, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    GRiPadWebView(const QRectF &frame, GRiPadWebViewController *controller);
    ~GRiPadWebView() override;

    GRiPadWebViewController *viewController() const { return m_viewController; }
    void setViewController(GRiPadWebViewController *controller) { m_viewController = controller; }
    bool isTurnPage() const { return m_isTurnPage; }
    void setIsTurnPage(bool turn) { m_isTurnPage = turn; }

    // The token of the item page on show, which its controls carry.
    QString pageToken() const { return m_pageToken; }
    void setPageToken(const QString &token) { m_pageToken = token; }

    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView *scrollView) override;

private:
    GRiPadWebViewController *m_viewController = nullptr;
    bool m_isTurnPage = false;
    QString m_pageToken;
};
