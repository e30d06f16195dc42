/*
 * Checks that GRUtility merges the defaults of settings files and their child panes, using a
 * fixture bundle found through QUILLFEED_FIXTURES, and that its document and cache folders lie
 * under the user's home folder.
 */
#include "core/GRUtility.h"
#include "platform/foundation/Bundle.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(GRUtilityFiles, DefaultsMergeChildPanesLaterEntriesWinning)
{
    const foundation::Bundle bundle(qEnvironmentVariable("QUILLFEED_FIXTURES") + "/core/settings");
    // Child names Root again: read once, so the child's value of "shared" stays.
    const QVariantMap defaults = GRUtility::defaultsWithPlistFile("Root", bundle);
    EXPECT_EQ(defaults, (QVariantMap{{"fontSize", qint64(16)}, {"shared", "child"}, {"loadImages", true}}));
    // A file that is not in the bundle yields an empty map instead of an error.
    EXPECT_TRUE(GRUtility::defaultsWithPlistFile("Nothing", bundle).isEmpty());
}

TEST(GRUtilityFiles, FoldersLiveUnderTheUsersHome)
{
    EXPECT_TRUE(GRUtility::documentPath().startsWith(QDir::homePath()));
    EXPECT_TRUE(GRUtility::cachesPath().startsWith(QDir::homePath()));
}
