#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

// The rounds of the account's picture cache: deleting the cached pictures ends one. A picture or
// thumbnail is written off the main thread for the round it was asked in; a write whose round has
// ended leaves no file behind and what it brought is recorded nowhere, so no item names a file
// the deletion took.
class GRPictureCacheRound {
public:
    using Round = quint64;

    // Any thread.
    static Round current();
    static bool isCurrent(Round round) { return round == current(); }
    // On the main thread, before the folders are emptied.
    static void end();
    // Off the main thread: the file written atomically for the round; false, with no file of its
    // own left, when the write failed or the round ended before it was done.
    static bool write(Round round, const QString &path, const QByteArray &data, foundation::Error *error = nullptr);
};
