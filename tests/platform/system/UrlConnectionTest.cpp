/*
 * Drives connections against a local fake HTTP server and checks what reaches the delegate. The
 * checks cover slices and their order, the single end, failures, bounds and back-pressure.
 * RecordingConnectionDelegate keeps every response, slice and end, and can cancel or delete the
 * connection from inside its first slice callback. settle drains posted events and deferred
 * deletions after a connection ends, so that any late slice or second end would show in the
 * counts. Bodies are sent as octet-stream so their length is announced and nothing is
 * recompressed.
 */
#include "platform/system/UrlConnection.h"
#include "platform/system/UrlTransfer.h"
#include "support/FakeHttpServer.h"
#include "support/ManualClock.h"
#include "support/TrickleClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

// Records what a connection reports; may cancel or delete the connection on the first slice.
class RecordingConnectionDelegate : public sys::UrlConnectionDelegate {
public:
    // Take keeps every slice; Cancel and Delete stop the connection from within the first slice
    // callback, while later slices may already be queued.
    enum class OnFirstSlice { Take, Cancel, Delete };

    void connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response) override
    {
        responses.append(response);
    }
    void connectionDidReceiveData(sys::UrlConnection *connection, const QByteArray &data) override
    {
        // Any slice that arrives after a finish or a failure is counted, so tests can require that
        // none follows the end.
        if (ends > 0)
            ++slicesAfterTheEnd;
        slices.append(data);
        if (slices.size() > 1)
            return;
        if (onFirstSlice == OnFirstSlice::Cancel)
            connection->cancel();
        else if (onFirstSlice == OnFirstSlice::Delete)
            delete connection;
    }
    void connectionDidFinishLoading(sys::UrlConnection *) override { ++ends; }
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error) override
    {
        ++ends;
        failure = error;
    }

    // Joins the slices with no separator, giving back the body byte for byte as it arrived.
    QByteArray body() const { return slices.join(); }

    QList<sys::UrlResponse> responses;
    QByteArrayList slices;
    int ends = 0;
    int slicesAfterTheEnd = 0;
    foundation::Error failure;
    OnFirstSlice onFirstSlice = OnFirstSlice::Take;
};

// A body in which every position holds a different run of bytes, so a lost, repeated or
// misplaced slice shows.
QByteArray numberedBody(int lines)
{
    QByteArray body;
    for (int i = 0; i < lines; ++i)
        body += QByteArray::number(i).rightJustified(9, '0') + '\n';
    return body;
}

// Not a type the server compresses, so the body goes out as it is, with its length.
const QByteArray kBinary = "application/octet-stream";

// Three rounds, each delivering deferred deletions and then other posted events, so that events
// posted while the previous round was handled are also delivered.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(UrlConnectionTest, ALargeBodyArrivesWholeInOrderAndInBoundedSlices)
{
    FakeHttpServer server;
    const QByteArray body = numberedBody(300000); // 3 MB
    server.route("GET", "/large", FakeReply::text(body, kBinary));
    RecordingConnectionDelegate delegate;
    sys::UrlConnection connection(sys::UrlRequest(QUrl(server.url("/large"))), &delegate);
    connection.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ends > 0; }, 10000));

    ASSERT_EQ(delegate.responses.size(), 1);
    EXPECT_EQ(delegate.responses[0].expectedContentLength(), body.size());
    EXPECT_EQ(delegate.ends, 1);
    EXPECT_EQ(delegate.body(), body);
    // More than one slice shows the body was split rather than delivered in a single piece.
    EXPECT_GT(delegate.slices.size(), 1);
    for (const QByteArray &slice : delegate.slices)
        EXPECT_LE(slice.size(), sys::UrlTransfer::SliceSize);
}

TEST(UrlConnectionTest, SlicesAlreadyOnTheirWayNeverFollowACancelOrADeletion)
{
    FakeHttpServer server;
    const QByteArray body = numberedBody(300000);
    server.route("GET", "/large", FakeReply::text(body, kBinary));
    using OnFirstSlice = RecordingConnectionDelegate::OnFirstSlice;
    for (const OnFirstSlice stop : {OnFirstSlice::Cancel, OnFirstSlice::Delete}) {
        RecordingConnectionDelegate stopping;
        stopping.onFirstSlice = stop;
        // Allocated on the heap because the Delete case has the delegate destroy it; in the Cancel
        // case the test deletes it below.
        auto *stopped = new sys::UrlConnection(sys::UrlRequest(QUrl(server.url("/large"))), &stopping);
        stopped->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !stopping.slices.isEmpty(); }, 10000));
        if (stop == OnFirstSlice::Cancel)
            delete stopped;

        // By the time a second copy of the body is in, the rest of the first would have been
        // too; and the loading thread was not left waiting for the stopped one's slices.
        RecordingConnectionDelegate control;
        sys::UrlConnection later(sys::UrlRequest(QUrl(server.url("/large"))), &control);
        later.start();
        // The control connection loads the same body to completion; its own body must still come
        // out whole.
        ASSERT_TRUE(QTest::qWaitFor([&] { return control.ends > 0; }, 10000));
        settle();
        EXPECT_EQ(control.body(), body);
        // Only the slice that triggered the stop ever reached the stopped delegate, and no end was
        // reported to it.
        EXPECT_EQ(stopping.slices.size(), 1);
        EXPECT_EQ(stopping.ends, 0);
    }
}

TEST(UrlConnectionTest, ABodyCutShortEndsInOneFailureAfterEverySliceThatCame)
{
    FakeHttpServer server;
    const QByteArray body = numberedBody(300000);
    // 2 MiB plus 123 bytes, that is 2,097,275 of the 3,000,000 body bytes.
    const qsizetype cut = 2 * 1024 * 1024 + 123;
    server.route("GET", "/cut", FakeReply::text(body, kBinary).truncatedAt(int(cut)));
    RecordingConnectionDelegate delegate;
    sys::UrlConnection connection(sys::UrlRequest(QUrl(server.url("/cut"))), &delegate);
    connection.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ends > 0; }, 10000));
    settle();

    EXPECT_EQ(delegate.responses.size(), 1);
    EXPECT_EQ(delegate.ends, 1);
    EXPECT_EQ(delegate.slicesAfterTheEnd, 0);
    EXPECT_EQ(delegate.failure.code(), sys::UrlConnection::NetworkConnectionLost);
    // What the loading thread still held back when the connection broke may be dropped with the
    // failed exchange; what came did so in order, without gaps.
    EXPECT_GT(delegate.body().size(), 0);
    // At most the bytes before the cut, and a prefix of the real body.
    EXPECT_LE(delegate.body().size(), cut);
    EXPECT_TRUE(body.startsWith(delegate.body()));
}

TEST(UrlConnectionTest, AReplyWhoseConnectionClosesRightAfterItsHeadersIsAFailureEveryTime)
{
    FakeHttpServer server;
    server.route("POST", "/drop", FakeReply::status(201, "201").dropped());
    // Run twenty times; each run must end in the same failure.
    for (int attempt = 0; attempt < 20; ++attempt) {
        RecordingConnectionDelegate delegate;
        sys::UrlRequest request(QUrl(server.url("/drop")));
        request.setMethod("POST");
        sys::UrlConnection connection(request, &delegate);
        connection.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ends > 0; }, 10000));
        EXPECT_EQ(delegate.failure.code(), sys::UrlConnection::NetworkConnectionLost) << "attempt " << attempt;
    }
}

TEST(UrlConnectionTest, ACompressedBodyArrivesDecodedAndOneTheEngineGivesUpOnIsAFailure)
{
    // Text that compresses a thousandfold: past some megabytes the engine stops decompressing it.
    const QByteArray line = "<p>The harbour wall was finished before the winter storms.</p>\n";
    const QByteArray small = line.repeated(1000);
    // 15 MiB divided by the 63-byte line gives 249,660 copies, 15,728,580 bytes of text.
    const QByteArray huge = line.repeated(15 * 1024 * 1024 / int(line.size()));
    // qCompress puts a four-byte length in front of its zlib stream; dropping it leaves the plain
    // stream that deflate encoding carries.
    const auto deflated = [](const QByteArray &body) { return qCompress(body, 9).mid(4); }; // a zlib stream
    FakeHttpServer server;
    server.route("GET", "/small", FakeReply::text(deflated(small), kBinary).withHeader("Content-Encoding", "deflate"));
    server.route("GET", "/huge", FakeReply::text(deflated(huge), kBinary).withHeader("Content-Encoding", "deflate"));

    RecordingConnectionDelegate whole;
    sys::UrlConnection smallConnection(sys::UrlRequest(QUrl(server.url("/small"))), &whole);
    smallConnection.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return whole.ends > 0; }, 10000));
    // A code of zero means the load finished without failure.
    EXPECT_EQ(whole.failure.code(), 0);
    EXPECT_EQ(whole.body(), small);

    RecordingConnectionDelegate refused;
    sys::UrlConnection hugeConnection(sys::UrlRequest(QUrl(server.url("/huge"))), &refused);
    hugeConnection.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.ends > 0; }, 10000));
    settle();
    EXPECT_EQ(refused.ends, 1);
    EXPECT_EQ(refused.failure.code(), sys::UrlConnection::CannotDecodeContentData);
    // Decoding stopped before the whole text was produced, and the failure is the only end.
    EXPECT_LT(refused.body().size(), huge.size());
}

TEST(UrlConnectionTest, ABodyThatKeepsTricklingEndsAtTheDeadline)
{
    testsupport::ManualClock clock;
    FakeHttpServer server;
    server.route("GET", "/drip", FakeReply::text(QByteArray(100000, 'x'), kBinary).trickled(1, 2ms));
    // Bytes keep arriving, so the 15-second timeout given here never fires. The end comes at the
    // 60-second deadline, the elapsed time advanceWithTrickle is expected to return.
    sys::UrlRequest request(QUrl(server.url("/drip")), sys::UrlRequest::CachePolicy::UseProtocolCachePolicy, 15s);
    request.setDeadline(60s);
    RecordingConnectionDelegate delegate;
    sys::UrlConnection connection(request, &delegate);
    connection.start();

    EXPECT_EQ(testsupport::advanceWithTrickle(clock, server, [&] { return delegate.ends > 0; }, 120s), 60s);
    ASSERT_EQ(delegate.ends, 1);
    EXPECT_EQ(delegate.failure.code(), foundation::Error::TimedOut);
    // At least sixty bytes arrived during the sixty virtual seconds before the deadline cut the
    // body off.
    EXPECT_GE(delegate.body().size(), 60);
}

TEST(UrlConnectionTest, NoBodyGrowsPastTheBound)
{
    // 1 MiB, 1,048,576 bytes.
    constexpr qint64 bound = 1024 * 1024;
    const QByteArray piece = numberedBody(1000); // 10 kB
    FakeHttpServer server;
    server.route("GET", "/announced", FakeReply::text(QByteArray(bound + 1, 'a'), kBinary));
    server.route("GET", "/endless", FakeReply::text(piece, kBinary).endless(1ms));
    server.route("GET", "/just-fits", FakeReply::text(QByteArray(bound, 'a'), kBinary));
    server.route("GET", "/redirect", FakeReply::redirect("/endless"));
    const struct {
        const char *path;
        bool fits;
    } cases[] = {{"/announced", false}, {"/endless", false}, {"/just-fits", true}, {"/redirect", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        sys::UrlRequest request(QUrl(server.url(c.path)));
        request.setMaximumBodySize(bound);
        RecordingConnectionDelegate delegate;
        sys::UrlConnection connection(request, &delegate);
        connection.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ends > 0; }, 10000));
        settle();
        EXPECT_EQ(delegate.ends, 1);
        EXPECT_EQ(delegate.failure.code(), c.fits ? 0 : int(sys::UrlConnection::DataLengthExceedsMaximum));
        // Even a failing load never hands the delegate more than the bound.
        EXPECT_LE(delegate.body().size(), bound);
    }
}

// The receiving thread stops taking slices (a long task on the main thread): the server of an
// endless body without a length must be held back, not read into memory on the loading thread.
TEST(UrlConnectionTest, AReceiverThatIsBusyHoldsTheServerBack)
{
    FakeHttpServer server;
    server.route("GET", "/endless", FakeReply::text(QByteArray(64 * 1024, 'x'), kBinary).endless(0ms));
    sys::UrlRequest request(QUrl(server.url("/endless")));
    request.setStandardBounds();
    RecordingConnectionDelegate delegate;
    sys::UrlConnection connection(request, &delegate);
    connection.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.slices.isEmpty(); }, 10000));

    // Busy until the server is held back (nothing sent for a while), or has sent far too much.
    constexpr qint64 farTooMuch = 4 * sys::UrlRequest::StandardMaximumBodySize;
    qint64 sent = server.streamedBytes();
    // The main thread only sleeps here and runs no events, so no slice is delivered. The 300 ms
    // window restarts each time the server's count grows, and ends once it has sent nothing for
    // that long.
    QDeadlineTimer still(300);
    while (!still.hasExpired() && sent < farTooMuch) {
        std::this_thread::sleep_for(10ms);
        if (const qint64 now = server.streamedBytes(); now != sent) {
            sent = now;
            still.setRemainingTime(300);
        }
    }
    // What the loading thread and the sockets hold: a few megabytes, whatever the body's size.
    EXPECT_LT(sent, 16 * 1024 * 1024);

    // With events running again, the held-back data flows until the body passes the standard
    // bound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ends > 0; }, 20000));
    EXPECT_EQ(delegate.failure.code(), sys::UrlConnection::DataLengthExceedsMaximum);
    EXPECT_LE(delegate.body().size(), sys::UrlRequest::StandardMaximumBodySize);
}
