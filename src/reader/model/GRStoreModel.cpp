/*
 * Describes the reader's store schema once. Each entity is given its attributes, its relationships
 * with their inverse names, and the factory that makes the class its records are read as; Feed and
 * Friend are declared with Tag as their second argument. Fetch templates name variables that
 * callers fill in when they make a request. One migration brings version-1 stores up to Version,
 * and the finalised model is then shared as const through sharedModel.
 */
#include "reader/model/GRStoreModel.h"

#include "platform/store/Predicate.h"
#include "reader/GRAccount.h"
#include "reader/model/GRContent.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"
#include "reader/model/GRImageTransformer.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRRetryOperation.h"

#include <QSqlQuery>

using store::AttributeType;
using store::DeleteRule;
using store::Predicate;

std::shared_ptr<const store::ManagedObjectModel> GRStoreModel::sharedModel()
{
    // A function-local static, so the first caller builds the model, the language guards against
    // concurrent first calls, and every store shares that one const instance.
    static const std::shared_ptr<const store::ManagedObjectModel> model = build();
    return model;
}

std::shared_ptr<store::ManagedObjectModel> GRStoreModel::build()
{
    // Registered before any attribute names GRImageTransformer::Name, since Feed's favicon and
    // Friend's photo are stored through it.
    GRImageTransformer::registerTransformer();
    auto model = std::make_shared<store::ManagedObjectModel>(Version);

    // Each entity is configured through the reference addEntity returns and ends with setFactory,
    // naming the class its records are made as.
    store::EntityDescription &account = model->addEntity("Account");
    account.addAttribute({"email", AttributeType::String});
    account.addAttribute({"password", AttributeType::String});
    account.addAttribute({"userid", AttributeType::String});
    account.addAttribute({"isValid", AttributeType::Boolean});
    account.addAttribute({"showUpdated", AttributeType::Boolean});
    account.addAttribute({"rootSubscriptionOrdering", AttributeType::String});
    account.addAttribute({"latestSortId", AttributeType::Integer});
    account.addAttribute({"firstLogin", AttributeType::Boolean});
    account.addAttribute({"firstSortTag", AttributeType::Boolean});
    // A relationship gives its name, its target entity and, fourth, the name of its inverse. Each
    // pair here names the other: tags and account, items and parentTags, redundanceItems and
    // sourceFeed, children and parents, content and item.
    account.addRelationship({"tags", "Tag", true, "account"});
    account.setFactory([] { return new GRAccount; });

    store::EntityDescription &tag = model->addEntity("Tag");
    tag.addAttribute({"id", AttributeType::String, {}, true});
    tag.addAttribute({"title", AttributeType::String});
    tag.addAttribute({"type", AttributeType::Integer});
    tag.addAttribute({"sortid", AttributeType::String});
    tag.addAttribute({"unreadCount", AttributeType::Integer});
    tag.addAttribute({"hidden", AttributeType::Boolean});
    tag.addAttribute({"sortType", AttributeType::Integer});
    tag.addAttribute({"showType", AttributeType::Integer});
    tag.addAttribute({"hasUnloadImagesItem", AttributeType::Boolean});
    tag.addAttribute({"autoDownloadContent", AttributeType::Boolean});
    tag.addAttribute({"updatedDate", AttributeType::Date});
    tag.addAttribute({"continuation", AttributeType::String});
    tag.addAttribute({"latestTimestamp", AttributeType::String});
    tag.addAttribute({"newestItemTimestampUsec", AttributeType::String});
    tag.addAttribute({"subscriptionOrdering", AttributeType::String});
    tag.addAttribute({"expand", AttributeType::Boolean});
    tag.addAttribute({"needRefresh", AttributeType::Boolean});
    tag.addAttribute({"parentsCount", AttributeType::Integer});
    tag.addAttribute({"unreadItemsCount", AttributeType::Integer});
    tag.addRelationship({"items", "Item", true, "parentTags"});
    // An item is redundant in the one subscription it comes from.
    tag.addRelationship({"redundanceItems", "Item", true, "sourceFeed"});
    // Children and parents are each other's inverse on the same entity, so one link shows on both
    // tags; GRTag keeps parentsCount from the parents side.
    tag.addRelationship({"children", "Tag", true, "parents"});
    tag.addRelationship({"parents", "Tag", true, "children"});
    tag.addRelationship({"account", "Account", false, "tags"});
    tag.setFactory([] { return new GRTag; });
    // The lists walk every tag of the account, and a downloaded tag is let go as a fault.
    tag.setFaultsFireTogether(true);

    // GRTag::tagTypeByClass tells Feed and Friend records apart by the class their factories make.
    store::EntityDescription &feed = model->addEntity("Feed", "Tag");
    feed.addAttribute({"link", AttributeType::String});
    feed.addAttribute({"faviconLink", AttributeType::String});
    feed.addAttribute({"favicon", AttributeType::Transformable, GRImageTransformer::Name});
    feed.addAttribute({"firstitemmsec", AttributeType::String});
    feed.setFactory([] { return new GRFeed; });

    store::EntityDescription &friendEntity = model->addEntity("Friend", "Tag");
    friendEntity.addAttribute({"displayName", AttributeType::String});
    friendEntity.addAttribute({"photoUrl", AttributeType::String});
    friendEntity.addAttribute({"photo", AttributeType::Transformable, GRImageTransformer::Name});
    // The six list attributes are transformable with no named transformer, unlike the pictures;
    // the eight text ones are plain strings.
    for (const char *list : {"types", "userIds", "websites", "profileIds", "groupId", "emailAddresses"})
        friendEntity.addAttribute({list, AttributeType::Transformable});
    for (const char *text : {"location", "givenName", "flags", "n", "contactId", "occupation", "stream", "profileCardParams"})
        friendEntity.addAttribute({text, AttributeType::String});
    friendEntity.setFactory([] { return new GRFriend; });

    store::EntityDescription &item = model->addEntity("Item");
    item.addAttribute({"id", AttributeType::String, {}, true});
    item.addAttribute({"title", AttributeType::String});
    item.addAttribute({"link", AttributeType::String});
    item.addAttribute({"author", AttributeType::String});
    item.addAttribute({"source_title", AttributeType::String});
    item.addAttribute({"source_streamid", AttributeType::String});
    item.addAttribute({"source_link", AttributeType::String});
    item.addAttribute({"categories", AttributeType::Transformable});
    item.addAttribute({"timeStamps", AttributeType::Transformable});
    item.addAttribute({"published", AttributeType::Decimal});
    item.addAttribute({"comments", AttributeType::Transformable});
    item.addAttribute({"pictureStatus", AttributeType::Integer});
    item.addAttribute({"textStatus", AttributeType::Integer});
    item.addAttribute({"thumbPictureName", AttributeType::String});
    item.addAttribute({"pureSummary", AttributeType::String});
    item.addAttribute({"picturesContainer", AttributeType::Transformable});
    item.addRelationship({"parentTags", "Tag", true, "items"});
    item.addRelationship({"sourceFeed", "Tag", false, "redundanceItems"});
    // The summary and full text live apart so that lists never load them.
    item.addRelationship({"content", "Content", false, "item", DeleteRule::Cascade});
    item.setFactory([] { return new GRItem; });

    store::EntityDescription &content = model->addEntity("Content");
    content.addAttribute({"summary", AttributeType::String});
    content.addAttribute({"fullText", AttributeType::String});
    // Only Item's side carries the cascade rule: deleting an item deletes its content, while the
    // content side names no rule.
    content.addRelationship({"item", "Item", false, "content"});
    content.setFactory([] { return new GRContent; });

    // Matches the accessors of GRRetryOperation; retryTimes is the column the migration below adds
    // to version-1 stores.
    store::EntityDescription &retry = model->addEntity("RetryOperation");
    retry.addAttribute({"functionURL", AttributeType::String});
    retry.addAttribute({"params", AttributeType::Transformable});
    retry.addAttribute({"executeTime", AttributeType::Date});
    retry.addAttribute({"priorityLevel", AttributeType::Integer});
    retry.addAttribute({"retryTimes", AttributeType::Integer});
    retry.setFactory([] { return new GRRetryOperation; });

    // Templates are predicates with named variables that callers supply when they make a request:
    // GRTag::fetchTagById passes ID, and GRTag::fetchItemWithIdInTags passes TAGS and ITEM_ID.
    model->addFetchTemplate("fetchTagByID", "Tag", Predicate::equals("id", Predicate::variable("ID")));
    // Matches an item with this id that the given tag holds through parentTags.
    model->addFetchTemplate("fetchItemByIDAndSource", "Item",
                            Predicate::equals("id", Predicate::variable("ID"))
                                && Predicate::anyIn("parentTags", Predicate::variable("TAG")));
    model->addFetchTemplate("itemsInTags", "Item",
                            Predicate::anyIn("parentTags", Predicate::variable("TAGS"))
                                && Predicate::equals("id", Predicate::variable("ITEM_ID")));
    // Version 2 keeps the retry count of stored edits across launches; older records start at 0.
    model->addMigration({1, [](QSqlDatabase &database) {
                             // The migration gets the open database and returns whether the
                             // statement succeeded, as QSqlQuery::exec reports it.
                             QSqlQuery query(database);
                             return query.exec(QStringLiteral(
                                 "ALTER TABLE \"RetryOperation\" ADD COLUMN \"retryTimes\" INTEGER DEFAULT 0"));
                         }});
    // Finalised once all entities, templates and migrations are in; build hands back a mutable
    // model that sharedModel keeps only as const.
    model->finalise();
    return model;
}
