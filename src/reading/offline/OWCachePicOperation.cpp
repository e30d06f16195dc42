/*
 * Takes one picture write from a worker to a report on the main thread. The constructor records
 * the cache round current when the operation is made, and main() writes the file for that round.
 * The report checks the round again, so a deletion that ran while the report was queued still
 * turns a finished write into a failure.
 */
#include "reading/offline/OWCachePicOperation.h"

#include "platform/foundation/Dispatch.h"
#include "reading/offline/GRPictureCacheRound.h"

OWCachePicOperation::OWCachePicOperation(QByteArray imageData, QString filePath, QString imageName, QVariant token,
                                         store::ObjectId contextIdentifier, OWCachePicOperationDelegate *delegate)
    : m_imageData(std::move(imageData)), m_filePath(std::move(filePath)), m_imageName(std::move(imageName)),
      m_token(std::move(token)), m_contextIdentifier(std::move(contextIdentifier)), m_delegate(delegate),
      m_cacheRound(GRPictureCacheRound::current())
{
}

void OWCachePicOperation::main()
{
    if (m_imageData.isEmpty() || m_filePath.isEmpty() || isCancelled())
        return;
    const bool written = GRPictureCacheRound::write(m_cacheRound, m_filePath, m_imageData);
    // The captured shared pointer keeps the operation alive until the queued report has run, even
    // if its owner lets go of it meanwhile.
    foundation::runOnMainThread([self = shared_from_this(), written] {
        if (written && GRPictureCacheRound::isCurrent(self->m_cacheRound))
            self->cachedFinished();
        else
            self->cachedFailed();
    });
}

void OWCachePicOperation::cachedFinished()
{
    if (!isCancelled() && m_delegate)
        m_delegate->didFinishedCachedPic(this);
}

void OWCachePicOperation::cachedFailed()
{
    if (!isCancelled() && m_delegate)
        m_delegate->didFailedCachedPic(this);
}
