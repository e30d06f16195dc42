#include "sharing/zootool/GRZootoolAccount.h"

#include "core/GRConfiguration.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/zootool/ZTProxy.h"

GRZootoolAccount &GRZootoolAccount::sharedZootoolAccount()
{
    static GRZootoolAccount account;
    return account;
}

void GRZootoolAccount::sendZootool(std::function<void(bool)> completion)
{
    ZTProxy &proxy = ZTProxy::defaultProxy();
    // Kept across launches, as the account's other stored values are.
    proxy.useCredential(username, password, sys::UrlCredential::Persistence::Permanent);
    ZTItem item;
    item.isPublic = isShare ? 1 : 0;
    item.title = title;
    item.url = QUrl(url);
    if (!tags.trimmed().isEmpty())
        item.tags = QVariantList{tags};
    proxy.likeItem(item, [this, &proxy, completion = std::move(completion)](bool saved) {
        isZooCoolError = proxy.isZooCoolError();
        if (saved)
            saveAccount();
        else
            GRShareAlerts::showFailed(proxy.lastServerMessage());
        completion(saved);
    });
}

void GRZootoolAccount::saveAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue(username, UsernameKey);
    configuration->setValue(password, PasswordKey);
    configuration->synchronize();
}

void GRZootoolAccount::resetAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue(QString(""), UsernameKey);
    configuration->setValue(QString(""), PasswordKey);
    configuration->synchronize();
}
