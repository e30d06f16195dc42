#pragma once

#include <QString>
#include <QVariantMap>

// The base URL (scheme, host and optional path prefix) of every service the system talks to.
// Read from the bundle's endpoints.plist, overridden key by key by endpoints.plist in the
// config folder, and both by the plist the QUILLFEED_ENDPOINTS variable names.
class Endpoints {
public:
    static inline const QString Reader = QStringLiteral("reader");         // Reader API and its sign-in
    static inline const QString Google = QStringLiteral("google");         // web pages and photos
    static inline const QString FeedSearch = QStringLiteral("feedSearch"); // public feed finder
    static inline const QString Product = QStringLiteral("product");       // the product's web page
    static inline const QString Analytics = QStringLiteral("analytics");   // usage reports
    static inline const QString Ads = QStringLiteral("ads");               // ad pages and referral links
    static inline const QString InstapaperWeb = QStringLiteral("instapaperWeb"); // Instapaper's web pages

    static Endpoints &sharedInstance();
    // Reads the three layers again (tests change the files between runs).
    static Endpoints load();

    Endpoints() = default;
    explicit Endpoints(const QVariantMap &bases); // entries that are not http(s) URLs are ignored

    // The base without a trailing "/", or a null string for an unknown service.
    QString baseURL(const QString &service) const;
    // The base followed by the path, which starts with "/".
    QString url(const QString &service, const QString &path) const;
    QString host(const QString &service) const;
    QString productPage() const { return baseURL(Product); }

    // Points one service elsewhere, for example the reader at a local server
    // ("http://127.0.0.1:8080/api/greader.php"). Returns false for a base that is not http(s).
    bool setBaseURL(const QString &service, const QString &base);

private:
    void merge(const QVariantMap &bases, const QString &origin);

    QVariantMap m_bases;
};
