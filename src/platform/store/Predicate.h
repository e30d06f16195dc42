#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

namespace store {

class EntityDescription;
class ManagedObject;
class StoreSchema;

// A named placeholder in a predicate, bound by substitute() (fetch templates use them).
struct PredicateVariable {
    QString name;
    bool operator==(const PredicateVariable &other) const { return name == other.name; }
};

// A condition on the objects of one entity. It runs as SQL against the store and in memory
// against objects the context has not saved yet, with the same meaning in both places.
//
// A key names an attribute, a to-one relationship (compared with objects or ObjectIds, or
// null) or, with anyIn(), a to-many relationship. Strings compare exactly.
class Predicate {
public:
    enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, In };

    // The empty predicate matches everything.
    Predicate() = default;

    static Predicate compare(const QString &key, Operator op, const QVariant &value);
    static Predicate equals(const QString &key, const QVariant &value) { return compare(key, Operator::Equal, value); }
    // key IN values (a QVariantList, a QStringList, or a list of objects for a to-one).
    static Predicate in(const QString &key, const QVariant &values) { return compare(key, Operator::In, values); }
    // ANY toManyKey IN objects: some member of the relationship is one of the objects.
    static Predicate anyIn(const QString &toManyKey, const QVariant &objects);
    static QVariant variable(const QString &name) { return QVariant::fromValue(PredicateVariable{name}); }

    Predicate operator&&(const Predicate &other) const;
    Predicate operator||(const Predicate &other) const;
    Predicate operator!() const;

    bool isEmpty() const { return m_node == nullptr; }
    // A copy with every variable replaced by its value; unknown variables are programming errors.
    Predicate substitute(const QVariantMap &variables) const;

    bool evaluate(const ManagedObject *object) const;
    // The condition as SQL over the entity's table under the alias "t"; values go to bindings.
    QString sql(const StoreSchema &schema, const EntityDescription *entity, QVariantList &bindings) const;

    struct Node;

private:
    explicit Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    std::shared_ptr<const Node> m_node;
};

} // namespace store

Q_DECLARE_METATYPE(store::PredicateVariable)
