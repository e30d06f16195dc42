/*
 * Declares the request that carries one new note to the note application. Callers fill its fields
 * through plain setters. encodeWithCoder writes them to a keyed archive, and createFromCoder
 * builds a request back from one. The request's identifier and its archived class name are the
 * same string, ClassName.
 */
#pragma once

#include "sharing/notes/ENApplicationRequest.h"

#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <memory>

namespace foundation {
// A declaration is enough here, since the unarchiver appears only as a reference parameter of
// createFromCoder.
class KeyedUnarchiver;
}

// One new note for the note application: title, content and its type, where it comes from, tags,
// attachments and an optional place (NaN when not set). It archives under the class name the note
// application decodes it by.
class ENNewNoteRequest : public ENApplicationRequest {
public:
    // Returned by both requestIdentifier and archivedClassName, so changing it renames the request
    // and its archived class at once.
    static inline const QString ClassName = QStringLiteral("ENNewNoteRequest");
    static constexpr qint32 ArchiveVersion = 0x10000;

    ENNewNoteRequest();

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    QString contentMimeType() const { return m_contentMimeType; }
    void setContentMimeType(const QString &type) { m_contentMimeType = type; }
    QUrl sourceURL() const { return m_sourceURL; }
    void setSourceURL(const QUrl &url) { m_sourceURL = url; }
    QString sourceApplication() const { return m_sourceApplication; }
    void setSourceApplication(const QString &application) { m_sourceApplication = application; }
    QStringList tagNames() const { return m_tagNames; }
    void setTagNames(const QStringList &tags) { m_tagNames = tags; }
    QVariantList resourceAttachments() const { return m_resourceAttachments; }
    void setResourceAttachments(const QVariantList &attachments) { m_resourceAttachments = attachments; }
    void addResourceAttachment(const QVariant &attachment);
    void removeResourceAttachment(const QVariant &attachment);
    // The three coordinate setters store any double as given, with no range or NaN check.
    double latitude() const { return m_latitude; }
    void setLatitude(double latitude) { m_latitude = latitude; }
    double longitude() const { return m_longitude; }
    void setLongitude(double longitude) { m_longitude = longitude; }
    double altitude() const { return m_altitude; }
    void setAltitude(double altitude) { m_altitude = altitude; }

    QString requestIdentifier() const override { return ClassName; }
    QString archivedClassName() const override { return ClassName; }
    // Archiving is const: it reads the fields and leaves the request unchanged.
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override;
    // Nothing for an archive of another version.
    static std::shared_ptr<ENNewNoteRequest> createFromCoder(foundation::KeyedUnarchiver &coder);

    QString description() const;

private:
    QString m_title;
    QString m_content;
    QString m_contentMimeType;
    QUrl m_sourceURL;
    QString m_sourceApplication;
    QStringList m_tagNames;
    // Attachments are kept as variants; the list does not fix what type each one holds.
    QVariantList m_resourceAttachments;
    double m_latitude;
    double m_longitude;
    double m_altitude;
};
