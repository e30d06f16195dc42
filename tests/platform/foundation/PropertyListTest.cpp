/*
 * Tests for PropertyList reading and writing in XML and binary form. Every supported kind must
 * round-trip with its exact Qt type. Malformed, truncated, cyclic or over-deep input must fail
 * with ReadCorrupt instead of crashing, and values without a property-list form must be refused
 * whole with WriteInvalid. File writes must be atomic and set the requested permissions. The
 * helpers build one value of every kind, locate fixture files, and build deeply nested XML or
 * binary lists whose depth the nesting helper measures.
 */
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Uid.h"
#include "platform/foundation/Value.h"
#include "support/FileMode.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using foundation::Error;
using foundation::FileProtection;
using foundation::PropertyList;
using foundation::Uid;
using testsupport::unixMode;

namespace {

// One entry per supported kind, with edge cases: non-ASCII text and an emoji beside XML-special
// characters, an empty string, an integer wider than 32 bits, zero and high bytes in data, and
// empty containers inside a list.
QVariantMap everyType(const QDateTime &date)
{
    return {
        {"text", QString::fromUtf8("Caf\u00e9 <&> \U0001F600")},
        {"empty", QString()},
        {"negative", qint64(-7)},
        {"large", qint64(1) << 40},
        {"real", 0.1},
        {"yes", true},
        {"no", false},
        {"data", QByteArray("\0\1\2\xff", 4)},
        {"date", date},
        {"uid", QVariant::fromValue(Uid{12})},
        {"list", QVariantList{QString("a"), qint64(1), QVariantMap{}, QVariantList{}}},
        {"nested", QVariantMap{{"inner", QVariantMap{{"deep", QString("x")}}}}},
    };
}

// The fixture root is read from an environment variable.
QString fixture(const QString &name)
{
    return qEnvironmentVariable("QUILLFEED_FIXTURES") + "/plist/" + name;
}

// A binary list of `depth` arrays, each holding the next `fanout` times (one object shared);
// with `cycle` the innermost holds the first.
QByteArray nestedBinaryArrays(int depth, bool cycle = false, int fanout = 1)
{
    // Each object is an array marker whose low bits hold its element count, followed by 4-byte
    // big-endian references to the next object's index.
    QByteArray data("bplist00");
    QList<quint32> offsets;
    for (int i = 0; i < depth; ++i) {
        offsets.append(quint32(data.size()));
        const bool last = i == depth - 1;
        // The innermost array is empty unless a cycle is asked for, in which case it refers back
        // to object 0; e.g. depth 3 with a cycle puts objects at offsets 8, 13 and 18, and the
        // last points to object 0.
        if (last && !cycle) {
            data.append(char(0xA0));
            continue;
        }
        data.append(char(0xA0 | fanout));
        const quint32 next = last ? 0 : quint32(i + 1);
        for (int copy = 0; copy < fanout; ++copy)
            for (int shift = 24; shift >= 0; shift -= 8)
                data.append(char((next >> shift) & 0xFF));
    }
    // The offset table records each object's start as a 4-byte big-endian offset.
    const quint64 tableOffset = quint64(data.size());
    for (quint32 offset : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            data.append(char((offset >> shift) & 0xFF));
    data.append(QByteArray(6, '\0'));
    data.append(char(4)).append(char(4)); // offset and reference sizes
    // The trailer's 8-byte big-endian fields: the object count, top object index 0, and where the
    // offset table begins.
    for (quint64 value : {quint64(depth), quint64(0), tableOffset})
        for (int shift = 56; shift >= 0; shift -= 8)
            data.append(char((value >> shift) & 0xFF));
    return data;
}

QByteArray nestedXmlArrays(int depth)
{
    // Every array opens before any closes, so the nesting depth equals the count.
    return "<plist>" + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>";
}

int nesting(QVariant value)
{
    int depth = 0;
    // Follows the first element down while it is a list, so an empty innermost list counts as a
    // level and ends the walk; a non-list value gives 0.
    for (; value.typeId() == QMetaType::QVariantList; ++depth)
        value = value.toList().value(0);
    return depth;
}

} // namespace

TEST(PropertyList, RoundTripsEveryTypeInBothFormats)
{
    // XML keeps whole seconds of a date; binary keeps milliseconds.
    const QDateTime wholeSeconds = QDateTime::fromString("2012-05-06T07:08:09Z", Qt::ISODate);
    // Each case pairs a format with a date that format can keep exactly; the last is a fractional
    // date before 2001, written in binary.
    const struct {
        PropertyList::Format format;
        QDateTime date;
    } cases[] = {
        {PropertyList::Format::Xml, wholeSeconds},
        {PropertyList::Format::Binary, wholeSeconds.addMSecs(250)},
        {PropertyList::Format::Binary, QDateTime::fromString("1999-12-31T23:59:58.500Z", Qt::ISODate)},
    };
    for (const auto &c : cases) {
        const QVariantMap original = everyType(c.date);
        Error error;
        const QByteArray bytes = PropertyList::write(original, c.format, &error);
        ASSERT_FALSE(error) << error.toString().toStdString();
        const QVariant back = PropertyList::read(bytes, &error);
        ASSERT_FALSE(error) << error.toString().toStdString();
        const QVariantMap map = back.toMap();
        // On failure the written bytes are streamed to show what was produced.
        EXPECT_EQ(map, original) << bytes.toStdString();
        // Readers of the values depend on the exact kinds, not just equal numbers.
        EXPECT_EQ(map["yes"].typeId(), QMetaType::Bool);
        EXPECT_EQ(map["negative"].typeId(), QMetaType::LongLong);
        EXPECT_EQ(map["real"].typeId(), QMetaType::Double);
        EXPECT_EQ(map["date"].toDateTime(), c.date);
        // Dates must come back in UTC, not just as the same instant.
        EXPECT_EQ(map["date"].toDateTime().timeSpec(), Qt::UTC);
    }
}

TEST(PropertyList, ReadsAHandWrittenXmlFile)
{
    Error error;
    const QVariantMap map = PropertyList::readFile(fixture("handwritten.plist"), &error).toMap();
    ASSERT_FALSE(error) << error.toString().toStdString();
    // A hand-written file checks the reader against input it did not produce itself.
    EXPECT_EQ(map["name"].toString(), QString::fromUtf8("Caf\u00e9 & Bar"));
    EXPECT_EQ(map["count"], QVariant(qint64(-42)));
    EXPECT_EQ(map["ratio"], QVariant(0.5));
    EXPECT_EQ(map["on"], QVariant(true));
    EXPECT_EQ(map["off"], QVariant(false));
    EXPECT_EQ(map["when"].toDateTime(), QDateTime::fromString("2011-03-04T05:06:07Z", Qt::ISODate));
    EXPECT_EQ(map["blob"].toByteArray(), QByteArray("\0\1\2", 3));
    EXPECT_EQ(map["ref"].value<Uid>(), Uid{3});
    EXPECT_EQ(map["list"], QVariant(QVariantList{QString("a"), QVariantMap{}}));
}

TEST(PropertyList, MalformedOrTruncatedInputIsAnErrorNotACrash)
{
    // Well-formed output in both formats supplies the truncated inputs below.
    const QByteArray xml = PropertyList::write(everyType(QDateTime::currentDateTimeUtc()),
                                               PropertyList::Format::Xml);
    const QByteArray binary = PropertyList::write(everyType(QDateTime::currentDateTimeUtc()),
                                                  PropertyList::Format::Binary);
    QList<QByteArray> inputs = {
        QByteArray(),
        QByteArray("garbage"),
        QByteArray("bplist00"),
        QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key><string>b"),
        xml.left(xml.indexOf("<key>nested</key>")),
    };
    // A dictionary key holding a NUL makes the library abort unless it is turned away first.
    QByteArray nulKey = PropertyList::write(QVariantMap{{"aXb", 1}}, PropertyList::Format::Binary);
    // Swaps the middle byte of the stored ASCII key for a NUL.
    nulKey.replace("aXb", QByteArray("a\0b", 3));
    inputs << nulKey;
    QByteArray nulUtf16Key = PropertyList::write(QVariantMap{{QString::fromUtf8("\u00e9X"), 1}},
                                                 PropertyList::Format::Binary);
    // The é forces the key into UTF-16, where X is stored as a zero byte followed by X; replacing
    // that pair gives a NUL code unit.
    nulUtf16Key.replace(QByteArray("\0X", 2), QByteArray("\0\0", 2));
    inputs << nulUtf16Key;
    // Nesting that would exhaust the stack inside the library, and a list that holds itself.
    inputs << nestedBinaryArrays(100000) << nestedXmlArrays(200000) << nestedBinaryArrays(3, true);
    // Forty arrays each holding the next one twice: a trillion nodes once copied out.
    inputs << nestedBinaryArrays(40, false, 2);
    // Every cut of a binary list before its trailer.
    for (int length = 1; length < binary.size(); ++length)
        inputs << binary.left(length);

    // Every input must give an invalid value and a described ReadCorrupt error, never a partial
    // result.
    for (const QByteArray &input : inputs) {
        Error error;
        const QVariant value = PropertyList::read(input, &error);
        EXPECT_FALSE(value.isValid()) << input.size();
        EXPECT_EQ(error.domain(), PropertyList::ErrorDomain);
        EXPECT_EQ(error.code(), PropertyList::ReadCorrupt);
        EXPECT_FALSE(error.description().isEmpty());
    }
}

TEST(PropertyList, RefusesValuesWithoutAPropertyListForm)
{
    // Each of these must be refused by write and by isValid alike.
    const QVariant refused[] = {
        foundation::nullValue(),
        QVariant(),
        QVariant(QPoint(1, 2)),
        QVariant(QDateTime()),
        QVariant(QDateTime::fromString("2200-01-01T00:00:00Z", Qt::ISODate)),
        QVariant(quint64(1) << 63),
        // Also when buried in a container: nothing half-written comes out.
        QVariant(QVariantMap{{"ok", 1}, {"bad", QVariantList{1, foundation::nullValue()}}}),
    };
    for (const QVariant &value : refused) {
        Error error;
        // A refused value writes nothing at all, not a partial encoding.
        EXPECT_TRUE(PropertyList::write(value, PropertyList::Format::Binary, &error).isEmpty());
        EXPECT_EQ(error.domain(), PropertyList::ErrorDomain);
        EXPECT_EQ(error.code(), PropertyList::WriteInvalid);
        EXPECT_FALSE(PropertyList::isValid(value));
    }
    // Kinds with a convertible form, such as QStringList, float and int, are accepted.
    EXPECT_TRUE(PropertyList::isValid(QVariantMap{{"list", QStringList{"a"}}, {"f", 1.5f}, {"i", 3}}));
}

TEST(PropertyList, WritesFilesAtomicallyWithTheRequestedMode)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("sub/secret.plist");
    const QString open = dir.filePath("open.plist");
    const QVariantMap value{{"password", QString("hunter2")}};

    Error error;
    // The sub directory does not exist yet, so writeFile must create it.
    ASSERT_TRUE(PropertyList::writeFile(value, secret, PropertyList::Format::Binary,
                                        FileProtection::OwnerOnly, &error))
        << error.toString().toStdString();
    // OwnerOnly leaves read and write to the owner alone.
    EXPECT_EQ(unixMode(secret), 0600);
    EXPECT_EQ(PropertyList::readFile(secret).toMap(), value);

    // Replacing the file keeps the restriction.
    ASSERT_TRUE(PropertyList::writeFile(QVariantMap{{"password", QString("x")}}, secret,
                                        PropertyList::Format::Xml, FileProtection::OwnerOnly));
    EXPECT_EQ(unixMode(secret), 0600);
    EXPECT_EQ(PropertyList::readFile(secret).toMap()["password"], QVariant("x"));

    ASSERT_TRUE(PropertyList::writeFile(value, open, PropertyList::Format::Xml));
    // umask can only be read by setting it, so it is set to 0 and restored at once; e.g. a mask of
    // 022 makes the default mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(unixMode(open), int(0666 & ~mask));

    // A value that cannot be written leaves the old file untouched.
    EXPECT_FALSE(PropertyList::writeFile(foundation::nullValue(), secret, PropertyList::Format::Xml,
                                         FileProtection::OwnerOnly, &error));
    // The failed write left the previous contents, x, in place.
    EXPECT_EQ(PropertyList::readFile(secret).toMap()["password"], QVariant("x"));
}

TEST(PropertyList, FileErrorsAreReported)
{
    QTemporaryDir dir;
    Error error;
    // A missing file is reported as an AtomicFile error, not a parse error.
    EXPECT_FALSE(PropertyList::readFile(dir.filePath("missing.plist"), &error).isValid());
    EXPECT_EQ(error.domain(), foundation::AtomicFile::ErrorDomain);
    EXPECT_EQ(error.code(), foundation::AtomicFile::NotFound);

    // A folder cannot be made where a file stands.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // blocker is a regular file, so the directory for x.plist cannot be created.
    EXPECT_FALSE(PropertyList::writeFile(QVariantMap{}, dir.filePath("blocker/x.plist"),
                                         PropertyList::Format::Xml, FileProtection::Default, &error));
    EXPECT_EQ(error.code(), foundation::AtomicFile::WriteError);

    QFile bad(dir.filePath("bad.plist"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<plist><dict><key>");
    bad.close();
    EXPECT_FALSE(PropertyList::readFile(bad.fileName(), &error).isValid());
    EXPECT_EQ(error.code(), PropertyList::ReadCorrupt);
    // The read error names the file it came from.
    EXPECT_TRUE(error.description().contains("bad.plist"));
}

TEST(PropertyList, ReadsNestingUpToItsLimit)
{
    // 500 levels are within the limit in both formats, unlike the 100000 and 200000 levels refused
    // earlier.
    EXPECT_EQ(nesting(PropertyList::read(nestedBinaryArrays(500))), 500);
    EXPECT_EQ(nesting(PropertyList::read(nestedXmlArrays(500))), 500);
    // Self-closing containers open nothing.
    const QByteArray flat = "<plist><array>" + QByteArray("<array/>").repeated(600) + "</array></plist>";
    // 600 empty arrays side by side, all at depth two.
    EXPECT_EQ(PropertyList::read(flat).toList().size(), 600);
    // Shared members within the node budget are read, copied out.
    const QVariantList shared = PropertyList::read(nestedBinaryArrays(12, false, 2)).toList();
    ASSERT_EQ(shared.size(), 2);
    EXPECT_EQ(nesting(shared), 12);
}
