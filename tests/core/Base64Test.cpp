/*
 * Checks base64 encoding: "=" padding for one or two leftover bytes, and a CRLF after every 64
 * output characters (48 input bytes). No CRLF follows the last line, so 96 bytes give exactly two
 * lines.
 */
#include "core/Base64.h"

#include <gtest/gtest.h>

TEST(Base64, BreaksLinesEvery48InputBytes)
{
    EXPECT_EQ(base64EncodedString(QByteArray()), "");
    EXPECT_EQ(base64EncodedString("f"), "Zg==");
    EXPECT_EQ(base64EncodedString("fo"), "Zm8=");
    EXPECT_EQ(base64EncodedString("foo"), "Zm9v");

    const QString line = base64EncodedString(QByteArray(48, '\xff'));
    EXPECT_EQ(line, QString(64, QLatin1Char('/')));

    const QString two = base64EncodedString(QByteArray(49, '\xff'));
    EXPECT_EQ(two, QString(64, QLatin1Char('/')) + "\r\n/w==");

    const QString exact = base64EncodedString(QByteArray(96, '\0'));
    EXPECT_EQ(exact, QString(64, QLatin1Char('A')) + "\r\n" + QString(64, QLatin1Char('A')));
}
