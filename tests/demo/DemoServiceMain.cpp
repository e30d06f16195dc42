// Serves a realistic Google Reader account on 127.0.0.1 for `make demo`, with the web behind its
// items (article pages, pictures, icons and photos), and signs it in for the Quillfeed that runs in
// the same (temporary) home: the account entry is configured with pictures and full text always
// downloaded, its store marked valid, and the Google web pages and the feed finder pointed at this
// server, so the application starts straight into a sync and its feed search finds the account's
// feeds by their titles. Sina Weibo is stood in for by a server of its own. The store already knows
// the feeds, each but one with its full posts downloaded, as a user who turned them on in an
// earlier session left them; the one left asks first, and holds a short item. QUILLFEED_DEMO_THEME=black starts it in the dark theme.
// Prints the service's base URL on the first line of its output, then serves until it is stopped
// or its standard input ends (the script that started it has gone).
#include "appearance/theme/GRThemeManager.h"
#include "net/Endpoints.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"
#include "core/GRConfiguration.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/weibo/GRSinaWeiBo.h"
#include "support/FakeGoogleReader.h"
#include "support/FakeSinaWeibo.h"
#include "support/ReaderAccountSeed.h"
#include "support/reader/SignedInAccount.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QUrl>
#include <QUrlQuery>
#include <cstdio>
#include <unistd.h>

namespace {

// Download settings: 2 is "Always".
constexpr int AlwaysDownload = 2;
// A top-level feed left to ask before it downloads full posts: its items offer the download button
// and its question. It holds one short item too, past the seeded items of any feed.
constexpr int AskingFeed = 5;
constexpr int ShortItemIndex = 999;

// The services the demo stands in for, by their endpoint names.
bool pointServicesAt(const QVariantMap &bases)
{
    const QString config = foundation::StandardPaths::configPath();
    return QDir().mkpath(config)
        && foundation::PropertyList::writeFile(bases,
                                               QDir(config).filePath(QStringLiteral("endpoints.plist")),
                                               foundation::PropertyList::Format::Xml);
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A feed the feed finder can answer with.
struct FoundFeed {
    QString url;
    QString title;
    QString link;
};

// The feed search by keywords: the quick-add tells how many feeds have the words in their titles
// and that there are results to list, and the feed finder lists them: the account's feeds, whose
// items can be previewed, and one feed the account does not hold.
void answerFeedSearches(testsupport::FakeHttpServer &server, const ReaderAccountSeed &seed)
{
    QList<FoundFeed> feeds;
    for (const ReaderAccountSeed::Feed &feed : seed.feeds()) {
        feeds.append({feed.id.mid(QStringLiteral("feed/").size()), feed.title,
                      seed.site().siteUrl(QStringLiteral("feed%1").arg(feed.number))});
    }
    feeds.append({QStringLiteral("http://unsubscribed.example.com/rss"), QStringLiteral("Feed not subscribed"), QString()});
    const auto matching = [feeds](const QString &words) {
        QList<FoundFeed> found;
        for (const FoundFeed &feed : feeds) {
            if (feed.title.contains(words.trimmed(), Qt::CaseInsensitive))
                found.append(feed);
        }
        return found;
    };
    // The search text arrives escaped once more than the form escapes it.
    const auto unescaped = [](const QString &text) { return QUrl::fromPercentEncoding(text.toUtf8()); };
    server.route("POST", "/reader/api/0/subscription/quickadd", [matching, unescaped](const testsupport::ReceivedRequest &r) {
        const QString words = unescaped(testsupport::FakeGoogleReader::decodeForm(r.body).value("quickadd"));
        const qsizetype count = matching(words).size();
        return testsupport::FakeReply::text(json({{"query", words}, {"numResults", count}, {"moreResults", true}}),
                                            "application/json");
    });
    server.route("GET", "/ajax/services/feed/find", [matching, unescaped](const testsupport::ReceivedRequest &r) {
        const QString words = unescaped(QUrlQuery(QString::fromUtf8(r.query)).queryItemValue("q", QUrl::FullyDecoded));
        QJsonArray entries;
        for (const FoundFeed &feed : matching(words)) {
            entries.append(QJsonObject{{"url", feed.url}, {"title", feed.title}, {"link", feed.link},
                                       {"contentSnippet", QStringLiteral("The newest items of %1.").arg(feed.title)}});
        }
        return testsupport::FakeReply::text(json({{"responseData", QJsonObject{{"query", words}, {"entries", entries}}},
                                                  {"responseStatus", 200}}),
                                            "application/json");
    });
}

// One short item, a few words and no picture: its page is short, so the full-text question opens
// below its download button instead of above it.
void addShortItem(testsupport::FakeGoogleReader &reader, const ReaderAccountSeed &seed)
{
    QVariantMap item = seed.items().value(ReaderAccountSeed::itemId(AskingFeed, 0));
    item.insert("id", ReaderAccountSeed::itemId(AskingFeed, ShortItemIndex));
    item.insert("title", QStringLiteral("A short item of %1").arg(seed.feeds().at(AskingFeed).title));
    item.insert("summary", QVariantMap{{"direction", "ltr"}, {"content", "<p>A few words and no picture.</p>"}});
    reader.addItem(item);
}

// Ends the service when its standard input ends, so that it never outlives the script that reads it.
void quitAtEndOfInput(QCoreApplication &app)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(input, &QSocketNotifier::activated, &app, [input, &app] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input->setEnabled(false);
            app.quit();
        }
    });
}

// Signed in with pictures and full text always downloaded, in the theme asked for. The store
// already knows the feeds, with their full posts downloaded in the background (all but the one
// that asks first), as a user who turned them on in an earlier session left them.
bool signIn(const QString &email, const QString &password, const ReaderAccountSeed &seed)
{
    makeAccountCurrent(email, password);
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setDownloadImages(AlwaysDownload);
    configuration->setDownloadFullPost(AlwaysDownload);
    configuration->setThemeStyle(qEnvironmentVariable("QUILLFEED_DEMO_THEME") == QLatin1String("black") ? GRThemeManager::BlackStyle
                                                                                         : GRThemeManager::DefaultStyle);
    QList<SignedInFeed> feeds;
    for (const ReaderAccountSeed::Feed &each : seed.feeds())
        feeds.append({each.id, each.title, each.number != AskingFeed});
    return storeSignedInAccount(feeds);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillfeed"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillfeed"));

    testsupport::FakeGoogleReader reader;
    ReaderAccountSeed seed(reader);
    answerFeedSearches(reader.server(), seed);
    addShortItem(reader, seed);
    // Sina Weibo's sign-in pages and calls, so that sharing to it can be tried to the end.
    testsupport::FakeSinaWeibo weibo{GRSinaWeiBo::weiboAppKey(), GRSinaWeiBo::weiboAppSecret()};
    // The photos of people are asked of the Google web site, and feeds of the feed finder; here both
    // are this server.
    if (!pointServicesAt({{Endpoints::Google, reader.server().baseUrl()},
                          {Endpoints::FeedSearch, reader.server().baseUrl()},
                          {GRShareEndpoints::SinaWeibo, weibo.server.baseUrl()}})) {
        std::fprintf(stderr, "quillfeed-demo-service: the demo's endpoints cannot be written\n");
        return 1;
    }
    if (!signIn(testsupport::FakeGoogleReader::DefaultEmail, testsupport::FakeGoogleReader::DefaultPassword, seed)) {
        std::fprintf(stderr, "quillfeed-demo-service: the demo account's store cannot be opened\n");
        return 1;
    }
    quitAtEndOfInput(app);
    std::printf("%s\n", qPrintable(reader.server().baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
