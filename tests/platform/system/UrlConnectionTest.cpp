#include "platform/system/UrlConnection.h"
#include "platform/system/UrlTransfer.h"
#include "support/FakeHttpServer.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

// Records what a connection reports; may cancel the connection on the first slice.
class RecordingConnectionDelegate : public sys::UrlConnectionDelegate {
public:
    void connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response) override
    {
        responses.append(response);
    }
    void connectionDidReceiveData(sys::UrlConnection *connection, const QByteArray &data) override
    {
        slices.append(data);
        if (cancelOnFirstSlice)
            connection->cancel();
    }
    void connectionDidFinishLoading(sys::UrlConnection *) override { ++ends; }
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &) override { ++ends; }

    QByteArray body() const { return slices.join(); }

    QList<sys::UrlResponse> responses;
    QByteArrayList slices;
    int ends = 0;
    bool cancelOnFirstSlice = false;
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
    EXPECT_GT(delegate.slices.size(), 1);
    for (const QByteArray &slice : delegate.slices)
        EXPECT_LE(slice.size(), sys::UrlTransfer::SliceSize);
}

TEST(UrlConnectionTest, SlicesAlreadyOnTheirWayNeverFollowACancel)
{
    FakeHttpServer server;
    const QByteArray body = numberedBody(300000);
    server.route("GET", "/large", FakeReply::text(body, kBinary));
    RecordingConnectionDelegate cancelling;
    cancelling.cancelOnFirstSlice = true;
    sys::UrlConnection cancelled(sys::UrlRequest(QUrl(server.url("/large"))), &cancelling);
    cancelled.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cancelling.slices.isEmpty(); }, 10000));

    // By the time a second copy of the body is in, the rest of the first would have been too.
    RecordingConnectionDelegate control;
    sys::UrlConnection later(sys::UrlRequest(QUrl(server.url("/large"))), &control);
    later.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.ends > 0; }, 10000));
    settle();
    EXPECT_EQ(control.body(), body);
    EXPECT_EQ(cancelling.slices.size(), 1);
    EXPECT_EQ(cancelling.ends, 0);
}
