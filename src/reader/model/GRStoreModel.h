#pragma once

#include "platform/store/ManagedObjectModel.h"

#include <memory>

// The reader's store model: the entities Account, Tag (with Feed and Friend), Item, Content
// and RetryOperation, their relationships and the fetch templates. Built once, shared by every
// store of the process.
class GRStoreModel {
public:
    // Schema version written into each store; raise it with a migration for every change.
    static constexpr int Version = 2;

    static std::shared_ptr<const store::ManagedObjectModel> sharedModel();

private:
    static std::shared_ptr<store::ManagedObjectModel> build();
};
