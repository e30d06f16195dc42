/*
 * Works through the item's pictures on a worker, stopping at the first one that is larger than the
 * thumbnail in both directions and decodes, and keeps its image, PNG bytes and name. The main
 * thread is told once, whether or not any picture qualified.
 */
#include "reading/offline/OWThumbOperation.h"

#include "core/GRUtility.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/drawing/Image.h"
#include "reading/offline/GRPictureData.h"

#include <QBuffer>

OWThumbOperation::OWThumbOperation(QList<Picture> pictures, store::ObjectId context, OWThumbOperationDelegate *delegate)
    : m_pictures(std::move(pictures)), m_context(std::move(context)), m_delegate(delegate), m_size(thumbImageSize())
{
}

QSize OWThumbOperation::thumbImageSize()
{
    // For example, a screen scale of 2 gives 200 by 200 pixels.
    const int side = qRound(100 * ui::Image::screenScale());
    return {side, side};
}

void OWThumbOperation::main()
{
    for (const Picture &picture : m_pictures) {
        if (isCancelled())
            return;
        const std::optional<QSize> size = GRPictureData::pictureFileSize(picture.path);
        // The check is strictly larger: a picture exactly as wide as the thumbnail is skipped too.
        if (!size || size->width() <= m_size.width() || size->height() <= m_size.height())
            continue;
        // The width serves as the short side because the thumbnail is square.
        const QImage image = GRPictureData::decodeFileForSide(picture.path, m_size.width());
        if (image.isNull())
            continue;
        m_thumbImage = GRUtility::thumbImageWithImage(image, m_size, true);
        QBuffer buffer(&m_thumbData);
        buffer.open(QIODevice::WriteOnly);
        m_thumbImage.save(&buffer, "PNG");
        m_imageName = picture.imageName;
        break;
    }
    if (isCancelled())
        return;
    foundation::runOnMainThread([self = shared_from_this()] { self->finishedOperation(); });
}

void OWThumbOperation::finishedOperation()
{
    if (!isCancelled() && m_delegate)
        m_delegate->thumbOperationDidFinished(this);
}
