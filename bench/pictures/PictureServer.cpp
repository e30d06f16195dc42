/*
 * Serves one fixed byte array over HTTP on a loopback port the system picks, from a thread of its
 * own. It also makes test pictures by encoding painted gradients.
 */
#include "PictureServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <httplib.h>

PictureServer::PictureServer(QByteArray picture) : m_picture(std::move(picture)), m_server(std::make_unique<httplib::Server>())
{
    // Any path under /p/ gets the same bytes, labelled image/jpeg.
    m_server->Get(R"(/p/.*)", [this](const httplib::Request &, httplib::Response &response) {
        response.set_content(m_picture.constData(), size_t(m_picture.size()), "image/jpeg");
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits until the server is listening, so the first request cannot arrive before it.
    while (!m_server->is_running())
        std::this_thread::yield();
}

PictureServer::~PictureServer()
{
    // stop ends listen_after_bind on the server thread, which is then joined.
    m_server->stop();
    m_thread.join();
}

QString PictureServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

namespace {

QImage shaded(int width, int height, const QColor &from, const QColor &to)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, width, height);
    shade.setColorAt(0, from);
    shade.setColorAt(1, to);
    painter.fillRect(image.rect(), shade);
    return image;
}

QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

} // namespace

QByteArray photograph(int width, int height)
{
    QImage image = shaded(width, height, QColor(90, 140, 200), QColor(230, 190, 120));
    // A fixed seed gives the same grain, and so the same bytes, on every run.
    QRandomGenerator grain(11);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Noise lies in [-12, 11] and is clamped per channel: a channel of 250 plus 11 stays
            // at 255.
            const int noise = int(grain.bounded(24)) - 12;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) + noise, 0, 255), std::clamp(qGreen(pixel) + noise, 0, 255),
                           std::clamp(qBlue(pixel) + noise, 0, 255));
        }
    }
    return encoded(image, "JPEG", 85);
}

QByteArray smoothPng(int width, int height)
{
    return encoded(shaded(width, height, QColor(200, 60, 40), QColor(40, 90, 200)), "PNG");
}
