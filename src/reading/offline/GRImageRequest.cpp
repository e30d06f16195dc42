#include "reading/offline/GRImageRequest.h"

#include "net/OWHttpRequest.h"
#include "platform/foundation/Dispatch.h"
#include "reading/offline/GRImageRequestDelegate.h"
#include "reading/offline/GRImagesHandler.h"
#include "reading/offline/GRPictureCacheRound.h"
#include "reading/offline/OfflineTransfer.h"

#include <QFileInfo>
#include <QThreadPool>

GRImageRequest::GRImageRequest(GRImageRequestDelegate *delegate, QString imageURL, store::ObjectId identity,
                               bool mainContext)
    : m_delegate(delegate), m_imageURL(std::move(imageURL)), m_identity(std::move(identity)), m_mainContext(mainContext)
{
}

GRImageRequest::~GRImageRequest()
{
    releaseTransfer(m_httpRequest);
}

void GRImageRequest::start()
{
    if (m_httpRequest || m_preparing || isFinished() || isCancelled())
        return;
    // Prefetching never shows the activity indicator.
    m_httpRequest = startOfflineTransfer(this, m_imageURL, true);
}

void GRImageRequest::cancel()
{
    releaseTransfer(m_httpRequest);
    m_preparing = false;
    OWRequest::cancel();
}

void GRImageRequest::requestSucceeded(OWHttpRequest *request)
{
    const int status = request->statusCode();
    QByteArray body = request->receiveData();
    releaseTransfer(m_httpRequest);
    if (status < 200 || status > 299) {
        // An error page is no picture.
        m_error = foundation::Error(QStringLiteral("http"), status);
        finish();
        return;
    }
    prepare(std::move(body));
}

void GRImageRequest::requestFailed(OWHttpRequest *, const foundation::Error &error)
{
    releaseTransfer(m_httpRequest);
    m_error = error;
    finish();
}

void GRImageRequest::prepare(QByteArray data)
{
    m_preparing = true;
    // The transfer is over: its place in the queue goes to the next download while the body is
    // checked and stored.
    const std::shared_ptr<OWRequest> keep = shared_from_this();
    setFinished(true);
    std::weak_ptr<OWRequest> weak = weak_from_this();
    const GRPictureCacheRound::Round round = GRPictureCacheRound::current();
    QThreadPool::globalInstance()->start([weak, data = std::move(data), path = m_storagePath, picture = m_userData,
                                          identity = m_identity, round,
                                          iconSide = GRImagesHandler::iconSideFor(m_identity)]() mutable {
        GRImagesHandler::Prepared prepared = GRImagesHandler::prepareData(data, path, round, iconSide);
        foundation::runOnMainThread([weak, data = std::move(data), prepared = std::move(prepared), path, picture,
                                     identity, round]() mutable {
            // The cached pictures were deleted meanwhile, the file with them.
            prepared.stored = prepared.stored && GRPictureCacheRound::isCurrent(round);
            const auto request = std::static_pointer_cast<GRImageRequest>(weak.lock());
            if (!request || !request->m_preparing) {
                // Stopped meanwhile: what was written is kept for the item all the same.
                if (prepared.stored)
                    GRImagesHandler::recordStoredPicture(picture, identity, path);
                return;
            }
            request->m_preparing = false;
            request->m_imageData = std::move(data);
            request->m_image = std::move(prepared.image);
            request->m_error = prepared.error;
            if (prepared.stored)
                request->m_storedFileName = QFileInfo(request->m_storagePath).fileName();
            request->report();
        });
    });
}

void GRImageRequest::finish()
{
    // The queue lets go of the request when it finishes; it lives on until its delegate is told.
    const std::shared_ptr<OWRequest> keep = shared_from_this();
    setFinished(true);
    report();
}

void GRImageRequest::report()
{
    if (m_delegate)
        m_delegate->imageRequestDidFinishedLoad(this);
}
