/*
 * Keeps a followed person's profile as stored values on a "Friend" tag. A reply dictionary fills
 * only the entity's own attributes that the parent tag entity lacks, converting values for string
 * attributes. updatedByObject writes only the fields that changed, keeping the title and the photo
 * in step. The photo is stored as an image and announced as "icon".
 */
#include "reader/model/GRFriend.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/store/AttributeDescription.h"
#include "platform/store/Context.h"
#include "platform/store/EntityDescription.h"

GRFriend *GRFriend::createNewFriendInManagedObjectContext(store::Context *context)
{
    return context->insert<GRFriend>("Friend");
}

bool GRFriend::isProfileField(const QString &key) const
{
    // The record's own fields as a tag (id, type, counts, sort id…) are never the reply's to set,
    // nor is the photo, which is loaded from the photo's address.
    const store::EntityDescription *tag = entity()->parent();
    // Any key that the parent entity also declares is excluded, as is "photo"; with no parent
    // entity, only "photo" is excluded.
    return key != QLatin1String("photo") && (!tag || tag->propertyIndex(key) < 0);
}

QString GRFriend::displayName() const { return value("displayName").toString(); }
QString GRFriend::photoUrl() const { return value("photoUrl").toString(); }
QVariant GRFriend::types() const { return value("types"); }

void GRFriend::updatedByObject(const QVariantMap &person)
{
    const QString photo = person.value("photoUrl").toString();
    if (photo != photoUrl()) {
        setValue("photoUrl", photo);
        setIcon({});
    }
    const QString name = person.value("displayName").toString();
    if (name != displayName()) {
        setValue("displayName", name);
        // The title follows the display name, so the person's tag shows the new name.
        setTitle(name);
    }
    const QVariant newTypes = person.value("types");
    if (newTypes != types())
        setValue("types", newTypes);
}

void GRFriend::setValuesForKeysWithDictionary(const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int index = entity()->propertyIndex(it.key());
        // Unknown keys, relationships and fields that are not profile fields are skipped.
        if (index < 0 || !entity()->isAttribute(index) || !isProfileField(it.key())) {
            foundation::log(QStringLiteral("%1 value: %2, key: %3")
                                .arg(Q_FUNC_INFO, foundation::stringValue(it.value()), it.key()));
            continue;
        }
        // A missing or null value is skipped, so the value already stored stays.
        if (!it.value().isValid() || foundation::isNullValue(it.value())) {
            foundation::log(QStringLiteral("%1 key: %2").arg(Q_FUNC_INFO, it.key()));
            continue;
        }
        // A string attribute is always given a string, whatever type the reply used.
        if (entity()->attribute(index).type == store::AttributeType::String)
            setValue(it.key(), foundation::stringValue(it.value()));
        else
            setValue(it.key(), it.value());
    }
}

QImage GRFriend::icon() const
{
    return value("photo").value<QImage>();
}

void GRFriend::setIcon(const QImage &icon)
{
    changeValueForKey("icon", [&] { setValue("photo", icon.isNull() ? QVariant() : QVariant(icon)); });
}
