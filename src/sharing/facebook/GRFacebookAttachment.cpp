/*
 * Writes the attachment and action-link JSON from ordered objects, so keys come out in the order
 * they are appended.
 */
#include "sharing/facebook/GRFacebookAttachment.h"

#include "core/GRConfiguration.h"
#include "json/JTJsonWriter.h"

#include <QVariantList>

namespace {

void appendUnlessEmpty(JTJsonOrderedObject &object, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        object.append({name, value});
}

} // namespace

QString GRFacebookAttachment::json() const
{
    JTJsonOrderedObject attachment;
    appendUnlessEmpty(attachment, QStringLiteral("name"), itemTitle);
    appendUnlessEmpty(attachment, QStringLiteral("href"), itemLink);
    appendUnlessEmpty(attachment, QStringLiteral("description"), itemSummary);
    // "properties" is always written, with one "check out" entry linking to the application.
    const JTJsonOrderedObject checkOut{{QStringLiteral("text"), GRConfiguration::applicationName()},
                                       {QStringLiteral("href"), GRConfiguration::applicationiTunesURL()}};
    attachment.append({QStringLiteral("properties"),
                       QVariant::fromValue(JTJsonOrderedObject{{QStringLiteral("check out"), QVariant::fromValue(checkOut)}})});
    // The media list holds one image, linked to the item when it has a link.
    if (!imgLink.isEmpty()) {
        JTJsonOrderedObject media{{QStringLiteral("type"), QStringLiteral("image")}, {QStringLiteral("src"), imgLink}};
        appendUnlessEmpty(media, QStringLiteral("href"), itemLink);
        attachment.append({QStringLiteral("media"), QVariantList{QVariant::fromValue(media)}});
    }
    return JTJsonWriter().stringWithObject(QVariant::fromValue(attachment));
}

QString GRFacebookAttachment::actionLinks(const QString &link)
{
    // The action links form an array of one object whose text is this literal string.
    const JTJsonOrderedObject action{{QStringLiteral("text"), QStringLiteral("links.post")}, {QStringLiteral("href"), link}};
    return JTJsonWriter().stringWithObject(QVariantList{QVariant::fromValue(action)});
}
