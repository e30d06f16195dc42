#include "reading/offline/GRPictureCacheRound.h"

#include "platform/foundation/AtomicFile.h"

#include <QFile>
#include <atomic>

namespace {

std::atomic<GRPictureCacheRound::Round> &counter()
{
    static std::atomic<GRPictureCacheRound::Round> current{0};
    return current;
}

} // namespace

GRPictureCacheRound::Round GRPictureCacheRound::current()
{
    return counter();
}

void GRPictureCacheRound::end()
{
    ++counter();
}

bool GRPictureCacheRound::write(Round round, const QString &path, const QByteArray &data, foundation::Error *error)
{
    if (!isCurrent(round) || !foundation::AtomicFile::write(path, data, foundation::FileProtection::Default, error))
        return false;
    // The deletion empties the folders after ending the round: a file in place before that goes
    // with them, and one put in place after it is taken back here.
    if (isCurrent(round))
        return true;
    QFile::remove(path);
    return false;
}
