/*
 * Holds the lookup keys for each sharing service's host, so code names an endpoint by constant
 * instead of retyping the string. Each string has to match its key in the endpoint configuration
 * exactly, case included, as in readItLater and sinaWeibo.
 */
#pragma once

#include <QString>

// The keys of the sharing services' hosts in the endpoint configuration.
namespace GRShareEndpoints {
inline const QString Pinboard = QStringLiteral("pinboard");
inline const QString Instapaper = QStringLiteral("instapaper");
inline const QString Bitly = QStringLiteral("bitly");
inline const QString TinyURL = QStringLiteral("tinyurl");
inline const QString IsGd = QStringLiteral("isgd");
inline const QString Twitter = QStringLiteral("twitter");
inline const QString ReadItLater = QStringLiteral("readItLater");
inline const QString Delicious = QStringLiteral("delicious");
// Yahoo has separate keys for its login page and for its callback.
inline const QString YahooLogin = QStringLiteral("yahooLogin");
inline const QString YahooCallback = QStringLiteral("yahooCallback");
inline const QString Zootool = QStringLiteral("zootool");
inline const QString SinaWeibo = QStringLiteral("sinaWeibo");
// Facebook likewise has one key for its REST host and one for its web host.
inline const QString FacebookRest = QStringLiteral("facebookRest");
inline const QString FacebookWeb = QStringLiteral("facebookWeb");
inline const QString NoteApplicationStore = QStringLiteral("noteApplicationStore");
} // namespace GRShareEndpoints
