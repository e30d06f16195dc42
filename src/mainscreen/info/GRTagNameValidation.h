#pragma once

#include <QString>

class GRAccount;
class GRTag;

// What the rename and new-folder forms accept as the name of a feed or folder: trimmed of blanks
// and line breaks, free of the characters a label id cannot hold, and not the title of another
// node of the account. The texts of the refusals.
class GRTagNameValidation {
public:
    enum Result { Valid, Empty, ForbiddenCharacter, Taken };

    // The characters a name may not hold, in the order the refusal lists them.
    static const QString &forbiddenCharacters();
    static QString trimmedName(const QString &typed);
    static bool containsForbiddenCharacter(const QString &name);
    // The node of the account, other than `except`, whose title is the name (exact comparison).
    static GRTag *nodeTitled(GRAccount *account, const QString &name, const GRTag *except);
    // The verdict on a trimmed name; `except` is the node being renamed, if any.
    static Result check(GRAccount *account, const QString &name, const GRTag *except);

    static QString failureTitle();
    static QString forbiddenCharacterMessage(const QString &name);
    static QString takenMessage();
};
