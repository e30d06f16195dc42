#pragma once

#include "reader/edits/GROperationDelegate.h"
#include "reader/model/GRTag.h"

#include <functional>
#include <memory>

// A subscription (or a recommended source), stored as the entity "Feed": a tag with the site's
// address and its icon, and its own subscribe and unsubscribe calls, sent at once outside the
// account's edit queue.
class GRFeed : public GRTag, public GROperationDelegate {
public:
    // The side, in points, of the square the rows draw a feed's icon in.
    static constexpr int IconSide = 16;

    GRFeed();
    ~GRFeed() override;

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

    // Subscribe (operationStatus 34) or unsubscribe (33); nothing while a call runs. On success
    // the feed joins the account's tags (a search result is copied into the account's store) or
    // leaves them; a failure shows the error alert.
    void subscribeRequest();
    void unsubscribeRequest();
    GROperation *operation() const { return m_operation.get(); }
    // Also stops the running subscription call.
    void cancelAllRequests() override;

    void operationSucceedExecuted(GROperation *operation) override;
    void operationFailedExecutedWithError(GROperation *operation, const foundation::Error &error) override;

private:
    void startSubscriptionCall(int operationStatus, const std::function<void(GROperation &)> &build);
    // Ends the call: the status returns to 0 and the operation goes (after its own report).
    void endSubscriptionCall();
    void subscribed();

    std::shared_ptr<GROperation> m_operation;
};
