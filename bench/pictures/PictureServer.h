#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

// A local web server that answers every "/p/<anything>" with the same photograph, as a picture
// host of a feed would.
class PictureServer {
public:
    explicit PictureServer(QByteArray picture);
    ~PictureServer();

    QString url(const QString &path) const;

private:
    QByteArray m_picture;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

// A photograph-like JPEG (gradients and grain) of that size.
QByteArray photograph(int width, int height);
// A smooth PNG of that size: large in pixels, small in bytes.
QByteArray smoothPng(int width, int height);
