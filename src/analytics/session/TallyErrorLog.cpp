/*
 * Keeps one session's errors: recordError() counts every call and stores the first MAX_ERRORS
 * entries stamped with the current clock's time. appendRecord() writes the count and the kept
 * entries into the session record, and the coder methods archive the same two members.
 * exceptionText() and errorText() turn an exception or an error into the text stored as an entry's
 * exception.
 */
#include "analytics/session/TallyErrorLog.h"

#include "analytics/report/TallyProtocolData.h"
#include "analytics/session/TallyLimits.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <cxxabi.h>
#include <cstdlib>
#include <limits>
#include <memory>
#include <typeinfo>

namespace {
const QString ErrorsKey = QStringLiteral("errors");
const QString TotalErrorCountKey = QStringLiteral("totalErrorCount");
const QString FailureReasonKey = QStringLiteral("NSLocalizedFailureReason");
const QString Nil = QStringLiteral("nil");

// Demangles the type name through the Itanium C++ ABI, falling back to the raw name when that
// fails; the unique_ptr frees the buffer __cxa_demangle allocates with malloc.
QString typeName(const std::type_info &type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && readable ? readable.get() : type.name());
}
} // namespace

QString TallyErrorLog::exceptionText(const std::exception *exception)
{
    if (!exception)
        return Nil;
    // typeid on the dereferenced pointer gives the dynamic type, so a std::runtime_error passed as
    // a std::exception pointer shows as "std::runtime_error: " and its message.
    return typeName(typeid(*exception)) + QStringLiteral(": ") + QString::fromUtf8(exception->what());
}

QString TallyErrorLog::errorText(const foundation::Error &error)
{
    if (error.isNull())
        return Nil;
    // Without a failure reason in the user info the text ends right after the colon and space.
    return error.description() + QStringLiteral(": ") + error.userInfo().value(FailureReasonKey).toString();
}

void TallyErrorLog::recordError(const QString &errorId, const QString &message, const QString &exceptionText)
{
    // The total stops at the largest qint32 instead of wrapping to a negative number.
    if (m_totalErrorCount < std::numeric_limits<qint32>::max())
        ++m_totalErrorCount;
    if (m_errors.size() < TallyLimits::MAX_ERRORS)
        m_errors.append({foundation::Clock::current().now(), errorId, message, exceptionText});
}

void TallyErrorLog::appendRecord(QByteArray &data) const
{
    using P = TallyProtocolData;
    P::appendInt(m_totalErrorCount, data);
    const quint16 count = P::cappedCount(m_errors.size());
    P::appendUshort(count, data);
    for (quint16 i = 0; i < count; ++i) {
        const Entry &entry = m_errors.at(i);
        P::appendTimestamp(entry.time, data);
        P::appendString(entry.errorId, data);
        P::appendString(entry.message, data);
        P::appendString(entry.exception, data);
    }
}

void TallyErrorLog::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    QVariantList errors;
    for (const Entry &entry : m_errors)
        errors.append(QVariant(QVariantList{entry.time, entry.errorId, entry.message, entry.exception}));
    coder.encodeObject(errors, ErrorsKey);
    coder.encodeInt32(m_totalErrorCount, TotalErrorCountKey);
}

bool TallyErrorLog::decodeFromCoder(foundation::KeyedUnarchiver &coder)
{
    const QVariant errors = coder.decodeObject(ErrorsKey);
    // A missing errors key is taken as no entries; a value of another kind rejects the whole
    // archive.
    if (errors.isValid() && errors.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &entry : errors.toList()) {
        const QVariantList fields = entry.toList();
        if (entry.typeId() != QMetaType::QVariantList || fields.size() != 4
            || fields.at(0).typeId() != QMetaType::QDateTime)
            return false;
        for (qsizetype i = 1; i < fields.size(); ++i) {
            if (fields.at(i).typeId() != QMetaType::QString)
                return false;
        }
        m_errors.append({fields.at(0).toDateTime(), fields.at(1).toString(), fields.at(2).toString(),
                         fields.at(3).toString()});
    }
    // The total is never below the number of entries read: three entries with a stored count of 0
    // give 3.
    m_totalErrorCount = std::max(coder.decodeInt32(TotalErrorCountKey), qint32(m_errors.size()));
    return true;
}
