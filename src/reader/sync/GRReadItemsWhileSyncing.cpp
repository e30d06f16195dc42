#include "reader/sync/GRReadItemsWhileSyncing.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

struct ReadList {
    QMutex mutex;
    QSet<store::ObjectId> ids;
};

ReadList &readList()
{
    static ReadList list;
    return list;
}

} // namespace

void GRReadItemsWhileSyncing::add(const store::ObjectId &id)
{
    ReadList &list = readList();
    QMutexLocker lock(&list.mutex);
    list.ids.insert(id);
}

void GRReadItemsWhileSyncing::remove(const store::ObjectId &id)
{
    ReadList &list = readList();
    QMutexLocker lock(&list.mutex);
    list.ids.remove(id);
}

bool GRReadItemsWhileSyncing::contains(const store::ObjectId &id)
{
    ReadList &list = readList();
    QMutexLocker lock(&list.mutex);
    return list.ids.contains(id);
}
