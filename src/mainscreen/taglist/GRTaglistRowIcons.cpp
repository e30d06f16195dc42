/*
 * Fetches icons for the subscription rows now visible: for each row's tag it works out an icon
 * address and hands it to the shared picture loader under the tag's object id. Nothing is
 * requested when there is no table view or no network, and a tag that already has an icon gives no
 * address.
 */
#include "mainscreen/taglist/GRTaglistRowIcons.h"

#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "net/Endpoints.h"
#include "net/OWReachability.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"
#include "reading/offline/GRImagesLoader.h"

QString GRTaglistRowIcons::iconAddress(const GRTag *tag)
{
    // An empty result means nothing to fetch, both for a null tag and for a tag whose icon is
    // already set.
    if (!tag || !tag->icon().isNull())
        return {};
    // Both the dynamic class and the tag's type field must agree before a feed or person link is
    // used.
    if (const auto *feed = dynamic_cast<const GRFeed *>(tag); feed && tag->type() == GRTag::SubscriptionType)
        return feed->faviconLink();
    if (const auto *person = dynamic_cast<const GRFriend *>(tag); person && tag->type() == GRTag::FriendType) {
        // The service gives the photo's path on its web site.
        const QString path = person->photoUrl();
        if (path.isEmpty())
            return {};
        // A path missing its leading slash gets one, so "photo/x" becomes "/photo/x" before it is
        // joined to the Google endpoint.
        return Endpoints::sharedInstance().url(Endpoints::Google, path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    }
    return {};
}

void GRTaglistRowIcons::loadIconsForOnscreenRows()
{
    ui::TableView *table = m_list.tableView();
    if (!table || !OWReachability::sharedInstance().canAccessNetwork())
        return;
    GRImagesLoader *loader = GRImagesLoader::sharedInstance();
    for (const ui::IndexPath &path : table->indexPathsForVisibleRows()) {
        GRTag *tag = m_list.tagAtIndexPath(path);
        const QString address = iconAddress(tag);
        // The loader ignores an owner whose icon is already loading.
        if (!address.isEmpty())
            loader->beginLoadImage(address, tag->objectId());
    }
}
