/*
 * Serves scripted replies over cpp-httplib on a loopback port. Every request, whatever its method,
 * goes through one dispatch lambda, which copies it into a ReceivedRequest, logs it, looks up a
 * route and turns the resulting FakeReply into an httplib response. The routes, the request log
 * and the stopping flag share m_mutex, because handlers run on the server's pool threads while the
 * test reads the log. Delays and faulted bodies wait through waitUnlessStopping, so the destructor
 * can wake every one of them by setting the flag before it stops the server and joins the
 * listening thread.
 */
#include "support/FakeHttpServer.h"

#include <httplib.h>

#include <QDeadlineTimer>

namespace testsupport {

namespace {

// A StallAfter reply holds its connection this long after its bytes, while a Hang reply waits
// kEndlessHang, which in a test run lasts until the server stops.
constexpr auto kLongestStall = std::chrono::seconds(60);
constexpr auto kEndlessHang = std::chrono::hours(24);
// Hanging and endless replies hold a thread each for as long as they last.
constexpr size_t kServerThreads = 16;

std::string toStd(const QByteArray &bytes)
{
    return bytes.toStdString();
}

// The path and the query are split at the first '?' of the target, and the query leaves the '?'
// out; with no '?' the query is empty. Each header pair is kept, repeated names included, and each
// multipart part is kept as its name, file name, content type and content.
ReceivedRequest receivedFrom(const httplib::Request &request)
{
    ReceivedRequest received;
    received.method = QByteArray::fromStdString(request.method);
    const QByteArray target = QByteArray::fromStdString(request.target);
    const qsizetype question = target.indexOf('?');
    received.path = question < 0 ? target : target.left(question);
    received.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (const auto &[name, value] : request.headers)
        received.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    received.body = QByteArray::fromStdString(request.body);
    for (const auto &[name, file] : request.files) {
        received.parts.append({QByteArray::fromStdString(file.name), QByteArray::fromStdString(file.filename),
                               QByteArray::fromStdString(file.content_type),
                               QByteArray::fromStdString(file.content)});
    }
    return received;
}

} // namespace

FakeHttpServer::FakeHttpServer() : m_server(std::make_unique<httplib::Server>())
{
    auto dispatch = [this](const httplib::Request &request, httplib::Response &response) {
        const ReceivedRequest received = receivedFrom(request);
        // Logging comes before routing, so requests answered 404 for want of a route are counted
        // too.
        record(received);
        const Handler handler = handlerFor(received.method, received.path);
        respond(handler ? handler(received) : FakeReply::status(404, "no route"), response);
    };
    // One catch-all pattern per method sends everything to dispatch, so all routing happens in
    // handlerFor and not in httplib.
    const std::string any = ".*";
    m_server->Get(any, dispatch);
    m_server->Post(any, dispatch);
    m_server->Put(any, dispatch);
    m_server->Patch(any, dispatch);
    m_server->Delete(any, dispatch);
    m_server->Options(any, dispatch);
    // Replaces httplib's default pool with one of kServerThreads threads.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // One request per connection, so stopping never waits on an idle keep-alive socket.
    m_server->set_keep_alive_max_count(1);

    // Binding before listening gives the port at once, so baseUrl is usable as soon as the
    // constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits up to five seconds for the listener to report running; if it never does, the
    // constructor returns anyway.
    QDeadlineTimer ready(5000);
    while (!m_server->is_running() && !ready.hasExpired())
        std::this_thread::yield();
}

FakeHttpServer::~FakeHttpServer()
{
    {
        // The flag is set under the mutex and the waiters are notified before stop(), so pending
        // delays and stalled, trickled or endless bodies return at once instead of running out
        // their waits.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString FakeHttpServer::url(const QString &pathAndQuery) const
{
    return baseUrl() + pathAndQuery;
}

void FakeHttpServer::route(const QByteArray &method, const QByteArray &path, const FakeReply &reply)
{
    route(method, path, [reply](const ReceivedRequest &) { return reply; });
}

void FakeHttpServer::route(const QByteArray &method, const QByteArray &path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    // Methods are stored upper-case and paths exactly as given; routing the same method and path
    // again replaces the earlier handler.
    m_routes[{method.toUpper(), path}] = std::move(handler);
}

FakeHttpServer::Handler FakeHttpServer::handlerFor(const QByteArray &method, const QByteArray &path) const
{
    std::lock_guard lock(m_mutex);
    // HEAD is answered by the GET route, as a real server would.
    const QByteArray routedMethod = method == "HEAD" ? QByteArray("GET") : method;
    // An exact route wins first. Failing that, the first wildcard route in map order whose prefix
    // starts the path answers, not the longest one: for "/a/b/c", "/a*" sorts before "/a/b*"
    // because '*' is a lower byte than '/', so "/a*" answers.
    if (auto exact = m_routes.find({routedMethod, path}); exact != m_routes.end())
        return exact->second;
    for (const auto &[key, handler] : m_routes) {
        const QByteArray &pattern = key.second;
        if (key.first == routedMethod && pattern.endsWith('*') && path.startsWith(pattern.chopped(1)))
            return handler;
    }
    return {};
}

void FakeHttpServer::record(const ReceivedRequest &request)
{
    std::lock_guard lock(m_mutex);
    m_requests.append(request);
}

bool FakeHttpServer::waitUnlessStopping(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    // Returns true when the whole duration passed and false as soon as the server is stopping;
    // callers take false as the signal to abandon the reply.
    return !m_stopped.wait_for(lock, duration, [this] { return m_stopping; });
}

void FakeHttpServer::respond(const FakeReply &reply, httplib::Response &response)
{
    // A stop during the delay answers 503 with no body in place of the scripted reply.
    if (reply.delay.count() > 0 && !waitUnlessStopping(reply.delay)) {
        response.status = 503;
        return;
    }
    response.status = reply.statusCode;
    for (const auto &[name, value] : reply.headers)
        response.set_header(toStd(name), toStd(value));

    const std::string body = toStd(reply.body);
    const std::string contentType = toStd(reply.contentType);
    // A negative faultBytes counts as zero.
    const auto limit = static_cast<size_t>(std::max(0, reply.faultBytes));
    switch (reply.fault) {
    case FakeReply::Fault::None:
        // An empty body goes out as plain content, since there is nothing to stream.
        if (body.empty()) {
            response.set_content(body, contentType);
            return;
        }
        // Sent as it is. Set as content, text would be compressed for a client that accepts
        // brotli, at brotli's slowest setting: tens of milliseconds a reply, longer than all the
        // client's work on it.
        response.set_content_provider(body.size(), contentType,
                                      [body](size_t offset, size_t length, httplib::DataSink &sink) {
                                          // httplib asks for ranges within the announced length,
                                          // and each call writes exactly the range asked for.
                                          return sink.write(body.data() + offset, length);
                                      });
        return;
    case FakeReply::Fault::Drop:
        // Headers announce a body that never comes: the connection closes at once.
        response.set_content_provider(std::max<size_t>(body.size(), 1), contentType,
                                      [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    case FakeReply::Fault::TruncateAt:
        response.set_content_provider(body.size(), contentType,
                                      [body, limit](size_t offset, size_t, httplib::DataSink &sink) {
                                          // The first call writes the first faultBytes bytes; once
                                          // the offset reaches the limit the provider returns
                                          // false, which closes the connection short of the
                                          // announced length. For example, truncatedAt(40) on a
                                          // 100-byte body sends 40 bytes.
                                          if (offset >= limit)
                                              return false;
                                          return sink.write(body.data() + offset, limit - offset);
                                      });
        return;
    case FakeReply::Fault::StallAfter:
    case FakeReply::Fault::Hang: {
        const auto stall = reply.fault == FakeReply::Fault::Hang ? kEndlessHang : kLongestStall;
        response.set_content_provider(
            body.size(), contentType, [this, body, limit, stall](size_t offset, size_t, httplib::DataSink &sink) {
                // The bytes up to the limit go out in one write; the next call then waits. For
                // example, stallingAfter(10) on a 50-byte body sends 10 bytes, then waits up to 60
                // seconds and closes.
                if (offset < limit)
                    return sink.write(body.data() + offset, std::min(limit, body.size()) - offset);
                // Hold the connection open without a byte until the stall ends or the server stops.
                waitUnlessStopping(stall);
                return false;
            });
        return;
    }
    case FakeReply::Fault::Trickle: {
        const auto interval = reply.trickleInterval;
        response.set_content_provider(
            body.size(), contentType,
            [this, body, limit, interval](size_t offset, size_t, httplib::DataSink &sink) {
                // The first chunk goes out at once and each later one after the interval; a stop
                // during a wait ends the reply. For example, a 10-byte body trickled 4 at a time
                // goes out as 4, 4 and 2 bytes.
                if (offset > 0 && !waitUnlessStopping(interval))
                    return false;
                const size_t length = std::min(limit, body.size() - offset);
                if (!sink.write(body.data() + offset, length))
                    return false;
                // Bytes are counted only after a successful write.
                m_streamedBytes += qint64(length);
                return true;
            });
        return;
    }
    case FakeReply::Fault::Endless: {
        const auto pause = reply.trickleInterval;
        // Chunked, so no length is announced: each call writes the whole body once, then pauses,
        // and the false returned on a stop ends the stream.
        response.set_chunked_content_provider(contentType, [this, body, pause](size_t, httplib::DataSink &sink) {
            // A failed write means the client has gone.
            if (!sink.write(body.data(), body.size()))
                return false;
            m_streamedBytes += qint64(body.size());
            return waitUnlessStopping(pause);
        });
        return;
    }
    }
}

QList<ReceivedRequest> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    // Hands out a snapshot taken under the lock, so the test can read it while handlers keep
    // appending.
    return m_requests;
}

ReceivedRequest FakeHttpServer::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.isEmpty() ? ReceivedRequest() : m_requests.last();
}

int FakeHttpServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    // Clearing the log leaves m_streamedBytes as it was.
    m_requests.clear();
}

} // namespace testsupport
