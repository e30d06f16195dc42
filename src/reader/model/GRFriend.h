#pragma once

#include "reader/model/GRTag.h"

// A followed person, stored as the entity "Friend": a tag with the person's profile, set key
// by key from the person's object in the friends list.
class GRFriend : public GRTag {
public:
    // The side, in points, of the square the rows draw a person's photo in (the largest of them).
    static constexpr int PhotoSide = 24;

    static GRFriend *createNewFriendInManagedObjectContext(store::Context *context);

    QString displayName() const;
    QString photoUrl() const;
    QVariant types() const;

    // Takes a changed photo address (dropping the old photo so that it loads again), a changed
    // display name (also as the title) and changed types.
    void updatedByObject(const QVariantMap &person);
    // Every profile field of the person is set; other keys and missing values are logged and ignored.
    void setValuesForKeysWithDictionary(const QVariantMap &values);

    // The photo; setting it announces "icon".
    QImage icon() const override;
    void setIcon(const QImage &icon) override;

private:
    bool isProfileField(const QString &key) const;
};
