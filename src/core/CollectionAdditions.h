#pragma once

#include <QList>
#include <QSet>
#include <algorithm>

// A copy of the set without the object.
template<typename T>
QSet<T> setByRemovingObject(const QSet<T> &set, const T &object)
{
    QSet<T> copy = set;
    copy.remove(object);
    return copy;
}

// The indexes in list (of the first equal element) of each object of objects that the
// list holds, ascending and without repeats.
template<typename T, typename Collection>
QList<qsizetype> indexesOfObjects(const QList<T> &list, const Collection &objects)
{
    QList<qsizetype> indexes;
    for (const auto &object : objects) {
        const qsizetype index = list.indexOf(object);
        if (index >= 0)
            indexes.append(index);
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}
