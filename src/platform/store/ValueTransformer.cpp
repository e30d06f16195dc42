/*
 * Converts the values of transformable attributes to bytes and back. A process-wide registry maps
 * each name to a forward and reverse function pair under a read-write lock, and the empty name
 * falls back to QDataStream archiving of the QVariant itself. Null values become null bytes, and
 * null bytes become a null value, before any transformer is looked up, so a registered transformer
 * never receives them. Each lookup copies the function out of the registry and releases the lock
 * before calling it.
 */
#include "platform/store/ValueTransformer.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

#include <QDataStream>
#include <QIODevice>
#include <QHash>
#include <QReadWriteLock>

namespace store {

namespace {

struct Transformer {
    ValueTransformer::Forward forward;
    ValueTransformer::Reverse reverse;
};

struct Registry {
    QReadWriteLock lock;
    QHash<QString, Transformer> transformers;
};

Registry &registry()
{
    // Built on first use and shared by every thread; the lock guards the hash, not the functions
    // once they are copied out.
    static Registry instance;
    return instance;
}

QByteArray archive(const QVariant &value)
{
    if (!value.metaType().hasRegisteredDataStreamOperators()) {
        // Stored as missing rather than as bytes nobody can read back.
        foundation::log(QStringLiteral("Store cannot archive a value of type %1; it needs QDataStream operators")
                            .arg(QString::fromLatin1(value.metaType().name())));
        return {};
    }
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // The version is fixed on both sides, so bytes written here are read by unarchive with the
    // same format.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << value;
    return data;
}

QVariant unarchive(const QByteArray &data)
{
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_6_4);
    QVariant value;
    stream >> value;
    // A truncated or unreadable stream yields a null QVariant rather than a partly read value.
    return stream.status() == QDataStream::Ok ? value : QVariant();
}

} // namespace

void ValueTransformer::registerTransformer(const QString &name, Forward forward, Reverse reverse)
{
    QF_ASSERT(!name.isEmpty() && forward && reverse);
    QWriteLocker locker(&registry().lock);
    registry().transformers.insert(name, {std::move(forward), std::move(reverse)});
}

QByteArray ValueTransformer::transform(const QString &name, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (name.isEmpty())
        return archive(value);
    Forward forward;
    {
        QReadLocker locker(&registry().lock);
        // The function is copied so it runs after the lock is released; an unregistered name
        // yields an empty function here, which the next line asserts against.
        forward = registry().transformers.value(name).forward;
    }
    QF_ASSERT(forward);
    return forward(value);
}

QVariant ValueTransformer::reverse(const QString &name, const QByteArray &data)
{
    // Only null bytes short-circuit; an empty but non-null array still reaches the transformer or
    // unarchive.
    if (data.isNull())
        return {};
    if (name.isEmpty())
        return unarchive(data);
    Reverse reverse;
    {
        QReadLocker locker(&registry().lock);
        reverse = registry().transformers.value(name).reverse;
    }
    QF_ASSERT(reverse);
    return reverse(data);
}

} // namespace store
