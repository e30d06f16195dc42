/*
 * Handles taps on an item page's full-text controls. The summary and full-text switches store the
 * choice in the configuration and reload the page. The download button runs a script to find where
 * it sits, then places a yes/no bubble above or below it in the reader's view. Yes turns on
 * automatic downloads for the source feed, starts this item's download when only its summary is
 * present, and reloads the page on show.
 */
#include "reading/reader/GRReaderFullTextControls.h"

#include "core/GRConfiguration.h"
#include "platform/ui/web/WebView.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/pages/GRItemPageSentinel.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

constexpr qreal kToolbarHeight = 41;

// Where the download button's anchor is in the page's visible part: "width=<x>top=<y>".
const QString ButtonPlaceScript = QStringLiteral(
    "(function(){var e=document.getElementById('aaa');if(!e)return '';var x=0,y=0;"
    "while(e){x+=e.offsetLeft;y+=e.offsetTop;e=e.offsetParent;}"
    "y-=(document.documentElement.scrollTop||window.pageYOffset);return 'width='+x+'top='+y;})()");

} // namespace

GRReaderFullTextControls::GRReaderFullTextControls(Host host) : m_host(std::move(host)) {}

GRReaderFullTextControls::~GRReaderFullTextControls()
{
    removeSwitchView();
}

void GRReaderFullTextControls::handleFullTextWithURL(const QUrl &url, ui::WebView *webView)
{
    m_host.resetTextSize();
    const QString address = url.toString();
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // Every control tap first resets the text size; an address ending with the summary ID selects
    // the summary, and one ending with the full-text ID selects the full text.
    if (address.endsWith(GRItemPageSentinel::GRFullTextAreaID) || address.endsWith(GRItemPageSentinel::GRSummaryAreaID)) {
        configuration->setLoadSummary(address.endsWith(GRItemPageSentinel::GRSummaryAreaID));
        configuration->synchronize();
        m_host.reloadPage(webView);
    } else if (address.endsWith(GRItemPageSentinel::GRDownloadButtonID) && webView) {
        // Only weak copies of m_alive leave this object, so an answer that arrives after
        // destruction is ignored.
        std::weak_ptr<bool> alive = m_alive;
        webView->runScript(ButtonPlaceScript, [this, alive](const QVariant &answer) {
            if (!alive.expired())
                showBubble(answer);
        });
    }
}

void GRReaderFullTextControls::showBubble(const QVariant &answer)
{
    static const QRegularExpression place(QStringLiteral("^width=(-?[0-9.]+)top=(-?[0-9.]+)$"));
    const QRegularExpressionMatch match = place.match(answer.toString());
    // A missing place keeps x −87 and y 40 with the arrow up. Otherwise x = left − 87, and the
    // bubble goes 244 above the anchor when that fits, with the arrow down, or 40 below it. For
    // example, top 300 gives y 56 with the arrow down, and top 100 gives y 140 with the arrow up.
    qreal x = -87;
    qreal y = 40;
    bool arrowUp = true;
    if (match.hasMatch()) {
        const qreal left = match.captured(1).toDouble();
        const qreal top = match.captured(2).toDouble();
        x = left + 82 - 169;
        if (top - 244 > 0) {
            y = top - 244;
            arrowUp = false;
        } else {
            y = top + 40;
        }
    }
    ui::View *view = m_host.view();
    if (!view)
        return;
    // Beside a button near the reader's edge the bubble moves in rather than being cut off.
    x = std::clamp(x, qreal(0), std::max(qreal(0), view->bounds().width() - kBubbleSize.width()));
    removeSwitchView();
    m_switchView = new GRiPadFullTextSwitchView(QRectF(QPointF(x, y + kToolbarHeight), kBubbleSize), arrowUp);
    m_switchView->setDelegate(this);
    view->addSubview(m_switchView);
}

void GRReaderFullTextControls::removeSwitchView()
{
    if (!m_switchView)
        return;
    m_switchView->setDelegate(nullptr);
    m_switchView->removeFromSuperview();
    m_switchView->deleteLater();
    m_switchView = nullptr;
}

void GRReaderFullTextControls::didSelectButton(int button)
{
    removeSwitchView();
    if (button != GRiPadFullTextSwitchView::kYesButton)
        return;
    GRItem *item = m_host.item();
    GRTag *source = m_host.sourceTag();
    if (!item)
        return;
    // Without a source feed nothing is turned on, but the page is still reloaded.
    if (source) {
        source->setAutoDownloadContent(true);
        if (GRiPadItemListViewController *list = m_host.list())
            list->prefetch().becomeFulltextSource(false);
        if (item->textStatus() == GRItem::SummaryOnly && source->autoDownloadContent())
            GRFulltextDownloader::sharedInstance()->loadUrl(item->link(), item->objectId());
    }
    m_host.reloadPage(nullptr);
}
