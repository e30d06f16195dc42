#pragma once

#include "support/FakeReply.h"
#include "support/ReceivedRequest.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
struct Response;
}

namespace testsupport {

// A scripted HTTP server on 127.0.0.1 with a random port, running on its own threads beside
// the test's event loop. Routes answer with canned replies or a handler; every request is logged.
//
//     FakeHttpServer server;
//     server.route("GET", "/feed", FakeReply::text("<rss/>", "text/xml"));
//     request.requestGET(server.url("/feed"));
//
// A path ending in "*" matches every path that begins with the rest. Unrouted requests get 404.
// Handlers run on the server's own threads: guard whatever they share with the test.
class FakeHttpServer {
public:
    using Handler = std::function<FakeReply(const ReceivedRequest &)>;

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    int port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QString url(const QString &pathAndQuery) const;

    void route(const QByteArray &method, const QByteArray &path, const FakeReply &reply);
    void route(const QByteArray &method, const QByteArray &path, Handler handler);

    QList<ReceivedRequest> requests() const;
    ReceivedRequest lastRequest() const; // an empty request when none arrived
    int requestCount() const;
    void clearRequests();

    // Body bytes the trickled and endless replies have handed to the network so far: how far a
    // client has let such a reply run.
    qint64 streamedBytes() const { return m_streamedBytes; }

private:
    void respond(const FakeReply &reply, httplib::Response &response);
    Handler handlerFor(const QByteArray &method, const QByteArray &path) const;
    void record(const ReceivedRequest &request);
    bool waitUnlessStopping(std::chrono::milliseconds duration);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::map<std::pair<QByteArray, QByteArray>, Handler> m_routes;
    QList<ReceivedRequest> m_requests;
    std::atomic<qint64> m_streamedBytes{0};
};

} // namespace testsupport
