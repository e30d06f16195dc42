/*
 * Searches for feeds from a sheet with a search bar and a results table. A trimmed query goes
 * first as a quick-add POST to the reader service, carrying the account's token. Depending on that
 * answer, the sheet either subscribes, refreshes the subscription list and closes, or falls back
 * to a keyword GET. The GET's entries become GRFeed objects in a private in-memory store, which is
 * created in viewDidLoad and released in done() or the destructor. Only the request held in
 * m_httpRequest is live, and answers from any other request are dropped. A busy view, a "No
 * Matches" notice and a no-network image are built once in loadView and then shown or hidden.
 */
#include "mainscreen/search/GRIpadSearchFeedsViewController.h"

#include "appearance/cells/GRBackgroundTableView.h"
#include "appearance/overlays/GROperationHintView.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRUtility.h"
#include "json/JSONValue.h"
#include "mainscreen/info/GRThemedBarItems.h"
#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "mainscreen/search/GRFeedSearchHost.h"
#include "mainscreen/search/GRIpadSearchedFeedsTableViewCell.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/foundation/StringsTable.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "reader/GRAccount.h"
#include "reader/GRErrorManager.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"

namespace {

// Joined to the reader endpoint's base by requestFeedURL, which posts the encoded query and the
// account token to it as the "quickadd" and "T" parameters.
const QString QuickAddPath = QStringLiteral("/reader/api/0/subscription/quickadd?");
// The %1 is filled with text that searchBarSearchButtonClicked has already URL-encoded, so the
// text is not encoded again here.
const QString FeedFindPath = QStringLiteral("/ajax/services/feed/find?v=1.0&q=%1");
// Both keys are stored in each request's extra data and read back in requestSucceeded. There they
// choose the handler and let a quick-add answer rerun the search as a keyword search with the same
// encoded text.
const QString RequestTypeKey = QStringLiteral("requestType");
const QString EncodedTextKey = QStringLiteral("encodedURL");
// Holds the spinner and the full-width "Searching" label; showLoadingView centres this box
// horizontally at kNoticeTop.
constexpr QSizeF kBusySize(208, 22);
constexpr QSizeF kNoticeSize(200, 22);
// Only exactly 200 counts as success; a 204, for example, is not parsed and goes to showRefusal
// instead.
constexpr int HttpOk = 200;

// Used for url and link, which keep any angle brackets; only the entities are decoded.
QString decoded(const QVariant &value)
{
    return GRUtility::decodeSpecialCharactersEx(foundation::stringValue(value));
}

// Markup goes before the entities are decoded: an escaped "<" in the text is text.
QString decodedWithoutMarkup(const QVariant &value)
{
    return GRUtility::decodeSpecialCharactersEx(
        GRUtility::stringByRemovePairCharacters(QStringLiteral("<>"), foundation::stringValue(value)));
}

} // namespace

// host may be null; each use below checks m_host before calling it.
GRIpadSearchFeedsViewController::GRIpadSearchFeedsViewController(GRFeedSearchHost *host, QObject *parent)
    : GRiPadViewController(parent), m_host(host)
{
}

GRIpadSearchFeedsViewController::~GRIpadSearchFeedsViewController()
{
    // Cancelling first clears the request's delegate, so a late reply cannot reach this object
    // while it is being destroyed.
    cancelRequest();
    clearResults();
    // Released only if the global memory instance is still the one made by this sheet; done() may
    // already have released it.
    if (ownsStore())
        GRCoreData::releaseMemoryInstance();
    // The busy view and the notice are this sheet's own while no view holds them.
    for (ui::View *notice : {static_cast<ui::View *>(m_loadingView), static_cast<ui::View *>(m_errorNoticeView)})
        if (notice && !notice->superview())
            delete notice;
}

// Becomes false once another sheet has replaced the global memory instance, or once done() has
// cleared m_store. In either case this sheet must neither touch its feeds nor release that store.
bool GRIpadSearchFeedsViewController::ownsStore() const
{
    return m_store && GRCoreData::memoryInstance() == m_store;
}

void GRIpadSearchFeedsViewController::clearResults()
{
    // Results that outlived their store are gone with it.
    if (ownsStore())
        for (GRFeed *feed : m_feeds)
            feed->cancelAllRequests();
    // The list is emptied even when the feeds are not touched, so the table never reads from a
    // store that is gone.
    m_feeds.clear();
}

// Building the sheet

void GRIpadSearchFeedsViewController::loadView()
{
    // Stopped for as long as the sheet is up; done() starts the loader again.
    if (GRSearchPictureLoader *loader = m_host ? m_host->searchPictureLoader() : nullptr)
        loader->stopLoad();
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    // A fixed starting size; autoresizing and viewWillAppear fit the table and the strip to the
    // real bounds.
    auto *root = new ui::View(QRectF(0, 0, 768, 704));
    root->setBackgroundColor(theme.searchContentBGColor());
    setView(root);

    m_loadingView = new ui::View(QRectF(QPointF(), kBusySize));
    m_loadingView->setBackgroundColor(Qt::transparent);
    auto *spinner = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::WhiteLarge);
    spinner->startAnimating();
    m_loadingView->addSubview(spinner);
    auto *searching = new ui::Label(QRectF(QPointF(), kBusySize));
    searching->setText(foundation::localizedString(QStringLiteral("Searching")));
    searching->setTextColor(theme.searchCellContentColor());
    searching->setShadowColor(Qt::lightGray);
    searching->setShadowOffset(QSizeF(0, 1));
    searching->setBackgroundColor(Qt::transparent);
    searching->setTextAlignment(Qt::AlignCenter);
    m_loadingView->addSubview(searching);
    // The spinner's centre x equals half its own width, so its left edge sits at x 0, and the
    // 22-point height centres it vertically beside the centred label.
    spinner->setCenter(QPointF(spinner->bounds().width() / 2, kBusySize.height() / 2));

    m_errorNoticeView = new ui::Label(QRectF(QPointF(), kNoticeSize));
    m_errorNoticeView->setText(foundation::localizedString(QStringLiteral("No Matches")));
    // Readable on the sheet's colour in either theme.
    m_errorNoticeView->setTextColor(theme.searchCellContentColor());
    m_errorNoticeView->setBackgroundColor(Qt::transparent);
    m_errorNoticeView->setTextAlignment(Qt::AlignCenter);

    // Fills the whole root at first; viewWillAppear moves it below the search strip.
    m_tableView = new GRBackgroundTableView(root->bounds(), ui::Image());
    m_tableView->setBackgroundColor(theme.searchContentBGColor());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    root->addSubview(m_tableView);

    // Stays hidden until showErrorViewWithStatus(NoNetwork). The flexible margins keep it centred
    // as the root changes size.
    m_viewBgImageView = new ui::ImageView(theme.searchFeedsNoInternetImage());
    m_viewBgImageView->setViewHidden(true);
    m_viewBgImageView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleRightMargin
                                           | ui::AutoresizingFlag::FlexibleTopMargin
                                           | ui::AutoresizingFlag::FlexibleBottomMargin);
    root->addSubview(m_viewBgImageView);

    const ui::Image strip = theme.searchBarImage();
    // The strip takes its height from the search-bar image, and the bar is sized to that strip.
    m_searchRootView = new ui::View(QRectF(0, 0, root->bounds().width(), strip.size().height()));
    m_searchRootView->setBackgroundColor(Qt::transparent);
    m_searchRootView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    auto *pattern = new ui::View(m_searchRootView->bounds());
    pattern->setBackgroundColor(strip.patternBrush());
    pattern->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    m_searchRootView->addSubview(pattern);
    m_searchBar = new ui::SearchBar(m_searchRootView->bounds());
    m_searchBar->setBarStyle(ui::SearchBarStyle::BlackTranslucent);
    m_searchBar->setShowsCancelButton(false);
    m_searchBar->setAutocorrects(false);
    m_searchBar->setCapitalizesAutomatically(false);
    m_searchBar->setPlaceholder(foundation::localizedString(QStringLiteral("Search for feeds using keywords")));
    m_searchBar->setDelegate(this);
    m_searchBar->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    // The strip's own pattern shows through the bar.
    delete m_searchBar->backgroundView();
    m_searchRootView->addSubview(m_searchBar);
    root->addSubview(m_searchRootView);
}

void GRIpadSearchFeedsViewController::viewDidLoad()
{
    GRiPadViewController::viewDidLoad();
    m_doneButton = GRThemedBarItems::button(foundation::localizedString(QStringLiteral("Done")),
                                            GRThemedBarItems::Look::Search);
    // Done leads to done(), which clears the results, restarts the picture loader and dismisses
    // the sheet.
    m_doneButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { done(); });
    navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(m_doneButton));
    const QString title = foundation::localizedString(QStringLiteral("Search for Feeds"));
    // The title, without the base class's own title label.
    ui::ViewController::setTitle(title);
    navigationItem()->setTitleView(GRThemedBarItems::titleLabel(title, GRThemedBarItems::Look::Search));
    // Restores the query kept from an earlier search, if the view is loaded again.
    m_searchBar->setText(m_searchText);
    // Each load makes a fresh memory store. m_store records it so ownsStore can later tell whether
    // that store is still the current one.
    GRCoreData::newMemoryInstance();
    m_store = GRCoreData::memoryInstance();
}

void GRIpadSearchFeedsViewController::viewWillAppear(bool animated)
{
    GRiPadViewController::viewWillAppear(animated);
    // The keyboard opens on its own only when there is no earlier query.
    if (m_searchText.isEmpty())
        m_searchBar->becomeFirstResponder();
    const QRectF bounds = view()->bounds();
    const qreal stripHeight = m_searchRootView->bounds().height();
    m_searchRootView->setFrame(QRectF(0, 0, bounds.width(), stripHeight));
    // For example, with bounds of 768×704 and a 44-point strip, the table is placed at y 44 with a
    // height of 660.
    m_tableView->setFrame(QRectF(0, stripHeight, bounds.width(), bounds.height() - stripHeight));
    // Keeps the notice's current origin and only restores its size.
    m_errorNoticeView->setFrame(QRectF(m_errorNoticeView->frame().topLeft(), kNoticeSize));
    // Set on appear and cleared in viewWillDisappear, so the bar reports nothing while a pushed
    // controller covers the sheet.
    m_searchBar->setDelegate(this);
    m_viewBgImageView->setCenter(m_tableView->frame().center());
    m_tableView->reloadData();
}

void GRIpadSearchFeedsViewController::viewDidAppear(bool animated)
{
    GRiPadViewController::viewDidAppear(animated);
    // Rows become selectable only once the sheet is fully on screen.
    m_tableView->setAllowsSelection(true);
}

void GRIpadSearchFeedsViewController::viewWillDisappear(bool animated)
{
    GRiPadViewController::viewWillDisappear(animated);
    m_searchBar->setDelegate(nullptr);
}

// Searching

void GRIpadSearchFeedsViewController::searchBarSearchButtonClicked(ui::SearchBar *searchBar)
{
    m_searchText = searchBar->text().trimmed();
    // A blank or whitespace-only query does nothing, and the keyboard stays up.
    if (m_searchText.isEmpty())
        return;
    searchBar->resignFirstResponder();
    // The busy view goes up first, which also hides any earlier notice. Old results are then
    // cleared and the table emptied before the quick-add request starts.
    showLoadingView();
    clearResults();
    m_tableView->reloadData();
    requestFeedURL(GRUtility::urlEncode(m_searchText));
}

void GRIpadSearchFeedsViewController::cancelRequest()
{
    // The request is moved out before cancel(), so m_httpRequest is already null if the cancel
    // causes a callback. The request is destroyed when this scope ends.
    if (const std::unique_ptr<OWHttpRequest> request = std::move(m_httpRequest)) {
        request->setDelegate(nullptr);
        request->cancel();
    }
}

void GRIpadSearchFeedsViewController::startRequest(RequestType type, const QString &encodedText, const QString &url,
                                                   bool post)
{
    cancelRequest();
    // The request type and the encoded text travel with the request, so the answer knows how it
    // should be handled.
    m_httpRequest = std::make_unique<OWHttpRequest>(this, QVariantMap{{RequestTypeKey, type}, {EncodedTextKey, encodedText}});
    m_httpRequest->setUsingTimeout(true);
    if (!post) {
        m_httpRequest->requestGET(url);
        return;
    }
    GRAccount *account = GRAccount::currentAccount();
    // With no current account, the token is empty and the default header fields are used.
    const QVariantMap parameters{{QStringLiteral("quickadd"), encodedText},
                                 {QStringLiteral("T"), account ? account->token() : QString()}};
    m_httpRequest->requestPOST(url, parameters, account ? account->headerFields() : OWHttpRequest::HeaderFields());
}

void GRIpadSearchFeedsViewController::requestFeedURL(const QString &encodedText)
{
    // The service's configured base, with its own scheme: the call carries the account's credentials.
    startRequest(QuickAdd, encodedText, Endpoints::sharedInstance().url(Endpoints::Reader, QuickAddPath), true);
}

void GRIpadSearchFeedsViewController::requestFeedKeyword(const QString &encodedText)
{
    startRequest(FeedFind, encodedText,
                 Endpoints::sharedInstance().url(Endpoints::FeedSearch, FeedFindPath.arg(encodedText)), false);
}

void GRIpadSearchFeedsViewController::requestSucceeded(OWHttpRequest *request)
{
    // Answers from a request that has been cancelled or replaced are ignored.
    if (request != m_httpRequest.get())
        return;
    const QVariantMap context = request->extraData().toMap();
    const int type = context.value(RequestTypeKey).toInt();
    const int status = request->statusCode();
    // The body is parsed as JSON only for a 200 reply.
    const QVariant reply = status == HttpOk ? JSONValue(request->receiveData()) : QVariant();
    // Released at the end of the answer, unless the next request has taken its place.
    const std::unique_ptr<OWHttpRequest> answered = std::move(m_httpRequest);
    // Cleared now, so the finished request sends no further callbacks while a follow-up keyword
    // request may take its place.
    answered->setDelegate(nullptr);
    if (status != HttpOk) {
        showRefusal(status);
        return;
    }
    if (type == QuickAdd)
        quickAddAnswered(reply, context.value(EncodedTextKey).toString());
    else
        feedFindAnswered(reply);
}

void GRIpadSearchFeedsViewController::quickAddAnswered(const QVariant &reply, const QString &encodedText)
{
    // The checks below run in a set order. With no results, the notice is shown. A non-null
    // moreResults leads to a keyword search even when a streamId is present. Otherwise a streamId
    // means the feed was subscribed. If neither applies, a null moreResults still leads to a
    // keyword search. For example, {numResults: 3, moreResults: null} with no streamId reaches the
    // keyword search.
    const QVariantMap answer = reply.toMap();
    const qint64 numResults = foundation::integerValue(answer.value(QStringLiteral("numResults")));
    const bool hasMore = answer.contains(QStringLiteral("moreResults"));
    const bool moreIsNull = hasMore && foundation::isNullValue(answer.value(QStringLiteral("moreResults")));
    const QString streamId = foundation::stringValue(answer.value(QStringLiteral("streamId")));
    if (numResults == 0) {
        showErrorViewWithStatus(NoMatches);
        hideLoadingView();
        return;
    }
    if (hasMore && !moreIsNull) {
        requestFeedKeyword(encodedText);
        return;
    }
    if (!streamId.isEmpty()) {
        // Fetched before done() dismisses the sheet; the hint is then shown on that split's view.
        GRSlideSplitViewController *split = splitCoverViewController();
        if (GRAccount *account = GRAccount::currentAccount())
            account->requestSubscriptionList();
        hideLoadingView();
        done();
        if (split)
            GROperationHintView::sharedInstance().subscribeFeed(true, split->view());
        return;
    }
    if (moreIsNull) {
        requestFeedKeyword(encodedText);
        return;
    }
    // Results the service neither named nor offers to list: nothing to show.
    showErrorViewWithStatus(NoMatches);
    hideLoadingView();
}

void GRIpadSearchFeedsViewController::feedFindAnswered(const QVariant &reply)
{
    // The entries sit under responseData.entries in the keyword search's reply.
    const QVariant entries = reply.toMap().value(QStringLiteral("responseData")).toMap().value(QStringLiteral("entries"));
    // Feeds are made only while this sheet's store is still current. Otherwise the table reloads
    // empty and the notice is shown.
    if (ownsStore() && !foundation::isNullValue(entries)) {
        store::Context *context = m_store->managedObjectContext();
        for (const QVariant &value : entries.toList()) {
            const QVariantMap entry = value.toMap();
            // Each entry becomes a new subscription-type feed in the private store. Title and
            // snippet also have markup stripped; url and link are only decoded.
            GRFeed *feed = GRFeed::createNewFeedInManagedObjectContext(context);
            feed->setType(GRTag::SubscriptionType);
            feed->setUrl(decoded(entry.value(QStringLiteral("url"))));
            feed->setTitle(decodedWithoutMarkup(entry.value(QStringLiteral("title"))));
            feed->setLink(decoded(entry.value(QStringLiteral("link"))));
            feed->setContentSnippet(decodedWithoutMarkup(entry.value(QStringLiteral("contentSnippet"))));
            m_feeds.append(feed);
        }
    }
    m_tableView->reloadData();
    if (m_feeds.isEmpty())
        showErrorViewWithStatus(NoMatches);
    hideLoadingView();
}

void GRIpadSearchFeedsViewController::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    if (request != m_httpRequest.get())
        return;
    // A status of 0 means no HTTP answer arrived, so the no-network image is shown instead of an
    // error alert.
    const bool answered = request->statusCode() != 0;
    const std::unique_ptr<OWHttpRequest> failed = std::move(m_httpRequest);
    failed->setDelegate(nullptr);
    hideLoadingView();
    if (answered)
        GRErrorManager::sharedInstance().showAlertWithError(error);
    else
        showErrorViewWithStatus(NoNetwork);
}

// For example, a 403 reply produces an "http" error with code 403 and the text "The search was
// refused (HTTP 403).".
void GRIpadSearchFeedsViewController::showRefusal(int statusCode)
{
    hideLoadingView();
    GRErrorManager::sharedInstance().showAlertWithError(
        foundation::Error(QStringLiteral("http"), statusCode,
                          QStringLiteral("The search was refused (HTTP %1).").arg(statusCode)));
}

// Busy view and notices

bool GRIpadSearchFeedsViewController::isLoadingViewShown() const
{
    // "Shown" here means the view is attached to a superview; both views are kept alive while
    // detached.
    return m_loadingView && m_loadingView->superview();
}

bool GRIpadSearchFeedsViewController::isNoticeShown() const
{
    return m_errorNoticeView && m_errorNoticeView->superview();
}

void GRIpadSearchFeedsViewController::showLoadingView()
{
    hideErrorView();
    if (isLoadingViewShown())
        return;
    // For example, on a 768-wide view the box starts at x (768 − 208) / 2 = 280.
    m_loadingView->setFrame(QRectF(QPointF((view()->bounds().width() - kBusySize.width()) / 2, kNoticeTop), kBusySize));
    view()->addSubview(m_loadingView);
}

void GRIpadSearchFeedsViewController::hideLoadingView()
{
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
}

void GRIpadSearchFeedsViewController::showErrorViewWithStatus(int status)
{
    // NoNetwork swaps the table for the image. NoMatches adds the notice on top, on the navigation
    // controller's view when there is one. Any other status changes nothing.
    if (status == NoNetwork) {
        m_viewBgImageView->setViewHidden(false);
        view()->bringSubviewToFront(m_viewBgImageView);
        m_tableView->setViewHidden(true);
    } else if (status == NoMatches) {
        ui::View *host = navigationController() ? navigationController()->view() : view();
        // For example, on a 768-wide host the notice starts at x (768 − 200) / 2 = 284.
        m_errorNoticeView->setFrame(QRectF(QPointF((host->bounds().width() - kNoticeSize.width()) / 2, kNoticeTop),
                                           kNoticeSize));
        host->addSubview(m_errorNoticeView);
    }
}

void GRIpadSearchFeedsViewController::hideErrorView()
{
    // Undoes both kinds of notice, so the table is visible again.
    m_errorNoticeView->removeFromSuperview();
    m_viewBgImageView->setViewHidden(true);
    m_tableView->setViewHidden(false);
    m_tableView->setNeedsDisplay();
}

void GRIpadSearchFeedsViewController::done()
{
    // The results' requests are cancelled here while their store still exists, before it is
    // released below.
    clearResults();
    m_searchBar->resignFirstResponder();
    // The downloader stopped for the sheet starts again without it.
    if (GRSearchPictureLoader *loader = m_host ? m_host->searchPictureLoader() : nullptr)
        loader->beginLoad();
    ui::ViewController *sheet = this;
    if (ui::NavigationController *navigation = navigationController()) {
        // Nothing pushed keeps a result while the store goes.
        while (navigation->viewControllers().size() > 1)
            navigation->popViewControllerAnimated(false);
        sheet = navigation;
    }
    // The store goes now, not when the sliding sheet is gone: a sheet opened meanwhile makes its own.
    m_tableView->reloadData();
    if (ownsStore())
        GRCoreData::releaseMemoryInstance();
    // Clearing m_store makes ownsStore false from here on, so the destructor cannot release a
    // store a second time.
    m_store = nullptr;
    sheet->dismissModalViewControllerAnimated(true);
}

// Rows

ui::TableViewCell *GRIpadSearchFeedsViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                         const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<GRIpadSearchedFeedsTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(GRIpadSearchedFeedsTableViewCell::CellIdentifier));
    if (!cell)
        cell = new GRIpadSearchedFeedsTableViewCell(ui::TableViewCellStyle::Default,
                                                    GRIpadSearchedFeedsTableViewCell::CellIdentifier);
    // value() gives null for a row past the end, so a stale row index shows no feed rather than
    // failing.
    cell->setFeed(m_feeds.value(indexPath.row));
    cell->setRow(indexPath.row);
    return cell;
}

qreal GRIpadSearchFeedsViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    GRFeed *feed = m_feeds.value(indexPath.row);
    // The row height follows the title; a missing feed is measured with an empty title.
    return GRIpadSearchedFeedsTableViewCell::cellHeightWithTitle(feed ? feed->title() : QString());
}

void GRIpadSearchFeedsViewController::willDisplayCell(ui::TableView *, ui::TableViewCell *, const ui::IndexPath &indexPath)
{
    GRFeed *feed = m_feeds.value(indexPath.row);
    GRSearchPictureLoader *loader = m_host ? m_host->searchPictureLoader() : nullptr;
    // An icon is requested only when there is a loader, a favicon link and no icon yet. It is
    // addressed by the feed's object id in the search store.
    if (loader && feed && !feed->faviconLink().isEmpty() && feed->icon().isNull())
        loader->beginLoadImage(feed->faviconLink(), feed->objectId());
}

void GRIpadSearchFeedsViewController::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    GRFeed *feed = m_feeds.value(indexPath.row);
    ui::NavigationController *navigation = navigationController();
    if (!feed || !navigation || !m_host)
        return;
    // Given its feed first: as it appears it passes its title on to the back button of the reader
    // it pushes.
    GRSplitItemListPane *preview = m_host->makeItemList();
    preview->setAnTag(feed);
    navigation->pushViewController(preview, true);
}

void GRIpadSearchFeedsViewController::accessoryButtonTappedForRowWithIndexPath(ui::TableView *,
                                                                              const ui::IndexPath &indexPath)
{
    GRFeed *feed = m_feeds.value(indexPath.row);
    GRAccount *account = GRAccount::currentAccount();
    ui::NavigationController *navigation = navigationController();
    if (!feed || !account || !navigation)
        return;
    auto *info = new GRiPadFeedInfoViewController;
    info->setIsSearechSubView(true);
    // The info page gets the account's own tag with the result's id, not the feed object held in
    // the search store.
    info->setFeed(account->getTagById(feed->id()));
    info->setPopControllerType(GRiPadFeedInfoViewController::FeedSearch);
    info->setSplitCoverViewController(splitCoverViewController());
    navigation->pushViewController(info, true);
}
