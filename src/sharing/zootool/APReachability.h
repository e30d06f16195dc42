#pragma once

#include "platform/system/ReachabilityFlags.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// Watches the route to one host or address and posts "kNetworkReachabilityChangedNotification",
// with itself as object, whenever the platform says it may have changed.
class APReachability : public QObject {
    Q_OBJECT
public:
    static inline const QString ChangedNotification = QStringLiteral("kNetworkReachabilityChangedNotification");
    enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    static std::unique_ptr<APReachability> reachabilityWithHostName(const QString &hostName);
    static std::unique_ptr<APReachability> reachabilityWithAddress(quint32 ipv4Address);
    static std::unique_ptr<APReachability> reachabilityForInternetConnection();
    // The link-local network (169.254.0.0), reachable only directly.
    static std::unique_ptr<APReachability> reachabilityForLocalWiFi();

    bool startNotifier();
    void stopNotifier();
    NetworkStatus currentReachabilityStatus() const;
    bool connectionRequired() const;

    // The status the flags give: by the local Wi-Fi rule, or by the general one.
    static NetworkStatus statusForFlags(sys::ReachabilityFlags flags, bool localWiFi);

private:
    APReachability(QString hostName, std::optional<quint32> address, bool localWiFi);
    std::optional<sys::ReachabilityFlags> flags() const;

    QString m_hostName;
    std::optional<quint32> m_address;
    bool m_localWiFi = false;
    QMetaObject::Connection m_notifier;
};
