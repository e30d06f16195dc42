/*
 * Stores a predicate as an immutable tree of shared nodes and reads that tree in two ways:
 * evaluateNode tests an object in memory, and nodeSql writes a WHERE fragment over alias t,
 * appending values to bindings in text order. Both convert compared values with
 * ColumnValue::toColumn and treat null the same way, so an unsaved object matches as its stored
 * row would. The combinators wrap existing nodes without copying them, while substitute copies the
 * whole tree, swapping PredicateVariable values for bound ones.
 */
#include "platform/store/Predicate.h"

#include "platform/foundation/Assert.h"
#include "platform/store/ColumnValue.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreSchema.h"

#include <QSet>

namespace store {

// Comparison and AnyIn nodes use key, op and value; And and Or use left and right; Not uses left
// only. Nodes are const once built, so predicates can share subtrees.
struct Predicate::Node {
    enum class Kind { Comparison, AnyIn, And, Or, Not };
    Kind kind = Kind::Comparison;
    QString key;
    Operator op = Operator::Equal;
    QVariant value;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
};

namespace {

using Node = Predicate::Node;
using Kind = Node::Kind;

// Turns a list-valued QVariant into a QVariantList; any other value, a single object included,
// becomes a one-element list.
QVariantList listOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (value.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString &string : value.toStringList())
            list.append(string);
        return list;
    }
    // A QList<ManagedObject *> is unpacked into one QVariant per object so that keysOf can read
    // each key.
    if (value.canConvert<QList<ManagedObject *>>() && value.typeId() == qMetaTypeId<QList<ManagedObject *>>()) {
        QVariantList list;
        for (ManagedObject *object : value.value<QList<ManagedObject *>>())
            list.append(QVariant::fromValue(object));
        return list;
    }
    return {value};
}

// Returns the primary keys of the objects or ids in the value, in list order, as
// ColumnValue::primaryKeyOf reads them.
QList<qint64> keysOf(const QVariant &objects)
{
    QList<qint64> keys;
    for (const QVariant &object : listOf(objects))
        keys.append(ColumnValue::primaryKeyOf(object));
    return keys;
}

// Joins one question mark per binding with commas, so a count of 3 gives "?,?,?". Callers return
// "0" before reaching here with an empty list.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(',');
}

const char *sqlOperator(Predicate::Operator op)
{
    switch (op) {
    case Predicate::Operator::Equal:
        return "=";
    case Predicate::Operator::NotEqual:
        return "<>";
    case Predicate::Operator::Less:
        return "<";
    case Predicate::Operator::LessOrEqual:
        return "<=";
    case Predicate::Operator::Greater:
        return ">";
    case Predicate::Operator::GreaterOrEqual:
        return ">=";
    case Predicate::Operator::In:
        return "IN";
    }
    // Reached only for a value outside the enumerators.
    return "=";
}

// Invalid and null variants both count as SQL NULL.
bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Compares two column values as the SQL built below does: a missing value equals only a
// missing value, differs from every other, and is never less or greater.
bool compareColumns(const QVariant &left, const QVariant &right, Predicate::Operator op)
{
    const bool leftNull = isNullValue(left);
    const bool rightNull = isNullValue(right);
    // Equality with a null side compares only whether each side is null, so null equals null here;
    // comparisonSql writes IS NULL to get the same result in SQL.
    if (op == Predicate::Operator::Equal || op == Predicate::Operator::NotEqual) {
        const bool equal = leftNull || rightNull ? leftNull == rightNull
                                                 : QVariant::compare(left, right) == QPartialOrdering::Equivalent;
        return equal == (op == Predicate::Operator::Equal);
    }
    // Ordering against null is false, just as NULL < x is never true in SQL.
    if (isNullValue(left) || isNullValue(right))
        return false;
    const QPartialOrdering order = QVariant::compare(left, right);
    switch (op) {
    case Predicate::Operator::Less:
        return order == QPartialOrdering::Less;
    case Predicate::Operator::LessOrEqual:
        return order == QPartialOrdering::Less || order == QPartialOrdering::Equivalent;
    case Predicate::Operator::Greater:
        return order == QPartialOrdering::Greater;
    case Predicate::Operator::GreaterOrEqual:
        return order == QPartialOrdering::Greater || order == QPartialOrdering::Equivalent;
    default:
        return false;
    }
}

// And and Or short-circuit, so the right side may never be evaluated.
bool evaluateNode(const Node &node, const ManagedObject *object)
{
    switch (node.kind) {
    case Kind::And:
        return evaluateNode(*node.left, object) && evaluateNode(*node.right, object);
    case Kind::Or:
        return evaluateNode(*node.left, object) || evaluateNode(*node.right, object);
    case Kind::Not:
        return !evaluateNode(*node.left, object);
    case Kind::AnyIn: {
        // A set of the wanted keys makes each member check cheap; an empty list matches nothing,
        // like the "0" from comparisonSql.
        const QList<qint64> wanted = keysOf(node.value);
        const QSet<qint64> keys(wanted.begin(), wanted.end());
        for (const ManagedObject *member : object->objects(node.key)) {
            if (keys.contains(member->objectId().primaryKey()))
                return true;
        }
        return false;
    }
    case Kind::Comparison:
        break;
    }
    const EntityDescription *entity = object->entity();
    const int index = entity->propertyIndex(node.key);
    // The key must name a property of the object's entity.
    QF_ASSERT(index >= 0);
    if (entity->isAttribute(index)) {
        const AttributeDescription &attribute = entity->attribute(index);
        // The object's own value goes through the same conversion as the bound values, so both
        // sides compare in column form.
        const QVariant own = ColumnValue::toColumn(attribute, object->value(node.key));
        if (node.op == Predicate::Operator::In) {
            // A null value is in no list, as in SQL, where NULL IN (...) is not true.
            if (isNullValue(own))
                return false;
            for (const QVariant &candidate : listOf(node.value)) {
                if (compareColumns(own, ColumnValue::toColumn(attribute, candidate), Predicate::Operator::Equal))
                    return true;
            }
            return false;
        }
        return compareColumns(own, ColumnValue::toColumn(attribute, node.value), node.op);
    }
    const ManagedObject *target = object->object(node.key);
    // No target counts as key 0, which comparisonSql mirrors by writing IS NULL for a value with
    // key 0.
    const qint64 own = target ? target->objectId().primaryKey() : 0;
    if (node.op == Predicate::Operator::In)
        return own != 0 && keysOf(node.value).contains(own);
    const qint64 other = ColumnValue::primaryKeyOf(node.value);
    if (node.op == Predicate::Operator::Equal)
        return own == other;
    // Besides In, a to-one accepts only Equal and NotEqual.
    QF_ASSERT(node.op == Predicate::Operator::NotEqual);
    return own != other;
}

// Attributes compare their column t.<column> directly, to-ones compare their foreign-key column,
// and to-manys become an EXISTS subquery.
QString comparisonSql(const Node &node, const StoreSchema &schema, const EntityDescription *entity,
                      QVariantList &bindings)
{
    const int index = entity->propertyIndex(node.key);
    QF_ASSERT(index >= 0);
    const QString column = "t." + StoreSchema::columnName(node.key);
    if (!entity->isAttribute(index)) {
        const RelationshipDescription &relationship = entity->relationship(index);
        if (relationship.toMany) {
            // A to-many key can only be used through anyIn.
            QF_ASSERT(node.kind == Kind::AnyIn);
            const QList<qint64> keys = keysOf(node.value);
            if (keys.isEmpty())
                return QStringLiteral("0");
            for (qint64 key : keys)
                bindings.append(key);
            // With a join table, the membership rows are searched. Otherwise the destination's
            // rows point back through the inverse's column, so this branch needs a resolved
            // inverse.
            if (StoreSchema::usesJoinTable(relationship)) {
                const StoreSchema::JoinTable join = schema.joinTable(entity, relationship);
                return QStringLiteral("EXISTS (SELECT 1 FROM %1 j WHERE j.%2 = t.Z_PK AND j.%3 IN (%4))")
                    .arg(join.table, join.ownColumn, join.otherColumn, placeholders(keys.size()));
            }
            return QStringLiteral("EXISTS (SELECT 1 FROM %1 d WHERE d.%2 = t.Z_PK AND d.Z_PK IN (%3))")
                .arg(StoreSchema::tableName(relationship.destination),
                     StoreSchema::columnName(relationship.inverse->name), placeholders(keys.size()));
        }
        if (node.op == Predicate::Operator::In) {
            const QList<qint64> keys = keysOf(node.value);
            if (keys.isEmpty())
                return QStringLiteral("0");
            for (qint64 key : keys)
                bindings.append(key);
            return column + " IN (" + placeholders(keys.size()) + ')';
        }
        const qint64 key = ColumnValue::primaryKeyOf(node.value);
        // Key 0 stands for no object, so Equal becomes IS NULL and NotEqual becomes IS NOT NULL.
        if (key == 0)
            return column + (node.op == Predicate::Operator::Equal ? " IS NULL" : " IS NOT NULL");
        bindings.append(key);
        if (node.op == Predicate::Operator::NotEqual)
            return '(' + column + " IS NULL OR " + column + " <> ?)";
        return column + " = ?";
    }

    const AttributeDescription &attribute = entity->attribute(index);
    if (node.op == Predicate::Operator::In) {
        // Each list value is converted for the attribute and bound in order.
        const QVariantList values = listOf(node.value);
        if (values.isEmpty())
            return QStringLiteral("0");
        for (const QVariant &value : values)
            bindings.append(ColumnValue::toColumn(attribute, value));
        return column + " IN (" + placeholders(values.size()) + ')';
    }
    const QVariant value = ColumnValue::toColumn(attribute, node.value);
    // For a null operand, equality maps to IS NULL or IS NOT NULL, and any ordering maps to "0",
    // since nothing orders against null.
    if (isNullValue(value)) {
        if (node.op == Predicate::Operator::Equal)
            return column + " IS NULL";
        if (node.op == Predicate::Operator::NotEqual)
            return column + " IS NOT NULL";
        return QStringLiteral("0");
    }
    bindings.append(value);
    if (node.op == Predicate::Operator::NotEqual)
        return '(' + column + " IS NULL OR " + column + " <> ?)";
    // For example, equals("title", "x") appends "x" and returns t.<column> = ?, with the column
    // taken from StoreSchema::columnName.
    return column + ' ' + sqlOperator(node.op) + " ?";
}

QString nodeSql(const Node &node, const StoreSchema &schema, const EntityDescription *entity, QVariantList &bindings)
{
    // Each side is built in its own statement: bindings must follow the text's order.
    switch (node.kind) {
    case Kind::And:
    case Kind::Or: {
        const QString left = nodeSql(*node.left, schema, entity, bindings);
        const QString right = nodeSql(*node.right, schema, entity, bindings);
        return '(' + left + (node.kind == Kind::And ? " AND " : " OR ") + right + ')';
    }
    case Kind::Not:
        return "NOT (" + nodeSql(*node.left, schema, entity, bindings) + ')';
    case Kind::Comparison:
    case Kind::AnyIn:
        break;
    }
    return comparisonSql(node, schema, entity, bindings);
}

// Copies every node, even those without variables, so the result shares no node with the original.
std::shared_ptr<const Node> substituteNode(const std::shared_ptr<const Node> &node, const QVariantMap &variables)
{
    if (!node)
        return node;
    auto copy = std::make_shared<Node>(*node);
    copy->left = substituteNode(node->left, variables);
    copy->right = substituteNode(node->right, variables);
    if (node->value.typeId() == qMetaTypeId<PredicateVariable>()) {
        const QString name = node->value.value<PredicateVariable>().name;
        // Every variable in the tree must appear in variables.
        QF_ASSERT(variables.contains(name));
        copy->value = variables.value(name);
    }
    return copy;
}

} // namespace

Predicate Predicate::compare(const QString &key, Operator op, const QVariant &value)
{
    auto node = std::make_shared<Node>();
    node->key = key;
    node->op = op;
    node->value = value;
    return Predicate(node);
}

Predicate Predicate::anyIn(const QString &toManyKey, const QVariant &objects)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::AnyIn;
    node->key = toManyKey;
    node->op = Operator::In;
    node->value = objects;
    return Predicate(node);
}

Predicate Predicate::operator&&(const Predicate &other) const
{
    // The empty predicate matches everything, so it is the identity for AND.
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    auto node = std::make_shared<Node>();
    node->kind = Kind::And;
    node->left = m_node;
    node->right = other.m_node;
    return Predicate(node);
}

Predicate Predicate::operator||(const Predicate &other) const
{
    // Anything OR match-everything matches everything, so the result is the empty predicate.
    if (isEmpty() || other.isEmpty())
        return {};
    auto node = std::make_shared<Node>();
    node->kind = Kind::Or;
    node->left = m_node;
    node->right = other.m_node;
    return Predicate(node);
}

Predicate Predicate::operator!() const
{
    // The empty predicate cannot be negated, because match-nothing has no node of its own.
    QF_ASSERT(!isEmpty());
    auto node = std::make_shared<Node>();
    node->kind = Kind::Not;
    node->left = m_node;
    return Predicate(node);
}

Predicate Predicate::substitute(const QVariantMap &variables) const
{
    return Predicate(substituteNode(m_node, variables));
}

bool Predicate::evaluate(const ManagedObject *object) const
{
    // With no node, every object matches.
    return !m_node || evaluateNode(*m_node, object);
}

QString Predicate::sql(const StoreSchema &schema, const EntityDescription *entity, QVariantList &bindings) const
{
    // "1" is SQL true for the empty predicate, and no bindings are added.
    return m_node ? nodeSql(*m_node, schema, entity, bindings) : QStringLiteral("1");
}

} // namespace store
