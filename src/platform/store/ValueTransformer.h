#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

namespace store {

// Turns the values of transformable attributes into stored bytes and back. Transformers are
// registered by name (process-wide, before stores open); the unnamed default archives any
// QVariant whose type can be streamed (QDataStream).
class ValueTransformer {
public:
    using Forward = std::function<QByteArray(const QVariant &)>;
    using Reverse = std::function<QVariant(const QByteArray &)>;

    static void registerTransformer(const QString &name, Forward forward, Reverse reverse);

    // Bytes for a value; a null value gives null bytes.
    static QByteArray transform(const QString &name, const QVariant &value);
    // The value for stored bytes; null or unreadable bytes give a null value.
    static QVariant reverse(const QString &name, const QByteArray &data);
};

} // namespace store
