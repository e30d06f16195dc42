#include "reading/offline/OfflineTest.h"

#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

// Builds on the account fixture with one feed, makes items whose summaries show pictures served by
// the fake server, lists the downloaded picture files, and waits on conditions by running an event
// loop.
void OfflineTest::SetUp()
{
    ReaderAccountTest::SetUp();
    feed = makeFeed("http://example.com/feed", "Example");
}

GRItem *OfflineTest::itemWithPictures(const QStringList &paths)
{
    QString summary = QStringLiteral("<p>Pictures</p>");
    for (const QString &path : paths)
        summary += QStringLiteral("<img src=\"%1\">").arg(server.url(path));
    // The counter gives each item a distinct id, starting at 1.
    GRItem *item = GRItem::createWithDic({{"id", QStringLiteral("tag:google.com,2005:reader/item/%1").arg(++m_made)},
                                          {"summary", QVariantMap{{"content", summary}}}},
                                         feed);
    feed->addItemsObject(item);
    return item;
}

QStringList OfflineTest::pictureFiles() const
{
    QStringList files = QDir(account->dictoryForDownloadedImage()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

bool OfflineTest::waitFor(const std::function<bool()> &condition, int milliseconds)
{
    // A running event loop, not a polling one: the web engine schedules its work on it.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    // The condition is checked every 5 ms while the loop runs; the single-shot timer ends the loop
    // at the time-out, and the last check decides the result.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}
