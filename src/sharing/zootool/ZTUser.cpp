/*
 * Maps a member between the service's key-value form and typed fields, using the shared conversion
 * helpers in both directions. Text and numbers round-trip only when present, and URLs that fail
 * strict parsing are dropped.
 */
#include "sharing/zootool/ZTUser.h"

#include "sharing/zootool/ZTValueConversion.h"

using namespace ZTValueConversion;

// A missing "elsewhere" key yields an invalid variant, which putRaw later skips; a missing or
// non-numeric "added" becomes the epoch.
ZTUser::ZTUser(const QVariantMap &d)
    : username(text(d, QStringLiteral("username"))), email(text(d, QStringLiteral("email"))),
      location(text(d, QStringLiteral("location"))), bio(text(d, QStringLiteral("bio"))),
      website(url(d, QStringLiteral("website"))), avatar(url(d, QStringLiteral("avatar"))),
      profile(url(d, QStringLiteral("profile"))), tinyurl(url(d, QStringLiteral("tinyurl"))),
      elsewhere(d.value(QStringLiteral("elsewhere"))), added(date(d, QStringLiteral("added"))),
      name(text(d, QStringLiteral("name"))), entries(number(d, QStringLiteral("entries"))),
      following(number(d, QStringLiteral("following"))), followers(number(d, QStringLiteral("followers")))
{
}

QVariantMap ZTUser::dictionary() const
{
    QVariantMap d;
    putText(d, QStringLiteral("username"), username);
    putText(d, QStringLiteral("email"), email);
    putText(d, QStringLiteral("location"), location);
    putText(d, QStringLiteral("bio"), bio);
    putUrl(d, QStringLiteral("website"), website);
    putUrl(d, QStringLiteral("avatar"), avatar);
    putUrl(d, QStringLiteral("profile"), profile);
    putUrl(d, QStringLiteral("tinyurl"), tinyurl);
    putRaw(d, QStringLiteral("elsewhere"), elsewhere);
    // The epoch fallback is a valid date, so a user read without "added" writes it back as "0".
    putDate(d, QStringLiteral("added"), added);
    putText(d, QStringLiteral("name"), name);
    putNumber(d, QStringLiteral("entries"), entries);
    putNumber(d, QStringLiteral("following"), following);
    putNumber(d, QStringLiteral("followers"), followers);
    return d;
}
