/*
 * Keeps a feed's fields in the managed object's key-value storage. It derives a favicon address
 * from the site link and maps the public url onto an id that carries the "feed/" prefix. setLink
 * and setIcon wrap their writes in will/did change notices.
 */
#include "reader/GRFeed.h"

#include "platform/store/Context.h"

namespace {

const QString FeedPrefix = QStringLiteral("feed/");

} // namespace

GRFeed *GRFeed::createNewFeedInManagedObjectContext(store::Context *context)
{
    return context->insert<GRFeed>("Feed");
}

QString GRFeed::faviconLinkFromWebsite(const QString &website)
{
    const QString scheme = QStringLiteral("http://");
    const qsizetype at = website.indexOf(scheme);
    if (website.isEmpty() || at < 0)
        return {};
    QString host = website.mid(at + scheme.size()).section(u'/', 0, 0);
    host = host.section(u'?', 0, 0);
    return QStringLiteral("http://%1/favicon.ico").arg(host);
}

QString GRFeed::link() const { return value("link").toString(); }

void GRFeed::setLink(const QString &link)
{
    willChangeValueForKey("link");
    setValue("link", link);
    didChangeValueForKey("link");
    // An empty link leaves the previous favicon address in place.
    if (!link.isEmpty())
        setFaviconLink(faviconLinkFromWebsite(link));
}

QString GRFeed::faviconLink() const { return value("faviconLink").toString(); }
void GRFeed::setFaviconLink(const QString &link) { setValue("faviconLink", link); }
QString GRFeed::firstitemmsec() const { return value("firstitemmsec").toString(); }
void GRFeed::setFirstitemmsec(const QString &msec) { setValue("firstitemmsec", msec); }

QImage GRFeed::icon() const
{
    return value("favicon").value<QImage>();
}

void GRFeed::setIcon(const QImage &icon)
{
    willChangeValueForKey("icon");
    // A null image is stored as an invalid QVariant, so icon() then gives back a null QImage. The
    // notice uses the key "icon" although the value lives under "favicon".
    setValue("favicon", icon.isNull() ? QVariant() : QVariant(icon));
    didChangeValueForKey("icon");
}

QString GRFeed::url() const
{
    const QString identifier = id();
    return identifier.startsWith(FeedPrefix) ? identifier.mid(FeedPrefix.size()) : identifier;
}

void GRFeed::setUrl(const QString &url)
{
    setId(FeedPrefix + url);
}
