/*
 * A new-note request for the note application's bridge. encodeWithCoder writes a version stamp and
 * each field under a fixed key. createFromCoder rebuilds a request only when the stamp matches.
 * description renders every field as one line of text. Strings, URL and lists that are unset are
 * archived as empty values, and coordinates that are unset stay NaN.
 */
#include "sharing/notes/ENNewNoteRequest.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <limits>

namespace {

const QString VersionKey = QStringLiteral("!version!");

QString optionalText(const QVariant &value)
{
    // An absent key gives a null string, which stays distinct from an empty one.
    return value.isValid() ? value.toString() : QString();
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString listDescription(const QStringList &items)
{
    return QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

// NaN marks a coordinate as unset. It is archived and read back as NaN.
ENNewNoteRequest::ENNewNoteRequest()
    : m_latitude(std::numeric_limits<double>::quiet_NaN()), m_longitude(std::numeric_limits<double>::quiet_NaN()),
      m_altitude(std::numeric_limits<double>::quiet_NaN())
{
}

void ENNewNoteRequest::addResourceAttachment(const QVariant &attachment)
{
    // Duplicates are kept on add; removal drops every equal entry.
    m_resourceAttachments.append(attachment);
}

void ENNewNoteRequest::removeResourceAttachment(const QVariant &attachment)
{
    m_resourceAttachments.removeAll(attachment);
}

void ENNewNoteRequest::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    // A null string is archived as an empty value and comes back null, while an empty but non-null
    // string round-trips as empty text.
    const auto text = [](const QString &value) { return value.isNull() ? QVariant() : QVariant(value); };
    coder.encodeInt32(ArchiveVersion, VersionKey);
    coder.encodeObject(text(m_title), QStringLiteral("mTitle"));
    coder.encodeObject(text(m_content), QStringLiteral("mContent"));
    coder.encodeObject(text(m_contentMimeType), QStringLiteral("mContentMimeType"));
    // An empty URL, tag list or attachment list is archived as nothing, and decoding turns nothing
    // back into an empty URL or list.
    coder.encodeObject(m_sourceURL.isEmpty() ? QVariant() : QVariant(m_sourceURL), QStringLiteral("mSourceURL"));
    coder.encodeObject(text(m_sourceApplication), QStringLiteral("mSourceApplication"));
    coder.encodeObject(m_tagNames.isEmpty() ? QVariant() : QVariant(m_tagNames), QStringLiteral("mTagNames"));
    coder.encodeObject(m_resourceAttachments.isEmpty() ? QVariant() : QVariant(m_resourceAttachments),
                       QStringLiteral("mResourceAttachments"));
    // Coordinates are always written, NaN included.
    coder.encodeDouble(m_latitude, QStringLiteral("mLatitude"));
    coder.encodeDouble(m_longitude, QStringLiteral("mLongitude"));
    coder.encodeDouble(m_altitude, QStringLiteral("mAltitude"));
}

std::shared_ptr<ENNewNoteRequest> ENNewNoteRequest::createFromCoder(foundation::KeyedUnarchiver &coder)
{
    // A stamp other than ArchiveVersion yields null, and no field is read.
    if (coder.decodeInt32(VersionKey) != ArchiveVersion)
        return nullptr;
    auto request = std::make_shared<ENNewNoteRequest>();
    request->m_title = optionalText(coder.decodeObject(QStringLiteral("mTitle")));
    request->m_content = optionalText(coder.decodeObject(QStringLiteral("mContent")));
    request->m_contentMimeType = optionalText(coder.decodeObject(QStringLiteral("mContentMimeType")));
    request->m_sourceURL = coder.decodeObject(QStringLiteral("mSourceURL")).toUrl();
    request->m_sourceApplication = optionalText(coder.decodeObject(QStringLiteral("mSourceApplication")));
    request->m_tagNames = coder.decodeObject(QStringLiteral("mTagNames")).toStringList();
    request->m_resourceAttachments = coder.decodeObject(QStringLiteral("mResourceAttachments")).toList();
    request->m_latitude = coder.decodeDouble(QStringLiteral("mLatitude"));
    request->m_longitude = coder.decodeDouble(QStringLiteral("mLongitude"));
    request->m_altitude = coder.decodeDouble(QStringLiteral("mAltitude"));
    return request;
}

QString ENNewNoteRequest::description() const
{
    QStringList attachments;
    for (const QVariant &attachment : m_resourceAttachments)
        attachments << attachment.toString();
    // %0.8g keeps eight significant digits, so 123.456789012 prints as 123.45679.
    const auto number = [](double value) { return QString::asprintf("%0.8g", value); };
    // The nine-value arg call fills %1 to %9, which leaves %10 for the altitude.
    return ClassName + QStringLiteral("(title:%1,content:%2,contentMimeType:%3,sourceURL:%4,sourceApplication:%5,"
                                      "tagNames:%6,resourceAttachments:%7,latitude:%8,longitude:%9,altitude:%10)")
                           .arg(quoted(m_title), quoted(m_content), quoted(m_contentMimeType),
                                quoted(m_sourceURL.toString()), quoted(m_sourceApplication),
                                listDescription(m_tagNames),
                                listDescription(attachments), number(m_latitude), number(m_longitude))
                           .arg(number(m_altitude));
}
