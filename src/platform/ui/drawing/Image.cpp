/*
 * Loads pictures by name from a bundle, caches them and draws them at their size in points. named
 * first checks a process-wide cache keyed by the exact name; on a miss, load searches the bundle's
 * top level and then its images folder. For a png name it prefers a doubled bitmap on a scaled
 * screen, then the plain bitmap, then an SVG rendered at the screen scale. Image holds shared
 * const Data, so stretchable builds a new Data rather than changing the shared one. setBundle
 * swaps the lookup bundle and empties the cache, so later named calls reload from the new bundle.
 */
#include "platform/ui/drawing/Image.h"

#include "platform/foundation/Bundle.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Not owned by this file; null means the main bundle. The caller must keep the bundle alive while
// it is set.
const foundation::Bundle *g_bundle = nullptr;

QHash<QString, Image> &cache()
{
    static QHash<QString, Image> images;
    return images;
}

QString findResource(const QString &base, const QString &type)
{
    const foundation::Bundle &bundle = g_bundle ? *g_bundle : foundation::Bundle::mainBundle();
    QString path = bundle.pathForResource(base, type);
    if (path.isEmpty())
        path = bundle.pathForResource(base, type, QStringLiteral("images"));
    return path;
}

Image load(const QString &name)
{
    const QFileInfo info(name);
    // "arrow.png" gives base "arrow" and type "png"; "arrow" has no suffix and defaults to png.
    // completeBaseName keeps everything before the last dot.
    const QString base = info.suffix().isEmpty() ? name : info.completeBaseName();
    const QString type = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    const qreal scale = Image::screenScale();
    // On a screen with scale of at least 2 the "@2x" file is tried first at scale 2, so a
    // 40×40-pixel file measures 20×20 points. Then the plain file is tried at scale 1, then an SVG
    // of the same base name at the screen scale.
    if (type == QLatin1String("png")) {
        if (scale >= 2.0)
            if (QString path = findResource(base + QStringLiteral("@2x"), type); !path.isEmpty())
                return Image::fromFile(path, 2.0);
        if (QString path = findResource(base, type); !path.isEmpty())
            return Image::fromFile(path, 1.0);
        if (QString path = findResource(base, QStringLiteral("svg")); !path.isEmpty())
            return Image::fromSvg(path, scale);
        return {};
    }
    if (type == QLatin1String("svg"))
        if (QString path = findResource(base, type); !path.isEmpty())
            return Image::fromSvg(path, scale);
    // Any other type, such as jpg, loads as a bitmap at scale 1.
    if (QString path = findResource(base, type); !path.isEmpty())
        return Image::fromFile(path, 1.0);
    return {};
}

} // namespace

qreal Image::screenScale()
{
    // A ratio below 1 is raised to 1; with no primary screen the scale is 1.
    if (auto *screen = QGuiApplication::primaryScreen())
        return std::max<qreal>(1.0, screen->devicePixelRatio());
    return 1.0;
}

void Image::setBundle(const foundation::Bundle *bundle)
{
    g_bundle = bundle;
    clearCache();
}

void Image::clearCache()
{
    cache().clear();
}

Image Image::named(const QString &name)
{
    // An empty name returns null without touching the cache.
    if (name.isEmpty())
        return {};
    auto it = cache().constFind(name);
    if (it != cache().constEnd())
        return *it;
    Image image = load(name);
    // Only successful loads are cached, so a missing picture is searched for again on every call.
    if (!image.isNull())
        cache().insert(name, image);
    return image;
}

Image Image::fromFile(const QString &path, qreal scale)
{
    return fromPixmap(QPixmap(path), scale);
}

Image Image::fromPixmap(const QPixmap &pixmap, qreal scale)
{
    Image image;
    if (pixmap.isNull())
        return image;
    auto data = std::make_shared<Data>();
    data->pixmap = pixmap;
    data->scale = scale;
    image.m_data = data;
    return image;
}

Image Image::fromSvg(const QString &path, qreal scale, QSizeF size)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    if (size.isEmpty())
        size = renderer.defaultSize();
    // Pixel sizes round up: 24.5×10 points at scale 2 gives 49×20 pixels, and at scale 1.5 gives
    // 37×15.
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    QPixmap pixmap(pixels);
    // The transparent fill keeps areas the SVG does not paint clear.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    return fromPixmap(pixmap, scale);
}

QSizeF Image::size() const
{
    if (isNull())
        return {};
    // A 40×40-pixel bitmap at scale 2 measures 20×20 points.
    return QSizeF(m_data->pixmap.size()) / m_data->scale;
}

Image Image::stretchable(int leftCapWidth, int topCapHeight) const
{
    if (isNull())
        return *this;
    // The copy keeps the caps off the Data other images share; a negative cap becomes 0.
    auto data = std::make_shared<Data>(*m_data);
    data->leftCap = std::max(0, leftCapWidth);
    data->topCap = std::max(0, topCapHeight);
    Image image;
    image.m_data = data;
    return image;
}

void Image::drawInRect(QPainter &painter, const QRectF &rect) const
{
    if (isNull() || rect.isEmpty())
        return;
    const QPixmap &pm = m_data->pixmap;
    const qreal s = m_data->scale;
    // Without caps, the whole picture is stretched over the rectangle.
    if (m_data->leftCap == 0 && m_data->topCap == 0) {
        painter.drawPixmap(rect, pm, QRectF(pm.rect()));
        return;
    }
    // The caps stay as they are; the one column and row after them stretch; the rest is the far cap.
    // A cap as wide as the picture or wider leaves its last column (row) to stretch, so the picture
    // still fills the rectangle.
    const QSizeF sz = size();
    // Caps are in points. For a 20-point-wide picture with leftCap 8: left is 8, the stretched
    // column runs from 8 to 9, and right is 11. A leftCap of 30 is clamped to left 19, which makes
    // right 0. When only topCap is set, leftCap 0 makes the whole width the middle, so the picture
    // simply stretches across.
    const qreal left = std::min<qreal>(m_data->leftCap, std::max<qreal>(0, sz.width() - 1));
    const qreal top = std::min<qreal>(m_data->topCap, std::max<qreal>(0, sz.height() - 1));
    const qreal right = m_data->leftCap ? std::max<qreal>(0, sz.width() - left - 1) : 0;
    const qreal bottom = m_data->topCap ? std::max<qreal>(0, sz.height() - top - 1) : 0;
    const qreal midW = m_data->leftCap ? 1 : sz.width();
    const qreal midH = m_data->topCap ? 1 : sz.height();
    // xs and ys are source edges in points, multiplied by s to get pixels; dxs and dys are the
    // matching edges in the target.
    const qreal xs[4] = {0, left, left + midW, sz.width()};
    const qreal ys[4] = {0, top, top + midH, sz.height()};
    const qreal dxs[4] = {rect.left(), rect.left() + left, rect.right() - right, rect.right()};
    const qreal dys[4] = {rect.top(), rect.top() + top, rect.bottom() - bottom, rect.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF source(xs[col] * s, ys[row] * s, (xs[col + 1] - xs[col]) * s, (ys[row + 1] - ys[row]) * s);
            const QRectF target(dxs[col], dys[row], dxs[col + 1] - dxs[col], dys[row + 1] - dys[row]);
            // A zero-size slice is skipped, such as a far cap of 0 or a middle squeezed to nothing
            // when the rectangle is narrower than both caps.
            if (source.isEmpty() || target.width() <= 0 || target.height() <= 0)
                continue;
            painter.drawPixmap(target, pm, source);
        }
    }
}

void Image::drawAtPoint(QPainter &painter, const QPointF &point) const
{
    // Drawn at its natural size, so nothing stretches.
    drawInRect(painter, QRectF(point, size()));
}

QBrush Image::patternBrush() const
{
    if (isNull())
        return {};
    QPixmap tile = m_data->pixmap;
    // The ratio is set on a local copy, so a 40-pixel tile at scale 2 repeats every 20 points and
    // the shared pixmap is left as it was.
    tile.setDevicePixelRatio(m_data->scale);
    return QBrush(tile);
}

} // namespace ui
