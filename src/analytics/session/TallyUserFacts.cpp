/*
 * Holds the facts about the user and writes them to, or reads them from, a keyed archive under
 * three keys, with the birth date stored under the age key.
 */
#include "analytics/session/TallyUserFacts.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {
const QString UserIDKey = QStringLiteral("userID");
const QString GenderKey = QStringLiteral("gender");
const QString AgeKey = QStringLiteral("age");
} // namespace

void TallyUserFacts::setGender(const QString &gender)
{
    if (gender == QLatin1String("m"))
        m_gender = Male;
    else if (gender == QLatin1String("f"))
        m_gender = Female;
    else
        m_gender = NotGiven;
}

void TallyUserFacts::setAge(int years)
{
    if (years < YoungestAge || years > OldestAge)
        return;
    const int thisYear = foundation::Clock::current().now().toLocalTime().date().year();
    // An age of 30 gives 1 January of the year 30 before the current local year; the month and day
    // of birth are not kept.
    m_birthDate = QDateTime(QDate(thisYear - years, 1, 1), QTime(0, 0), Qt::LocalTime);
}

void TallyUserFacts::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    // A null id and an invalid date are written as empty values, which decoding turns back into a
    // null id and an invalid date.
    coder.encodeObject(m_userID.isNull() ? QVariant() : QVariant(m_userID), UserIDKey);
    coder.encodeInt32(m_gender, GenderKey);
    coder.encodeObject(m_birthDate.isValid() ? QVariant(m_birthDate) : QVariant(), AgeKey);
}

bool TallyUserFacts::decodeFromCoder(foundation::KeyedUnarchiver &coder)
{
    const QVariant userID = coder.decodeObject(UserIDKey);
    const QVariant birthDate = coder.decodeObject(AgeKey);
    // A value of the wrong type fails the whole decode before any member changes; the gender is
    // taken as stored, unchecked against the enum.
    if ((userID.isValid() && userID.typeId() != QMetaType::QString)
        || (birthDate.isValid() && birthDate.typeId() != QMetaType::QDateTime))
        return false;
    m_userID = userID.toString();
    if (!userID.isValid())
        m_userID = QString();
    m_gender = coder.decodeInt32(GenderKey);
    m_birthDate = birthDate.toDateTime();
    return true;
}
