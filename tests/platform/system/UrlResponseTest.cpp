#include "platform/system/UrlResponse.h"

#include <gtest/gtest.h>

// The announced length sizes the room made for a body up front: anything but a plain
// non-negative number that fits is no announcement at all.
TEST(UrlResponseTest, OnlyAPlainNonNegativeContentLengthIsAnAnnouncedLength)
{
    const QList<QPair<QByteArray, qint64>> cases{
        {"42", 42},
        {" 42 ", 42},
        {"0", 0},
        {"9223372036854775807", 9223372036854775807LL},
        {"99999999999999999999", -1},
        {"-5", -1},
        {"4x", -1},
        {"", -1},
    };
    for (const auto &[value, expected] : cases) {
        const sys::UrlResponse response(QUrl("http://a.example/"), 200, {{"content-length", value}});
        EXPECT_EQ(response.expectedContentLength(), expected) << value.constData();
    }
    EXPECT_EQ(sys::UrlResponse(QUrl("http://a.example/"), 200, {}).expectedContentLength(), -1);
}
