#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <chrono>

namespace testsupport {

// What the fake server sends for one route: a status, headers and a body, plus an optional
// scripted fault. Built with chained calls: FakeReply::text("hi").withStatus(404).delayedBy(50ms).
class FakeReply {
public:
    enum class Fault {
        None,
        StallAfter,   // sends the headers and the first faultBytes of the body, then nothing
        TruncateAt,   // announces the whole body but closes after faultBytes
        Drop,         // closes the connection without sending any body
        Trickle,      // sends the body faultBytes at a time, trickleInterval apart
        Hang,         // sends the headers and the first faultBytes of the body, then nothing until the server stops
        Endless,      // sends the body again and again, chunked, until the client goes or the server stops
    };

    FakeReply() = default;
    static FakeReply text(const QByteArray &body, const QByteArray &contentType = "text/plain");
    static FakeReply status(int code, const QByteArray &body = {});
    static FakeReply redirect(const QByteArray &location, int code = 302);

    FakeReply &withStatus(int code);
    FakeReply &withBody(const QByteArray &body, const QByteArray &contentType = "text/plain");
    FakeReply &withHeader(const QByteArray &name, const QByteArray &value);
    FakeReply &delayedBy(std::chrono::milliseconds delay);
    FakeReply &stallingAfter(int bytes);
    FakeReply &truncatedAt(int bytes);
    FakeReply &dropped();
    FakeReply &trickled(int bytesPerChunk, std::chrono::milliseconds interval);
    FakeReply &hanging(int bytes = 0);
    // A pause between repeats keeps a client without a size cap from filling memory at loopback speed.
    FakeReply &endless(std::chrono::milliseconds pause);

    int statusCode = 200;
    QByteArray body;
    QByteArray contentType = "text/plain";
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};
    Fault fault = Fault::None;
    int faultBytes = 0;
    std::chrono::milliseconds trickleInterval{0};
};

} // namespace testsupport
