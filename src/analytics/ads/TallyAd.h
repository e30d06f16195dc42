/*
 * Declares the ad as a TallyAdRecord whose fields are read and written by key through value(),
 * text() and setValue(). The picture lives in m_adImage beside those fields, not among the keys
 * given to the base, and no keyed setter touches it. createFromCoder rebuilds an ad through
 * decoded<TallyAd>.
 */
#pragma once

#include "analytics/ads/TallyAdRecord.h"

#include <QByteArray>
#include <QImage>

// One ad as the ad service delivered it. Its picture is not archived.
class TallyAd : public TallyAdRecord {
public:
    static inline const QString ClassName = QStringLiteral("TallyAd");

    TallyAd();
    // The Construction overload only runs the default constructor, so both forms start with the
    // same eight keys.
    explicit TallyAd(Construction) : TallyAd() {}

    QVariant adId() const { return value(QStringLiteral("adId")); }
    void setAdId(const QVariant &id) { setValue(QStringLiteral("adId"), id); }
    QVariant projectId() const { return value(QStringLiteral("projectId")); }
    void setProjectId(const QVariant &id) { setValue(QStringLiteral("projectId"), id); }
    QString adText() const { return text(QStringLiteral("adText")); }
    // A null text is stored as no value rather than as an empty string, so the record holds
    // nothing for an unset text.
    void setAdText(const QString &adText) { setValue(QStringLiteral("adText"), adText.isNull() ? QVariant() : adText); }
    QString advertiser() const { return text(QStringLiteral("advertiser")); }
    void setAdvertiser(const QString &advertiser)
    {
        setValue(QStringLiteral("advertiser"), advertiser.isNull() ? QVariant() : advertiser);
    }
    QVariant canvasId() const { return value(QStringLiteral("canvasId")); }
    void setCanvasId(const QVariant &id) { setValue(QStringLiteral("canvasId"), id); }
    QVariant imageId() const { return value(QStringLiteral("imageId")); }
    void setImageId(const QVariant &id) { setValue(QStringLiteral("imageId"), id); }
    QVariant adCookieSize() const { return value(QStringLiteral("adCookieSize")); }
    void setAdCookieSize(const QVariant &size) { setValue(QStringLiteral("adCookieSize"), size); }
    QByteArray adCookie() const { return value(QStringLiteral("adCookie")).toByteArray(); }
    void setAdCookie(const QByteArray &cookie);
    const QImage &adImage() const { return m_adImage; }
    // Only the in-memory picture changes here; no keyed field is written.
    void setAdImage(const QImage &image) { m_adImage = image; }

    // The cookie's bytes as lowercase hexadecimal text; empty without a cookie.
    QString adCookieString() const;

    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder)
    {
        return decoded<TallyAd>(coder);
    }

private:
    QImage m_adImage;
};
