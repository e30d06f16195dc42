/*
 * Serves a repeatable fake news site from a FakeHttpServer: article pages, generated JPEG pictures
 * whose size is part of their name, bare site pages, a favicon and small photos. Each generated
 * text and image comes from an MD5-based seed of its slug or name, so the same URL gives the same
 * bytes on every run. Tests can therefore call the static methods to get the expected titles,
 * paragraphs and image bytes. The URL helpers percent-encode each name into the path, and the
 * routes undo that with unescapedTail. The stalled page and the endless picture are fixed replies
 * wrapped with hanging() and endless(2ms).
 */
#include "support/FakeWebSite.h"

#include "support/FakeHttpServer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

const QByteArray kArticles = "/articles/";
const QByteArray kStalledPage = "/articles/stalled";
const QByteArray kPictures = "/pictures/";
const QByteArray kEndlessPicture = "/pictures/endless.jpg";
const QByteArray kSites = "/site/";
const QByteArray kFavicon = "/favicon.ico";
const QString kPhotos = QStringLiteral("/s2/photos/public/");

// Text pools for the articles, indexed by seeded numbers in articleTitle and articleParagraphs.
// Adding or reordering an entry changes the expected text of existing slugs.
const char *const kHeadlines[] = {
    "Harbour town rebuilds its sea wall before the winter storms",
    "A night train returns to the mountain line after forty years",
    "Bakers trade recipes as rye prices fall",
    "Volunteers count the last wild orchids of the valley",
    "The observatory opens its roof to the public again",
    "How a small library became the busiest room in town",
    "Cyclists map every pothole of the old quarter",
    "Fishermen and scientists agree on a quieter bay",
};

const char *const kSentences[] = {
    "The first boats left the harbour before dawn, their lights strung along the water like a loose necklace.",
    "Residents say the change came slowly, then all at once, when the council finally published its plans.",
    "Nobody at the meeting expected the vote to be so close, and the room stayed quiet long after it ended.",
    "The old station master still keeps the timetable from 1984 pinned above his desk.",
    "Engineers spent most of the autumn measuring the tides and the way the sand moves under them.",
    "For the bakers on the market square, the price of flour decides whether the winter is a good one.",
    "Children from the village school were the first to notice the flowers returning to the meadow.",
    "Every Thursday evening the telescope turns toward whatever the weather allows.",
    "The library now lends tools, seeds and sewing machines as well as books.",
    "A map drawn by hand and photocopied a hundred times turned out to be more accurate than the official one.",
    "Scientists from the coastal institute brought their instruments aboard the fishing boats.",
    "The agreement leaves the northern half of the bay untouched from March to June.",
    "Some of the older residents remember a time when the river froze solid every January.",
    "The project cost less than the repairs it replaced, according to the treasurer's report.",
    "By noon the queue outside the hall reached the end of the street.",
    "Local newspapers printed the results in full, column after column of names and numbers.",
    "She said the hardest part was convincing people that the problem was real at all.",
    "The mayor promised a second meeting in spring, once the measurements are complete.",
    "Tourists rarely come this far along the coast, which is exactly why the families who live here love it.",
    "The recipes were collected into a small book that sold out within a week.",
    "What began as a weekend hobby now keeps three people busy all year round.",
    "The results surprised even the people who had argued for the plan from the start.",
    "A new path along the cliffs will open as soon as the last fence posts are in.",
    "Nobody knows yet whether the change will last, but for now the town seems content.",
};

quint32 stableSeed(const QString &text)
{
    // Takes the first four MD5 bytes, most significant first. Each byte is cast to quint8 before
    // widening, so a negative char cannot sign-extend into the upper bits.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    return quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 | quint32(quint8(digest[2])) << 8
        | quint32(quint8(digest[3]));
}

QString escaped(const QString &segment)
{
    // QUrl::toPercentEncoding escapes everything except unreserved characters, so a '/' in a name
    // becomes %2F and cannot add a path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

QString unescapedTail(const QByteArray &path, const QByteArray &prefix)
{
    // Drops the route prefix and percent-decodes the rest, undoing escaped(). For example,
    // "/articles/a%20b" with prefix "/articles/" gives "a b".
    return QUrl::fromPercentEncoding(path.mid(prefix.size()));
}

QByteArray encoded(const QImage &image, const char *format)
{
    // Saves the image into an in-memory buffer at quality 85 and returns the encoded bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes;
}

QColor seededColour(QRandomGenerator &random, int saturation, int value)
{
    // Each call takes a hue from the generator and advances it, so the order of the calls in
    // picture() and photo() fixes every colour that follows.
    return QColor::fromHsv(random.bounded(360), saturation, value);
}

FakeReply pictureReply(const ReceivedRequest &request)
{
    // Matches "<name>-<W>x<H>.jpg" with sides of up to four digits. The greedy (.+) leaves the
    // last "-WxH" for the size, so "a-1x1-20x10.jpg" is name "a-1x1" at 20×10.
    static const QRegularExpression named(QStringLiteral("^(.+)-(\\d{1,4})x(\\d{1,4})\\.jpg$"));
    const QRegularExpressionMatch match = named.match(unescapedTail(request.path, kPictures));
    // The size is read before the match is checked, but it is used only when the match holds. A
    // zero side, as in "x-0x5.jpg", or a side over LargestPictureSide gets 404.
    const QSize size(match.captured(2).toInt(), match.captured(3).toInt());
    if (!match.hasMatch() || size.isEmpty() || size.width() > FakeWebSite::LargestPictureSide
        || size.height() > FakeWebSite::LargestPictureSide)
        return FakeReply::status(404, "no such picture");
    return FakeReply::text(FakeWebSite::picture(match.captured(1), size), "image/jpeg");
}

} // namespace

FakeWebSite::FakeWebSite(FakeHttpServer &server) : m_baseUrl(server.baseUrl())
{
    server.route("GET", kArticles + '*', [](const ReceivedRequest &request) {
        return FakeReply::text(articlePage(unescapedTail(request.path, kArticles)), "text/html; charset=utf-8");
    });
    // These two bodies are generated once, here, rather than for each request.
    server.route("GET", kStalledPage, FakeReply::text(articlePage("stalled"), "text/html").hanging());
    server.route("GET", kPictures + '*', pictureReply);
    server.route("GET", kEndlessPicture, FakeReply::text(picture("endless", {1024, 768}), "image/jpeg").endless(2ms));
    server.route("GET", kSites + '*', [](const ReceivedRequest &request) {
        // Only the first path segment after "/site/" names the site, so "/site/abc/x" gives a page
        // titled "abc". The name is HTML-escaped before it fills both the title and the heading.
        const QString name = unescapedTail(request.path, kSites).section('/', 0, 0).toHtmlEscaped();
        return FakeReply::text(QStringLiteral("<!DOCTYPE html><html><head><title>%1</title></head><body><h1>%1</h1>"
                                              "</body></html>").arg(name).toUtf8(), "text/html; charset=utf-8");
    });
    server.route("GET", kFavicon, FakeReply::text(favicon(), "image/png"));
    // Any name under the photo prefix gets a photo; unlike pictures, there is no pattern or size
    // check.
    server.route("GET", kPhotos.toUtf8() + '*', [](const ReceivedRequest &request) {
        return FakeReply::text(photo(unescapedTail(request.path, kPhotos.toUtf8())), "image/png");
    });
}

QString FakeWebSite::articleUrl(const QString &slug) const
{
    // The slug is escaped as one segment, matching the decode in the article route.
    return m_baseUrl + QString::fromLatin1(kArticles) + escaped(slug);
}

QString FakeWebSite::pictureUrl(const QString &name, const QSize &size) const
{
    // For example, name "cat" at 40×30 gives ".../pictures/cat-40x30.jpg", which pictureReply
    // parses back to "cat" at 40×30.
    return m_baseUrl + QString::fromLatin1(kPictures) + escaped(name)
        + QStringLiteral("-%1x%2.jpg").arg(size.width()).arg(size.height());
}

QString FakeWebSite::siteUrl(const QString &name) const
{
    // The trailing '/' keeps the escaped name as a whole first segment for the site route's
    // section() call.
    return m_baseUrl + QString::fromLatin1(kSites) + escaped(name) + QLatin1Char('/');
}

QString FakeWebSite::faviconUrl() const
{
    return m_baseUrl + QString::fromLatin1(kFavicon);
}

QString FakeWebSite::stalledPageUrl() const
{
    return m_baseUrl + QString::fromLatin1(kStalledPage);
}

QString FakeWebSite::endlessPictureUrl() const
{
    return m_baseUrl + QString::fromLatin1(kEndlessPicture);
}

QString FakeWebSite::deadHostUrl(const QString &slug)
{
    // ".invalid" never resolves anywhere.
    return QStringLiteral("http://news.invalid") + QString::fromLatin1(kArticles) + escaped(slug);
}

QString FakeWebSite::photoPath(const QString &name)
{
    // Returns only the path; the caller adds a base URL.
    return kPhotos + escaped(name);
}

QString FakeWebSite::summary(const QString &text, const QStringList &pictureUrls)
{
    // Builds HTML with the escaped text in one paragraph, then one paragraph per picture, each
    // with an escaped src and an empty alt.
    QString html = QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
    for (const QString &url : pictureUrls)
        html += QStringLiteral("<p><img src=\"%1\" alt=\"\"></p>").arg(url.toHtmlEscaped());
    return html;
}

QString FakeWebSite::articleTitle(const QString &slug)
{
    // The seed modulo the number of headlines picks the title, so a slug keeps the same headline
    // across runs.
    return QString::fromUtf8(kHeadlines[stableSeed(slug) % std::size(kHeadlines)]);
}

QStringList FakeWebSite::articleParagraphs(const QString &slug)
{
    // Builds 4 to 6 paragraphs of 3 or 4 sentences each, chosen from the pool with repeats
    // allowed. All the draws come from one generator seeded by the slug, in a fixed order, so the
    // whole text depends only on the slug.
    QRandomGenerator random(stableSeed(slug));
    QStringList paragraphs;
    const int count = 4 + random.bounded(3);
    for (int p = 0; p < count; ++p) {
        QStringList sentences;
        const int length = 3 + random.bounded(2);
        for (int s = 0; s < length; ++s)
            sentences.append(QString::fromUtf8(kSentences[random.bounded(int(std::size(kSentences)))]));
        paragraphs.append(sentences.join(QLatin1Char(' ')));
    }
    return paragraphs;
}

QByteArray FakeWebSite::articlePage(const QString &slug)
{
    // The title fills both <title> and <h1>. The paragraphs, header text and footer text are all
    // escaped here, around the article.
    const QString title = articleTitle(slug).toHtmlEscaped();
    QString body;
    for (const QString &paragraph : articleParagraphs(slug))
        body += QStringLiteral("<p>%1</p>\n").arg(paragraph.toHtmlEscaped());
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1 | The Example Courier</title>"
               "</head>\n<body>\n<header class=\"site-header\"><nav class=\"menu\"><a href=\"/\">Home</a> "
               "<a href=\"/world\">World</a> <a href=\"/science\">Science</a> <a href=\"/food\">Food</a></nav>"
               "<p class=\"banner\">%2</p></header>\n"
               "<main><article><h1>%1</h1><p class=\"byline\">By Ada Lindqvist</p>\n%3</article></main>\n"
               "<footer class=\"site-footer\"><p>%4</p><nav class=\"menu\"><a href=\"/about\">About</a> "
               "<a href=\"/privacy\">Privacy</a></nav></footer>\n</body></html>\n")
        .arg(title, SiteHeaderText.toHtmlEscaped(), body, SiteFooterText.toHtmlEscaped())
        .toUtf8();
}

QByteArray FakeWebSite::picture(const QString &name, const QSize &size)
{
    // Every random draw comes from the name's seed in a fixed order. The same name and size give
    // the same pixels, while another size moves and resizes the shapes.
    QRandomGenerator random(stableSeed(name));
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, seededColour(random, 90, 240));
    sky.setColorAt(1, seededColour(random, 160, 140));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    // Shapes across the whole picture, so that a thumbnail cut from its middle still shows some.
    for (int shape = 0; shape < 40; ++shape) {
        QColor colour = seededColour(random, 120 + random.bounded(100), 120 + random.bounded(130));
        colour.setAlpha(90 + random.bounded(120));
        painter.setBrush(colour);
        // The side is 5% to 35% of the shorter edge, and at least 8 pixels. For example, 200×100
        // with a draw of 0.1 gives int(100 × 0.15) = 15.
        const int side = std::max(8, int(std::min(size.width(), size.height()) * (0.05 + random.bounded(0.3))));
        // Centres each shape on a random point. max(1, …) keeps the bound of bounded() positive
        // even for a zero-sized edge.
        const QRect bounds(random.bounded(std::max(1, size.width())) - side / 2,
                           random.bounded(std::max(1, size.height())) - side / 2, side, side);
        // The first shape and every third one after it are rectangles; the rest are ellipses.
        if (shape % 3 == 0)
            painter.drawRect(bounds);
        else
            painter.drawEllipse(bounds);
    }
    // Painting must end before the image is encoded.
    painter.end();
    return encoded(image, "JPEG");
}

QByteArray FakeWebSite::favicon()
{
    // A fixed, unseeded 32×32 icon. It is encoded as PNG, so its transparent corners survive.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(6, 6, 34);
    glow.setColorAt(0, QColor(255, 190, 90));
    glow.setColorAt(1, QColor(214, 84, 18));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
    // The feed sign: a dot and two arcs.
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(9, 23), 3, 3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree, so 90 * 16 is a quarter circle. Both arc
    // rectangles are centred at (10, 24), next to the dot.
    painter.drawArc(QRectF(-3, 11, 26, 26), 0, 90 * 16);
    painter.drawArc(QRectF(-13, 1, 46, 46), 0, 90 * 16);
    painter.end();
    return encoded(image, "PNG");
}

QByteArray FakeWebSite::photo(const QString &name)
{
    // A 96×96 image drawn as backdrop, shoulders, face, then hair, each covering the last. The
    // face hue stays at 25, and only its saturation and value are seeded.
    QRandomGenerator random(stableSeed(name));
    QImage image(96, 96, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient backdrop(0, 0, 96, 96);
    backdrop.setColorAt(0, seededColour(random, 60, 230));
    backdrop.setColorAt(1, seededColour(random, 100, 170));
    painter.fillRect(image.rect(), backdrop);
    painter.setPen(Qt::NoPen);
    painter.setBrush(seededColour(random, 150, 110)); // shoulders
    painter.drawEllipse(QRectF(14, 62, 68, 60));
    painter.setBrush(QColor::fromHsv(25, 90 + random.bounded(80), 150 + random.bounded(90))); // face
    painter.drawEllipse(QRectF(30, 18, 36, 42));
    painter.setBrush(seededColour(random, 120, 60)); // hair
    QPainterPath hair;
    hair.moveTo(28, 38);
    // The hair is a cap: one curve over the head to (68, 38), then a shallower curve back to the
    // start.
    hair.cubicTo(26, 8, 70, 8, 68, 38);
    hair.cubicTo(60, 24, 36, 24, 28, 38);
    painter.drawPath(hair);
    painter.end();
    return encoded(image, "PNG");
}

} // namespace testsupport
