#pragma once

#include "reader/model/GRNonBlockingSave.h"
#include "reader/parsers/GRParserDelegate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <memory>

class GRAccount;
class GRAccountClient;
class GRParser;
class GRTag;

// Merges the account's list replies into its tags: each reply is parsed on a thread of its own
// and reported here on the main thread. A merge creates what is new, updates what changed and,
// at the end, removes the tags of its kind that the reply no longer names (the snapshot its parse
// took when it began; parses of one kind may overlap). A parse failure, a reply without the list
// asked for among them, ends the request like a failed exchange and deletes nothing.
class GRListMerge : public GRParserDelegate {
public:
    explicit GRListMerge(GRAccount &account);
    ~GRListMerge() override;

    void setClient(GRAccountClient *client) { m_client = client; }

    // Parses a list body of the kind; `context` is the request's context.
    void parse(int kind, const QVariant &context, const QByteArray &body);
    void cancelAll();

private:
    void parserDidBeginParsing(GRParser *parser) override;
    void parserDidParsedItem(GRParser *parser, const QVariant &object) override;
    void parserDidEndParsing(GRParser *parser, const QVariant &object) override;
    void parserDidFailWithError(GRParser *parser, const foundation::Error &error) override;

    static int kindOf(const GRParser *parser);
    void removeParser(GRParser *parser);
    void markSeen(const GRParser *parser, GRTag *tag);

    void mergeTag(const GRParser *parser, const QVariantMap &object);
    void mergeFriend(const GRParser *parser, const QVariantMap &object);
    void mergeSubscription(const GRParser *parser, const QVariantMap &object);
    QSet<GRTag *> categoriesByObjectsWithChild(const QVariantList &categories, GRTag *child);

    void endTagList(QSet<GRTag *> &leftovers);
    void endFriendList(const QSet<GRTag *> &leftovers);
    void endSubscriptionList(QSet<GRTag *> &leftovers);
    void endUnreadCounts(const QVariant &result, QSet<GRTag *> &leftovers);
    void endRecommendations(const QVariant &result, QSet<GRTag *> &leftovers);
    void addRecommendedFeed(GRTag *feed, GRTag *folder);
    void save();

    GRAccount &m_account;
    GRAccountClient *m_client = nullptr;
    QList<std::shared_ptr<GRParser>> m_parsers;
    // For each parse at work, the tags of its kind its reply has not named yet.
    QHash<const GRParser *, QSet<GRTag *>> m_unHandledObjectsMap;
    GRNonBlockingSave m_save;
};
