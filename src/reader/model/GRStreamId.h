#pragma once

#include <QString>

// Google Reader stream ids: "user/<user id>/state/com.google/starred", "user/<user id>/label/Tech",
// "feed/http://…". The user part of a state id is "-" until the user id is known.
class GRStreamId {
public:
    // The short id with the character after "user/" (the "-") replaced by the user id;
    // unchanged for an empty user id or an id without "user/".
    static QString fullIDWithShortIDAndUserID(const QString &shortId, const QString &userId);
    // The id with the language appended, unless the language is empty.
    static QString fullIDWithShortIDAndLanguage(const QString &id, const QString &language);
    // For a state id ("user/…/state…") the user part replaced by the new id; any other id
    // (labels included) unchanged.
    static QString idByReplacingIdWithNewId(const QString &id, const QString &newId);
    // The text between "user/" and the next "/"; empty when either is missing.
    static QString extractUserIDFromID(const QString &id);
    // The text after the last "/"; null when there is none.
    static QString extractTitleById(const QString &id);
};
