#pragma once

#include <QString>

// Keys and values of the record a tag hands to the current account as its "tagChangeInfo"
// when its unread count, its children or its expansion change. The account's observer clears
// the record after handling it.
namespace GRTagChangeInfo {

inline const QString ChangedObject = QStringLiteral("changedOjbect");
inline const QString ChangedKey = QStringLiteral("changedKey");
inline const QString ChangedType = QStringLiteral("changedType");
inline const QString ChangedNewValue = QStringLiteral("changedNewValue");
inline const QString ChangedOldValue = QStringLiteral("changedOldValue");

// "changedType" values.
enum Type { CountOrPeopleExpansion = 0, ChildrenAddedOrExpansion = 1, ChildrenRemoved = 2 };

} // namespace GRTagChangeInfo
