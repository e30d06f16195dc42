#pragma once

#include <QList>
#include <QPointer>

namespace foundation {

// The objects of a guarded list that still exist, in order: stacks of items and controllers keep
// QPointers so that one destroyed elsewhere simply drops out.
template <typename T>
QList<T *> livePointers(const QList<QPointer<T>> &guarded)
{
    QList<T *> live;
    for (const auto &object : guarded)
        if (object)
            live.append(object);
    return live;
}

template <typename T>
QList<QPointer<T>> guardedPointers(const QList<T *> &objects)
{
    return {objects.cbegin(), objects.cend()};
}

} // namespace foundation
