#include "sharing/facebook/GRFacebookAttachment.h"

#include "core/GRConfiguration.h"
#include "json/JTJsonWriter.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

void insertUnlessEmpty(QVariantMap &object, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        object.insert(name, value);
}

} // namespace

QString GRFacebookAttachment::json() const
{
    QVariantMap attachment;
    insertUnlessEmpty(attachment, QStringLiteral("name"), itemTitle);
    insertUnlessEmpty(attachment, QStringLiteral("href"), itemLink);
    insertUnlessEmpty(attachment, QStringLiteral("description"), itemSummary);
    attachment.insert(QStringLiteral("properties"),
                      QVariantMap{{QStringLiteral("check out"),
                                   QVariantMap{{QStringLiteral("text"), GRConfiguration::applicationName()},
                                               {QStringLiteral("href"), GRConfiguration::applicationiTunesURL()}}}});
    if (!imgLink.isEmpty()) {
        QVariantMap media{{QStringLiteral("type"), QStringLiteral("image")}, {QStringLiteral("src"), imgLink}};
        insertUnlessEmpty(media, QStringLiteral("href"), itemLink);
        attachment.insert(QStringLiteral("media"), QVariantList{media});
    }
    return JTJsonWriter().stringWithObject(attachment);
}

QString GRFacebookAttachment::actionLinks(const QString &link)
{
    return JTJsonWriter().stringWithObject(
        QVariantList{QVariantMap{{QStringLiteral("text"), QStringLiteral("links.post")}, {QStringLiteral("href"), link}}});
}
