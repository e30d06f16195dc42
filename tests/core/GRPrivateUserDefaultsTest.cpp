/*
 * Exercises GRPrivateUserDefaults, a per-account settings store kept as a property-list file in
 * the documents folder under a name derived from the account's email. Each test builds a store
 * from an email and a schema of starting values, reads and writes typed values, and checks both
 * the in-memory state and the file. Saves go through the shared SerialFileWriter, so a test must
 * flush that writer for the path, or call synchronizeAndWait, before it can look at the file. The
 * fixture captures every log line in logged, so tests can count refused values and reports about
 * damaged files.
 */
#include "core/GRPrivateUserDefaults.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SerialFileWriter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/Value.h"
#include "support/FileMode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <gtest/gtest.h>
#include <stdexcept>

using foundation::PropertyList;
using testsupport::unixMode;

namespace {

// Builds the expected file path independently of the store's own path(), so tests can check the
// file without trusting the object under test.
QString settingsPath(const QString &email)
{
    return QDir(foundation::StandardPaths::documentsPath()).filePath(GRPrivateUserDefaults::fileNameForEmail(email));
}

// Written behind whatever the file writer still has for the path, as a later program would.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Flushing first keeps a write still queued for this path from landing after these bytes and
    // replacing them.
    foundation::SerialFileWriter::sharedInstance().flush(path);
    QFile file(path);
    // ASSERT_TRUE in a helper only returns from the helper, so the calling test goes on with
    // whatever file is there.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class GRPrivateUserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sends log output into logged for each test; TearDown resets the sink so this lambda,
        // which captures the fixture, is not called once the fixture is gone.
        foundation::setLogSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override { foundation::setLogSink({}); }

    QStringList logged;
};

} // namespace

TEST_F(GRPrivateUserDefaultsTest, ANewAccountStartsFromTheSchemaThenTheBuiltInDefaults)
{
    const QString email = "new@example.com";
    {
        // The schema applies here only because no file exists yet for this email.
        GRPrivateUserDefaults settings(email, {{"GRTheme", qint64(1)}, {"GRShowThumbImage", false}});
        EXPECT_EQ(settings.integerForKey("GRTheme"), 1);
        EXPECT_TRUE(settings.boolForKey("isZootoolOn"));
        EXPECT_FALSE(settings.boolForKey("GRFullScreenModel"));
        EXPECT_EQ(settings.integerForKey("GRSortFolderOrFeedType"), 1);
        // The built-in value is an empty string, which is a valid QVariant, unlike a missing key.
        EXPECT_EQ(settings.valueForKey("GRTwitterPassword"), QVariant(QString("")));
        // The built-in FBUserId value has the LongLong type, the same as the qint64 values used
        // throughout these tests.
        EXPECT_EQ(settings.valueForKey("FBUserId").typeId(), QMetaType::LongLong);
        // The schema's value wins over the built-in one.
        EXPECT_FALSE(settings.boolForKey("GRShowThumbImage"));
        // An unknown key reads as an invalid QVariant, not as some default.
        EXPECT_FALSE(settings.valueForKey("missing").isValid());
        // Nothing is written by opening.
        EXPECT_FALSE(QFile::exists(settingsPath(email)));
    }
    // Releasing hands the file to the writer.
    ASSERT_TRUE(foundation::SerialFileWriter::sharedInstance().flush(settingsPath(email)));
    EXPECT_TRUE(QFile::exists(settingsPath(email)));
}

TEST_F(GRPrivateUserDefaultsTest, AnExistingFileKeepsItsValuesAndGainsMissingBuiltIns)
{
    const QString email = "existing@example.com";
    // Seeds an XML property list, as a previous run would have saved it.
    ASSERT_TRUE(PropertyList::writeFile(QVariantMap{{"isZootoolOn", false}, {"GRFontSize", qint64(19)}},
                                        settingsPath(email), PropertyList::Format::Xml));
    GRPrivateUserDefaults settings(email, {{"GRTheme", qint64(1)}});
    EXPECT_FALSE(settings.boolForKey("isZootoolOn"));
    EXPECT_EQ(settings.integerForKey("GRFontSize"), 19);
    // isPinBoardOn is not in the file, so it comes from the built-ins, while the file's false for
    // isZootoolOn is kept.
    EXPECT_TRUE(settings.boolForKey("isPinBoardOn"));
    // The schema is applied to new accounts only.
    EXPECT_FALSE(settings.valueForKey("GRTheme").isValid());
}

TEST_F(GRPrivateUserDefaultsTest, AnUnknownShortenServiceReadsAsTheFirst)
{
    // Each case pairs a stored GRShortenUrl value with the value read back: 0 through 3 come back
    // unchanged, while 4, 9 and the non-integer 3.5 all read as 1.
    const struct {
        QVariant stored;
        QVariant read;
    } cases[] = {
        {qint64(4), qint64(1)},
        {qint64(9), qint64(1)},
        {3.5, qint64(1)},
        {qint64(1), qint64(1)},
        {qint64(2), qint64(2)},
        {qint64(3), qint64(3)},
        {qint64(0), qint64(0)},
    };
    for (const auto &c : cases) {
        // A separate email for each case gives each stored value its own file.
        const QString email = QStringLiteral("shorten-%1@example.com").arg(c.stored.toString());
        // Binary format here and XML elsewhere, so the store is shown to read both.
        ASSERT_TRUE(PropertyList::writeFile(QVariantMap{{"GRShortenUrl", c.stored}}, settingsPath(email),
                                            PropertyList::Format::Binary));
        GRPrivateUserDefaults settings(email, {});
        // On failure, the stored value is printed to show which case went wrong.
        EXPECT_EQ(settings.valueForKey("GRShortenUrl"), c.read) << c.stored.toString().toStdString();
    }
}

TEST_F(GRPrivateUserDefaultsTest, EveryValueTypeRoundTripsThroughAPrivateFile)
{
    const QString email = "roundtrip@example.com";
    const QVariantMap token{{"oauth_token", "t"}, {"oauth_token_secret", "s"}, {"expires", qint64(3600)}};
    QDateTime expires;
    {
        GRPrivateUserDefaults settings(email, {});
        // The built-in expiry is captured before anything is saved, so it can be checked after
        // reopening.
        expires = settings.valueForKey("FBSessionExpires").toDateTime();
        settings.setBool(true, "GRLoadSummary");
        settings.setInteger(-2, "GRShowingGroup");
        settings.setFloat(1.5f, "GRWebViewZoomScale");
        settings.setValue(QString("Georgia"), "GRFontFamily");
        settings.setObject(token, "GRDeliciousAccessToken");
        settings.setValue(QVariantList{"a", qint64(2)}, "list");
        settings.setValue(QByteArray("\0\1", 2), "data");
        // 2 to the 40th does not fit in 32 bits, so this checks that the full 64-bit value
        // survives.
        settings.setValue(qint64(1) << 40, "FBUserId");
        // Waits for the write, so the store reopened below reads this data.
        ASSERT_TRUE(settings.synchronizeAndWait());
    }
    // The saved file is readable and writable by its owner only.
    EXPECT_EQ(unixMode(settingsPath(email)), 0600);

    GRPrivateUserDefaults settings(email, {});
    EXPECT_TRUE(settings.boolForKey("GRLoadSummary"));
    EXPECT_EQ(settings.integerForKey("GRShowingGroup"), -2);
    EXPECT_EQ(settings.floatForKey("GRWebViewZoomScale"), 1.5f);
    EXPECT_EQ(settings.valueForKey("GRFontFamily"), QVariant("Georgia"));
    EXPECT_EQ(settings.objectForKey("GRDeliciousAccessToken").toMap(), token);
    // Key paths step into nested maps by dotted name.
    EXPECT_EQ(settings.valueForKeyPath("GRDeliciousAccessToken.oauth_token"), QVariant("t"));
    // A string is not a map, so a path that goes through it yields an invalid value.
    EXPECT_FALSE(settings.valueForKeyPath("GRFontFamily.length").isValid());
    EXPECT_EQ(settings.valueForKey("list"), QVariant(QVariantList{"a", qint64(2)}));
    EXPECT_EQ(settings.valueForKey("data"), QVariant(QByteArray("\0\1", 2)));
    EXPECT_EQ(settings.integerForKey("FBUserId"), qint64(1) << 40);
    EXPECT_EQ(settings.valueForKey("FBSessionExpires").toDateTime(), expires);
}

TEST_F(GRPrivateUserDefaultsTest, WritesRegistrationsAndRemovals)
{
    GRPrivateUserDefaults settings("edits@example.com", {});
    settings.registerValue(qint64(5), "GRFontSize");
    // The first registration wins: 6 here and 7 below do not replace 5, and registerDefaults also
    // leaves the built-in true of isZootoolOn alone.
    settings.registerValue(qint64(6), "GRFontSize");
    settings.registerDefaults({{"GRFontSize", qint64(7)}, {"GRTheme", qint64(1)}, {"isZootoolOn", false}});
    EXPECT_EQ(settings.integerForKey("GRFontSize"), 5);
    EXPECT_EQ(settings.integerForKey("GRTheme"), 1);
    EXPECT_TRUE(settings.boolForKey("isZootoolOn"));

    // A null value in the dictionary removes the key, as an invalid QVariant does in setValue
    // below.
    settings.setValuesForKeysWithDictionary({{"GRTheme", qint64(0)}, {"GRFontSize", foundation::nullValue()}});
    EXPECT_EQ(settings.valueForKey("GRTheme"), QVariant(qint64(0)));
    EXPECT_FALSE(settings.valueForKey("GRFontSize").isValid());
    settings.setValue(QVariant(), "GRTheme");
    EXPECT_FALSE(settings.valueForKey("GRTheme").isValid());

    // A value the file cannot hold is refused, so later writes still succeed.
    settings.setValue(QString("kept"), "key");
    // A QPoint has no property-list form, so this write is refused and "kept" stays.
    settings.setValue(QPoint(1, 2), "key");
    settings.registerValue(QPoint(1, 2), "other");
    EXPECT_EQ(settings.valueForKey("key"), QVariant("kept"));
    EXPECT_FALSE(settings.valueForKey("other").isValid());
    // One log line for each refusal: the setValue and the registerValue.
    EXPECT_EQ(logged.size(), 2);
    // The refused values never entered the map, so saving still succeeds.
    EXPECT_TRUE(settings.synchronizeAndWait());
}

TEST_F(GRPrivateUserDefaultsTest, AfterRemoveFileNothingIsWritten)
{
    const QString email = "removed@example.com";
    {
        GRPrivateUserDefaults settings(email, {});
        ASSERT_TRUE(settings.synchronizeAndWait());
        ASSERT_TRUE(QFile::exists(settingsPath(email)));
        // removeFile deletes the file and clears path(); from then on the store lives in memory
        // only.
        settings.removeFile();
        EXPECT_FALSE(QFile::exists(settingsPath(email)));
        EXPECT_TRUE(settings.path().isEmpty());

        settings.setInteger(3, "GRTheme");
        EXPECT_EQ(settings.integerForKey("GRTheme"), 3);
        // With no path, synchronizing reports failure and creates nothing.
        EXPECT_FALSE(settings.synchronizeAndWait());
        EXPECT_FALSE(QFile::exists(settingsPath(email)));
    }
    // Releasing the store, which otherwise hands its file to the writer, writes nothing either.
    EXPECT_FALSE(QFile::exists(settingsPath(email)));
}

TEST_F(GRPrivateUserDefaultsTest, AnUnreadableFileIsMovedAsideAndLaterWritesAreKept)
{
    const QString email = "damaged@example.com";
    // A property list cut off in the middle of an element, which the reader cannot parse.
    const QByteArray damaged = "<?xml version=\"1.0\"?><plist><dict><key>GRTheme</key><integer>1";
    writeFile(settingsPath(email), damaged);
    {
        // The schema value below shows that the store started as it would for a new account.
        GRPrivateUserDefaults settings(email, {{"GRSwipeMode", qint64(1)}});
        EXPECT_EQ(settings.integerForKey("GRSwipeMode"), 1); // from its defaults
        EXPECT_TRUE(settings.boolForKey("isZootoolOn"));
        // Exactly one log line, which reports that the file was moved aside.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged.first().contains("moved it aside"));
        // Written after the move; releasing the store saves it under the original name.
        settings.setInteger(1, "GRTheme");
    }
    GRPrivateUserDefaults reopened(email, {});
    EXPECT_EQ(reopened.integerForKey("GRTheme"), 1);
    // The schema value was saved along with GRTheme.
    EXPECT_EQ(reopened.integerForKey("GRSwipeMode"), 1);

    const QDir documents(foundation::StandardPaths::documentsPath());
    // The moved copy keeps the file name with a ".damaged-" suffix, and the wildcard covers
    // whatever follows it.
    const QStringList aside = documents.entryList({GRPrivateUserDefaults::fileNameForEmail(email) + ".damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(documents.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The damaged bytes are kept exactly as they were.
    EXPECT_EQ(kept.readAll(), damaged);
}

TEST_F(GRPrivateUserDefaultsTest, AnEmailIsNeverUsedRawAsAPathComponent)
{
    // Each case maps an email to its expected file name: '/', '%', space, backslash, colon and
    // non-ASCII bytes are percent-escaped, a leading '.' becomes %2E, and ".setting" is appended,
    // so none of these names climbs out of or hides in the documents folder.
    const struct {
        QString email;
        QString fileName;
    } cases[] = {
        {"me@gmail.com", "me@gmail.com.setting"},
        {"first.last+tag@example.org", "first.last+tag@example.org.setting"},
        {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd.setting"},
        {"a/b@x", "a%2Fb@x.setting"},
        {".", "%2E.setting"},
        {".hidden@x", "%2Ehidden@x.setting"},
        {"100%@x", "100%25@x.setting"},
        {QString::fromUtf8("j\u00fcrgen@x"), "j%C3%BCrgen@x.setting"},
        {"a b\\c:d", "a%20b%5Cc%3Ad.setting"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GRPrivateUserDefaults::fileNameForEmail(c.email), c.fileName) << c.email.toStdString();
        GRPrivateUserDefaults settings(c.email, {});
        const QFileInfo file(settings.path());
        EXPECT_EQ(file.fileName(), c.fileName);
        // The file lies directly in the documents folder, not in a subfolder.
        EXPECT_EQ(file.absolutePath(), QDir(foundation::StandardPaths::documentsPath()).absolutePath());
        // Stops each store from writing a file when it is released at the end of the loop body.
        settings.removeFile();
    }
}

TEST_F(GRPrivateUserDefaultsTest, ANilEmailIsAProgrammingError)
{
    // A throwing handler turns the failed precondition into an exception that can be caught below.
    foundation::setAssertionHandler([](const char *condition, const char *, int) {
        throw std::logic_error(condition);
    });
    try {
        GRPrivateUserDefaults settings(QString(), {});
        ADD_FAILURE() << "no assertion";
    } catch (const std::logic_error &failure) {
        EXPECT_STREQ(failure.what(), "nil != email");
    }
    // Restores the default handler before later tests run.
    foundation::setAssertionHandler({});
    // The failed precondition is also logged once, with the class name.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains("Invalid parameter not satisfying: nil != email"));
    EXPECT_TRUE(logged.first().contains("GRPrivateUserDefaults"));
}
