#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

namespace testsupport {

class FakeHttpServer;

// The web behind the feeds, served on a fake server beside the reader service: article pages
// (a site header, several paragraphs of prose, a footer), pictures drawn to any size, one icon for
// every site of the server, photos of people, and a page and a picture that never end. Pages and
// pictures are made from their addresses alone, the same way every time.
//
//     FakeGoogleReader reader;
//     FakeWebSite site(reader.server());
//     item["alternate"] = … site.articleUrl("storm") …;
//     item["summary"] = … FakeWebSite::summary("A storm.", {site.pictureUrl("storm", {800, 533})}) …;
//     friend["photoUrl"] = FakeWebSite::photoPath("ada");   // below the "google" endpoint: the server
//
// An article's extracted text holds articleParagraphs(slug) and neither SiteHeaderText nor
// SiteFooterText. The feed icon is at faviconUrl(), the address the application derives from any
// link on the server.
class FakeWebSite {
public:
    static inline const QString SiteHeaderText = QStringLiteral("The Example Courier: sign in to read every story");
    static inline const QString SiteFooterText =
        QStringLiteral("Copyright 2026 The Example Courier. All rights reserved.");
    // Pictures drawn for a summary are never larger than this on either side.
    static constexpr int LargestPictureSide = 4000;

    // Routes the site's addresses on the server (again for a second site: they are the same).
    explicit FakeWebSite(FakeHttpServer &server);

    QString baseUrl() const { return m_baseUrl; }
    QString articleUrl(const QString &slug) const;
    // A JPEG of that size; the name only varies its colours and shapes.
    QString pictureUrl(const QString &name, const QSize &size) const;
    QString siteUrl(const QString &name) const; // a site's home, as a feed's "htmlUrl"
    QString faviconUrl() const;
    // Headers, then no byte of the body until the server stops.
    QString stalledPageUrl() const;
    // A picture whose chunked body never ends.
    QString endlessPictureUrl() const;
    // An article on a host that never resolves.
    static QString deadHostUrl(const QString &slug);
    // A person's "photoUrl", a path below the Google web endpoint.
    static QString photoPath(const QString &name);

    // An item summary: the text as a paragraph, then each picture.
    static QString summary(const QString &text, const QStringList &pictureUrls);
    static QString articleTitle(const QString &slug);
    static QStringList articleParagraphs(const QString &slug);
    static QByteArray articlePage(const QString &slug);
    static QByteArray picture(const QString &name, const QSize &size);
    static QByteArray favicon();
    static QByteArray photo(const QString &name);

private:
    QString m_baseUrl;
};

} // namespace testsupport
