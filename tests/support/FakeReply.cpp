/*
 * Builds the replies FakeHttpServer sends. The factories set a status, a body or a Location
 * header, and each chained setter changes one part and returns the same reply, so calls stack.
 * Each fault setter replaces any earlier fault, so the last one called wins.
 */
#include "support/FakeReply.h"

namespace testsupport {

FakeReply FakeReply::text(const QByteArray &body, const QByteArray &contentType)
{
    FakeReply reply;
    reply.withBody(body, contentType);
    return reply;
}

FakeReply FakeReply::status(int code, const QByteArray &body)
{
    FakeReply reply;
    // The content type keeps its default, "text/plain".
    reply.statusCode = code;
    reply.body = body;
    return reply;
}

FakeReply FakeReply::redirect(const QByteArray &location, int code)
{
    FakeReply reply;
    reply.statusCode = code;
    // A redirect carries no body.
    reply.headers.append({"Location", location});
    return reply;
}

FakeReply &FakeReply::withStatus(int code)
{
    statusCode = code;
    return *this;
}

FakeReply &FakeReply::withBody(const QByteArray &newBody, const QByteArray &newContentType)
{
    body = newBody;
    contentType = newContentType;
    return *this;
}

FakeReply &FakeReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

FakeReply &FakeReply::delayedBy(std::chrono::milliseconds newDelay)
{
    delay = newDelay;
    return *this;
}

FakeReply &FakeReply::stallingAfter(int bytes)
{
    fault = Fault::StallAfter;
    faultBytes = bytes;
    return *this;
}

FakeReply &FakeReply::truncatedAt(int bytes)
{
    fault = Fault::TruncateAt;
    faultBytes = bytes;
    return *this;
}

FakeReply &FakeReply::dropped()
{
    fault = Fault::Drop;
    return *this;
}

FakeReply &FakeReply::trickled(int bytesPerChunk, std::chrono::milliseconds interval)
{
    fault = Fault::Trickle;
    // Chunk sizes below 1 become 1, so each trickled write moves the offset forward.
    faultBytes = bytesPerChunk > 0 ? bytesPerChunk : 1;
    trickleInterval = interval;
    return *this;
}

FakeReply &FakeReply::hanging(int bytes)
{
    fault = Fault::Hang;
    // With the default of 0, the reply sends its headers and no body bytes before hanging.
    faultBytes = bytes;
    return *this;
}

FakeReply &FakeReply::endless(std::chrono::milliseconds pause)
{
    fault = Fault::Endless;
    // faultBytes keeps whatever an earlier setter left; an Endless reply does not read it.
    trickleInterval = pause;
    return *this;
}

} // namespace testsupport
