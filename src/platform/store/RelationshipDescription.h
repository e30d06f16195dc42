#pragma once

#include <QString>

namespace store {

class EntityDescription;

enum class DeleteRule {
    Nullify, // the related objects forget the deleted one
    Cascade, // the related objects are deleted with it
};

struct RelationshipDescription {
    RelationshipDescription() = default;
    RelationshipDescription(QString relationshipName, QString destinationEntity, bool isToMany,
                            QString inverse = {}, DeleteRule rule = DeleteRule::Nullify)
        : name(std::move(relationshipName)), destinationName(std::move(destinationEntity)), toMany(isToMany),
          inverseName(std::move(inverse)), deleteRule(rule)
    {
    }

    QString name;
    QString destinationName;
    bool toMany = false;
    QString inverseName; // empty: no inverse
    DeleteRule deleteRule = DeleteRule::Nullify;

    // Resolved when the model is finalised.
    const EntityDescription *destination = nullptr;
    const RelationshipDescription *inverse = nullptr;
};

} // namespace store
