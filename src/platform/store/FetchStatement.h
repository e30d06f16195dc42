#pragma once

#include <QString>
#include <QVariantList>

namespace store {

class EntityDescription;
class StoreSchema;
struct FetchRequest;

// The SQL of fetches and counts. Selected rows start with Z_PK and Z_ENT, then every column of
// the root entity's table in StoreSchema::columnNames order, under the alias "t".
class FetchStatement {
public:
    // The request's rows; with window, also its order (ties by row) and its limit and offset.
    static QString select(const StoreSchema &schema, const FetchRequest &request, bool window, QVariantList &bindings);
    static QString count(const StoreSchema &schema, const FetchRequest &request, QVariantList &bindings);
    // The rows of up to count keys (the bindings; a key may repeat).
    static QString selectRows(const StoreSchema &schema, const EntityDescription *root, int count);

private:
    static QString columns(const StoreSchema &schema, const EntityDescription *root);
    static QString where(const StoreSchema &schema, const FetchRequest &request, QVariantList &bindings);
};

} // namespace store
