/*
 * Checks how endpoint base URLs are chosen and joined with request paths. The first test layers a
 * built-in default, a user file in the config path and a file named by the QUILLFEED_ENDPOINTS
 * environment variable, and shows that an invalid override leaves the default in place. The second
 * shows which base URLs setBaseURL accepts and that paths are appended after a base URL's own
 * path.
 */
#include "net/Endpoints.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using foundation::PropertyList;

TEST(Endpoints, LayersTheBundleTheUserFileAndTheEnvironment)
{
    const QString userFile = QDir(foundation::StandardPaths::configPath()).filePath("endpoints.plist");
    QTemporaryDir dir;
    const QString testFile = dir.filePath("endpoints.plist");

    // Before any file is written, the built-in Reader default applies.
    EXPECT_EQ(Endpoints::load().baseURL(Endpoints::Reader), "https://www.google.com");

    ASSERT_TRUE(PropertyList::writeFile(QVariantMap{{"reader", "https://reader.example.org/"},
                                                    {"google", "ftp://not.http"}},
                                        userFile, PropertyList::Format::Xml));
    ASSERT_TRUE(PropertyList::writeFile(QVariantMap{{"feedSearch", "http://127.0.0.1:8081/search"}}, testFile,
                                        PropertyList::Format::Xml));
    // The variable is set only around this load, and the user file is removed, so later tests see
    // the defaults again.
    qputenv("QUILLFEED_ENDPOINTS", testFile.toUtf8());
    const Endpoints endpoints = Endpoints::load();
    qunsetenv("QUILLFEED_ENDPOINTS");
    QFile::remove(userFile);

    // The trailing slash of the file's value is dropped.
    EXPECT_EQ(endpoints.baseURL(Endpoints::Reader), "https://reader.example.org");
    EXPECT_EQ(endpoints.baseURL(Endpoints::Google), "http://www.google.com"); // the bad override is ignored
    EXPECT_EQ(endpoints.url(Endpoints::FeedSearch, "/ajax/services/feed/find"),
              "http://127.0.0.1:8081/search/ajax/services/feed/find");
    // A key that names no endpoint gives a null string.
    EXPECT_TRUE(endpoints.baseURL("unknown").isNull());
}

TEST(Endpoints, PointsTheReaderAndItsSignInAtALocalServer)
{
    Endpoints endpoints;
    // A base URL without a scheme is refused, as is one with a query.
    EXPECT_FALSE(endpoints.setBaseURL(Endpoints::Reader, "127.0.0.1:8080"));
    EXPECT_FALSE(endpoints.setBaseURL(Endpoints::Reader, "http://127.0.0.1:8080/api?x=1"));
    // The base's own path is kept, and url() appends the request path after it, query included.
    ASSERT_TRUE(endpoints.setBaseURL(Endpoints::Reader, "http://127.0.0.1:8080/api/greader.php"));
    EXPECT_EQ(endpoints.url(Endpoints::Reader, "/accounts/ClientLogin"),
              "http://127.0.0.1:8080/api/greader.php/accounts/ClientLogin");
    EXPECT_EQ(endpoints.url(Endpoints::Reader, "/reader/api/0/tag/list?output=xml"),
              "http://127.0.0.1:8080/api/greader.php/reader/api/0/tag/list?output=xml");
    EXPECT_EQ(endpoints.host(Endpoints::Reader), "127.0.0.1");
}
