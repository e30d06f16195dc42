#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Timer.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace store {
class StoreCoordinator;
}

// Makes the current account's store again once its file has been found damaged. The store is a
// copy of the account, so it is not mended in place: the account ends as at a switch, the edits
// still waiting to be sent that can be read are taken out, and once nothing holds the old store
// open any more (an import may still be ending) its file is moved aside, kept for whoever needs
// what it held, and a new store holding those edits is made in its place; until then no store
// opens on the file. The caller opens the account on the new store, which signs in, sends the
// edits and synchronises the account again. Main thread only.
class GRStoreRebuild {
public:
    struct Result {
        QString keptPath;        // where the damaged file is kept; empty when nothing was moved
        foundation::Error error; // why no new store could be made
    };
    using Done = std::function<void(const Result &result)>;

    // Ends the current account and closes its store; `done` runs once the new store is on disk
    // (at once when nothing else holds the old store). Nothing without a store, or while a
    // rebuild runs.
    void start(Done done);
    bool isRunning() const { return bool(m_done); }

private:
    void finishOnceClosed();
    void finish();
    void end(const Result &result);

    QString m_storeName;
    QString m_path;
    std::weak_ptr<store::StoreCoordinator> m_closing;
    QList<QVariantMap> m_edits;
    foundation::Timer m_wait;
    Done m_done;
};
