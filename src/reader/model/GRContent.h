#pragma once

#include "platform/store/ObservableObject.h"

class GRItem;

namespace store {
class Context;
}

// The summary and the downloaded full text of one item, stored apart as the entity "Content"
// so that item lists never load them.
class GRContent : public store::ObservableObject {
public:
    static GRContent *contentInManagedContext(store::Context *context);

    QString summary() const;
    // Announces "summary".
    void setSummary(const QString &summary);
    QString fullText() const;
    void setFullText(const QString &fullText);
    GRItem *item() const;
    // Announces "item".
    void setItem(GRItem *item);
};
