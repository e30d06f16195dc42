// The web behind the realistic account: what offline reading and the rows' icons will find at the
// addresses the application derives from the synced items, feeds and people.
#include "net/Endpoints.h"
#include "reader/model/GRFeed.h"
#include "support/FakeGoogleReader.h"
#include "support/ReaderAccountSeed.h"

#include <QImage>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>
#include <httplib.h>

using testsupport::FakeGoogleReader;
using testsupport::FakeWebSite;

namespace {

// The picture loader stores pictures above this many bytes, and thumbnails need pictures larger
// than this many pixels on both sides; feed icons need this many bytes.
constexpr qsizetype StoredPictureBytes = 2049;
// The checks below use EXPECT_GT, so both sides must be strictly larger than this.
constexpr int ThumbnailSide = 100;
constexpr qsizetype AcceptedIconBytes = 450;

class AccountWebTest : public ::testing::Test {
protected:
    // The body at an address of the fake server; empty (and a failure) for any other host.
    QByteArray get(const QString &address)
    {
        const QUrl url(address);
        EXPECT_EQ(url.host(), "127.0.0.1") << qPrintable(address);
        httplib::Client client("127.0.0.1", url.port());
        // Only the percent-encoded path is sent, so any query in the address is dropped.
        const httplib::Result result = client.Get(url.path(QUrl::FullyEncoded).toStdString());
        // A null result means the connection failed; that case and any non-200 status both give an
        // empty body.
        if (!result || result->status != 200) {
            ADD_FAILURE() << "no page at " << qPrintable(address);
            return {};
        }
        return QByteArray::fromStdString(result->body);
    }

    static QString link(const QVariantMap &item)
    {
        // The first alternate link's href, or empty when the item has none, since value(0) on an
        // empty list yields an empty variant.
        return item.value("alternate").toList().value(0).toMap().value("href").toString();
    }

    FakeGoogleReader reader;
    ReaderAccountSeed seed{reader};
};

TEST_F(AccountWebTest, SummaryPicturesAreLargeEnoughToStoreAndThumbnailInEveryShape)
{
    // Consecutive items of a feed take the sizes in turn: wide, tall and ordinary ones.
    int wide = 0;
    int tall = 0;
    // Ten consecutive items of feed 3 are enough to meet each shape at least twice.
    for (int index = 0; index < 10; ++index) {
        const QString id = ReaderAccountSeed::itemId(3, index);
        const QStringList pictures = seed.pictureUrls(id);
        ASSERT_FALSE(pictures.isEmpty());
        // The first picture must be the one that the summary's img tag points at.
        EXPECT_TRUE(seed.items().value(id).value("summary").toMap().value("content").toString().contains(
            QStringLiteral("<img src=\"%1\"").arg(pictures.first())));
        const QByteArray bytes = get(pictures.first());
        const QImage image = QImage::fromData(bytes);
        EXPECT_GE(bytes.size(), StoredPictureBytes) << qPrintable(pictures.first());
        EXPECT_GT(image.width(), ThumbnailSide);
        EXPECT_GT(image.height(), ThumbnailSide);
        // Wide means at least three times as wide as tall, and tall means at least twice as tall
        // as wide; each bool adds 0 or 1.
        wide += image.width() >= 3 * image.height();
        tall += image.height() >= 2 * image.width();
    }
    EXPECT_GE(wide, 2);
    EXPECT_GE(tall, 2);
}

TEST_F(AccountWebTest, ItemLinksLeadToArticlesWithTheSiteAroundThem)
{
    // The page behind the link of item 4 in feed 12 must contain every paragraph of the article
    // "feed12-item4", HTML-escaped as the page writes it.
    const QString page = QString::fromUtf8(get(link(seed.items().value(ReaderAccountSeed::itemId(12, 4)))));
    const QStringList paragraphs = FakeWebSite::articleParagraphs(QStringLiteral("feed12-item4"));
    EXPECT_GE(paragraphs.size(), 4);
    for (const QString &paragraph : paragraphs)
        EXPECT_TRUE(page.contains(paragraph.toHtmlEscaped())) << qPrintable(paragraph);
    // The header and footer text show that the article sits inside the site's layout.
    EXPECT_TRUE(page.contains(FakeWebSite::SiteHeaderText));
    EXPECT_TRUE(page.contains(FakeWebSite::SiteFooterText));
}

TEST_F(AccountWebTest, EveryFeedHasAnAcceptableIconWhereTheApplicationLooks)
{
    QSet<QString> iconAddresses;
    for (const QVariantMap &item : seed.items())
        iconAddresses.insert(GRFeed::faviconLinkFromWebsite(item.value("origin").toMap().value("htmlUrl").toString()));
    ASSERT_EQ(iconAddresses.size(), 1) << "every site is on the one server";
    const QByteArray icon = get(*iconAddresses.cbegin());
    EXPECT_GE(icon.size(), AcceptedIconBytes);
    // A width of at least 5 rejects a body that is not a picture, because fromData then returns a
    // null image of width 0.
    EXPECT_GE(QImage::fromData(icon).width(), 5);
}

TEST_F(AccountWebTest, EveryPersonFollowedHasAPhotoBelowTheGoogleWebSite)
{
    // The photo addresses are read from the photoUrl strings in the friend list XML.
    const QRegularExpression photoUrl(QStringLiteral("<string name=\"photoUrl\">([^<]+)</string>"));
    const QString friends = QString::fromUtf8(reader.friendListXml());
    QStringList photos;
    for (const QRegularExpressionMatch &match : photoUrl.globalMatch(friends))
        photos.append(match.captured(1));
    ASSERT_GE(photos.size(), seed.followedPeople().size());
    // Endpoints maps the Google host to the fake server's base URL, so the photo paths resolve
    // there.
    const Endpoints endpoints({{Endpoints::Google, reader.server().baseUrl()}});
    for (const QString &photo : photos)
        EXPECT_FALSE(QImage::fromData(get(endpoints.url(Endpoints::Google, photo))).isNull()) << qPrintable(photo);
}

TEST_F(AccountWebTest, OneFeedLinksToAHostThatNeverResolvesAndOneItemToAStalledPage)
{
    const QString dead = link(seed.items().value(ReaderAccountSeed::itemId(ReaderAccountSeed::DeadLinkFeed, 0)));
    // The .invalid top-level domain is reserved and never resolves.
    EXPECT_TRUE(QUrl(dead).host().endsWith(".invalid")) << qPrintable(dead);
    EXPECT_EQ(link(seed.items().value(ReaderAccountSeed::stalledItemId())), seed.site().stalledPageUrl());
}

TEST_F(AccountWebTest, TheEndlessPictureKeepsSendingLongAfterAnyPictureEnds)
{
    const QStringList pictures = seed.pictureUrls(ReaderAccountSeed::endlessPictureItemId());
    ASSERT_EQ(pictures.value(1), seed.site().endlessPictureUrl());
    // The transfer stops after 8 MiB; getting that far shows the body does not end like a normal
    // picture.
    constexpr size_t Enough = 8 * 1024 * 1024;
    size_t received = 0;
    httplib::Client client("127.0.0.1", reader.server().port());
    client.Get(QUrl(pictures.value(1)).path().toStdString(), [&received](const char *, size_t length) {
        received += length;
        // Returning false from the content receiver makes httplib abort the transfer.
        return received < Enough; // then the client hangs up
    });
    EXPECT_GE(received, Enough);
}

} // namespace
