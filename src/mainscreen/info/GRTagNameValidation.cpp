/*
 * Checks a proposed feed or folder name and builds the localized texts of the refusals. check
 * applies the rules in a fixed order and returns the first one that fails: an empty name, then a
 * forbidden character, then a title already used by another tag of the account. Callers pass the
 * name through trimmedName before checking it.
 */
#include "mainscreen/info/GRTagNameValidation.h"

#include "platform/foundation/StringsTable.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"

namespace {

// The ideographic comma that separates the characters in the refusal.
constexpr QChar kListSeparator(0x3001);

} // namespace

const QString &GRTagNameValidation::forbiddenCharacters()
{
    // A function-local static built once. forbiddenCharacterMessage reads front(), so the string
    // must not be empty.
    static const QString characters = QStringLiteral("\"<>?&/\\^");
    return characters;
}

QString GRTagNameValidation::trimmedName(const QString &typed)
{
    // QString::trimmed removes leading and trailing whitespace, line breaks included, and keeps
    // inner spaces.
    return typed.trimmed();
}

bool GRTagNameValidation::containsForbiddenCharacter(const QString &name)
{
    for (const QChar character : forbiddenCharacters())
        if (name.contains(character))
            return true;
    return false;
}

GRTag *GRTagNameValidation::nodeTitled(GRAccount *account, const QString &name, const GRTag *except)
{
    if (!account)
        return nullptr;
    // A linear scan over all tags with exact, case-sensitive comparison, so "News" and "news"
    // count as different titles.
    for (GRTag *tag : account->tags())
        if (tag != except && tag->title() == name)
            return tag;
    return nullptr;
}

GRTagNameValidation::Result GRTagNameValidation::check(GRAccount *account, const QString &name, const GRTag *except)
{
    // The order matters: an empty name is reported as Empty, never as Taken.
    if (name.isEmpty())
        return Empty;
    if (containsForbiddenCharacter(name))
        return ForbiddenCharacter;
    // With a null account no tag is found, so a name free of forbidden characters passes as Valid.
    if (nodeTitled(account, name, except))
        return Taken;
    return Valid;
}

QString GRTagNameValidation::failureTitle()
{
    return foundation::localizedString(QStringLiteral("alert_title_oeration_failed"), QStringLiteral("Operation failed"));
}

QString GRTagNameValidation::forbiddenCharacterMessage(const QString &name)
{
    // The first character is added alone, then the separator and a character for each remaining
    // one: for the characters a, b and c the list reads a、b、c.
    QString list(forbiddenCharacters().front());
    for (const QChar character : forbiddenCharacters().mid(1))
        list += kListSeparator + QString(character);
    const QString explanation = foundation::localizedString(
        QStringLiteral("alert_message_charactor_error"),
        QStringLiteral(" is not a valid tag name. The following characters are not allowed: "));
    // The name is wrapped in double quotes and followed by the localized explanation, then the
    // list.
    return QStringLiteral("\"%1\" %2 %3").arg(name, explanation, list);
}

QString GRTagNameValidation::takenMessage()
{
    return foundation::localizedString(QStringLiteral("alert_message_oeration_failed"),
                                       QStringLiteral("The name you want to modify has been exist!"));
}
