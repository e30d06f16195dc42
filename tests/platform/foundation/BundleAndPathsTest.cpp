/*
 * Checks where the platform layer puts its folders and how it finds files. StandardPaths should
 * resolve under the XDG data, cache and config folders taken from the environment, and those
 * folders should exist. Bundle finds a file by base name, extension and optional subfolder under
 * its root folder. StringsTable reads a plist dictionary of texts and falls back to a default text
 * or to the key.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/StringsTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using foundation::Bundle;
using foundation::StandardPaths;

TEST(StandardPaths, FollowTheXdgFoldersAndExist)
{
    // The expected paths come from the environment the test runs in, and cleanPath removes doubled
    // or trailing slashes before the comparison.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {StandardPaths::documentsPath(), data + "/Quillfeed"},
        {StandardPaths::libraryPath(), data + "/Quillfeed/Library"},
        {StandardPaths::cachesPath(), qEnvironmentVariable("XDG_CACHE_HOME") + "/Quillfeed"},
        {StandardPaths::configPath(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/Quillfeed"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QDir::cleanPath(c.path), QDir::cleanPath(c.expected));
        EXPECT_TRUE(QFileInfo(c.path).isDir()) << c.path.toStdString();
    }
}

TEST(Bundle, FindsResourcesByNameTypeAndFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Settings.bundle");
    // README has no extension, so an empty type has to match a name with no suffix.
    for (const QString name : {"Root.plist", "Settings.bundle/Root.plist", "README"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const Bundle bundle(dir.path());
    EXPECT_EQ(bundle.pathForResource("Root", "plist"), QFileInfo(dir.filePath("Root.plist")).absoluteFilePath());
    EXPECT_EQ(bundle.pathForResource("Root", "plist", "Settings.bundle"),
              QFileInfo(dir.filePath("Settings.bundle/Root.plist")).absoluteFilePath());
    EXPECT_FALSE(bundle.pathForResource("README", "").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("Root", "png").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("Root", "plist", "Missing.bundle").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("Settings", "bundle").isEmpty()); // folders are not resources
    // An empty name finds nothing, even though Root.plist exists.
    EXPECT_TRUE(bundle.pathForResource("", "plist").isEmpty());
}

TEST(Bundle, MainBundleIsTheConfiguredResourcesFolder)
{
    // The main bundle is the folder named by an environment variable, and that folder has to hold
    // a Localizable.strings.
    EXPECT_EQ(Bundle::mainBundle().bundlePath(), QDir(qEnvironmentVariable("QUILLFEED_BUNDLE")).absolutePath());
    EXPECT_FALSE(Bundle::mainBundle().pathForResource("Localizable", "strings").isEmpty());
}

TEST(StringsTable, FallsBackToTheDefaultTextThenToTheKey)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("Table.strings"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<plist><dict><key>OK</key><string>Okay</string><key>count</key><integer>3</integer></dict></plist>");
    file.close();

    const foundation::StringsTable table(file.fileName());
    EXPECT_EQ(table.lookup("OK", "Fine"), "Okay");
    EXPECT_EQ(table.lookup("missing", "Default text"), "Default text");
    EXPECT_EQ(table.lookup("missing"), "missing");
    EXPECT_EQ(table.lookup("count", "n"), "n"); // only texts count

    QFile broken(dir.filePath("Broken.strings"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file stops partway through a key, yet the lookup still falls back to its default text
    // instead of failing.
    broken.write("<plist><dict><key>OK");
    broken.close();
    EXPECT_EQ(foundation::StringsTable(broken.fileName()).lookup("OK", "Fine"), "Fine");

    // localizedString gives the table's text when the key is found ("en" here, not the "xx"
    // default) and the default text otherwise.
    EXPECT_EQ(foundation::localizedString("languageCode", "xx"), "en");
    EXPECT_EQ(foundation::localizedString("no such key", "Sorry"), "Sorry");
}
