#pragma once

#include <QDateTime>
#include <QString>

namespace foundation {
class KeyedArchiver;
class KeyedUnarchiver;
}

// What an embedding application tells about its user: an id, a gender and an age (kept as a
// birth date).
class TallyUserFacts {
public:
    enum Gender : qint32 { NotGiven = -1, Female = 0, Male = 1 };
    static constexpr int YoungestAge = 1;
    static constexpr int OldestAge = 150;

    // The id, or the empty text when none was given.
    QString userID() const { return m_userID.isNull() ? QString("") : m_userID; }
    void setUserID(const QString &userID) { m_userID = userID; }

    qint32 gender() const { return m_gender; }
    // "m" is male, "f" female; anything else (upper case included) is not given.
    void setGender(const QString &gender);

    // None when no age was given.
    const QDateTime &birthDate() const { return m_birthDate; }
    // 1 January, 00:00 local time, of this year less the age; ages outside 1 to 150 are ignored.
    void setAge(int years);

    void encodeWithCoder(foundation::KeyedArchiver &coder) const;
    bool decodeFromCoder(foundation::KeyedUnarchiver &coder);

private:
    QString m_userID;
    qint32 m_gender = NotGiven;
    QDateTime m_birthDate;
};
