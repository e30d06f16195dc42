#pragma once

#include "reader/GRTag.h"

// A subscription (or a recommended source), stored as the entity "Feed": a tag with the site's
// address and its icon.
class GRFeed : public GRTag {
public:
    static GRFeed *createNewFeedInManagedObjectContext(store::Context *context);
    // "http://<host>/favicon.ico" for an address holding "http://"; null otherwise.
    static QString faviconLinkFromWebsite(const QString &website);

    QString link() const;
    // Announces "link"; a non-empty address also sets the favicon address.
    void setLink(const QString &link);
    QString faviconLink() const;
    void setFaviconLink(const QString &link);
    QString firstitemmsec() const;
    void setFirstitemmsec(const QString &msec);

    // The favicon; setting it announces "icon".
    QImage icon() const override;
    void setIcon(const QImage &icon) override;
    // The feed's address: the id without "feed/".
    QString url() const override;
    void setUrl(const QString &url) override;
};
