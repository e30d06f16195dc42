#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>

namespace foundation {
class Error;
class KeyedArchiver;
class KeyedUnarchiver;
}

// The errors reported during one session: every one is counted, the first ten are kept.
class TallyErrorLog {
public:
    struct Entry {
        QDateTime time;
        QString errorId;
        QString message;
        QString exception;
    };

    // The text of an exception: its type, a colon, a space and what it says; "nil" without one.
    static QString exceptionText(const std::exception *exception);
    // The error's description, a colon, a space and its failure reason; "nil" for no error.
    static QString errorText(const foundation::Error &error);

    // A missing id or message is kept as an empty text.
    void recordError(const QString &errorId, const QString &message, const QString &exceptionText);

    const QList<Entry> &errors() const { return m_errors; }
    qint32 totalErrorCount() const { return m_totalErrorCount; }

    // Fields 25 to 27 of the session record.
    void appendRecord(QByteArray &data) const;

    void encodeWithCoder(foundation::KeyedArchiver &coder) const;
    // False when an archived entry is not a date and three texts.
    bool decodeFromCoder(foundation::KeyedUnarchiver &coder);

private:
    QList<Entry> m_errors;
    qint32 m_totalErrorCount = 0;
};
