/*
 * Edits and reads stream ids by finding the first "user/" and working on what follows it.
 */
#include "reader/model/GRStreamId.h"

namespace {
const QString userPrefix = QStringLiteral("user/");
}

QString GRStreamId::fullIDWithShortIDAndUserID(const QString &shortId, const QString &userId)
{
    const qsizetype user = shortId.indexOf(userPrefix);
    // Exactly one character after "user/" is replaced: with user id 123, "user/-/label/Tech"
    // becomes "user/123/label/Tech". With nothing after "user/", the id comes back unchanged.
    if (userId.isEmpty() || user < 0 || user + userPrefix.size() >= shortId.size())
        return shortId;
    QString id = shortId;
    return id.replace(user + userPrefix.size(), 1, userId);
}

QString GRStreamId::fullIDWithShortIDAndLanguage(const QString &id, const QString &language)
{
    return language.isEmpty() ? id : id + language;
}

QString GRStreamId::idByReplacingIdWithNewId(const QString &id, const QString &newId)
{
    const qsizetype user = id.indexOf(userPrefix);
    if (user < 0)
        return id;
    const qsizetype start = user + userPrefix.size();
    // The user part runs to the first "/state" after it: "user/1/state/x" with new id 9 gives
    // "user/9/state/x".
    const qsizetype state = id.indexOf(QStringLiteral("/state"), start);
    if (state < 0)
        return id;
    QString replaced = id;
    return replaced.replace(start, state - start, newId);
}

QString GRStreamId::extractUserIDFromID(const QString &id)
{
    const qsizetype user = id.indexOf(userPrefix);
    // Misses return an empty string, not a null one.
    if (user < 0)
        return QStringLiteral("");
    const qsizetype start = user + userPrefix.size();
    const qsizetype end = id.indexOf(u'/', start);
    if (end < 0)
        return QStringLiteral("");
    return id.mid(start, end - start);
}

QString GRStreamId::extractTitleById(const QString &id)
{
    // A trailing "/" gives an empty title.
    const qsizetype slash = id.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return id.mid(slash + 1);
}
