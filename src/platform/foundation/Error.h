#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

namespace foundation {

// An error value: a domain, a code, a readable description and an optional underlying cause.
class Error {
public:
    // Transport codes shared with the platform's URL loading system.
    enum TransportCode {
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NotConnectedToInternet = -1009,
    };

    Error() = default;
    Error(QString domain, int code, QString description = {}, QVariantMap userInfo = {});

    bool isNull() const { return m_domain.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString &description() const { return m_description; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    // The error this one was caused by, or nullptr.
    const Error *underlying() const { return m_underlying.get(); }
    Error withUnderlying(const Error &cause) const;

    // "domain code: description", followed by each underlying error on its own line.
    QString toString() const;

    bool operator==(const Error &other) const;

private:
    QString m_domain;
    int m_code = 0;
    QString m_description;
    QVariantMap m_userInfo;
    std::shared_ptr<const Error> m_underlying;
};

} // namespace foundation
