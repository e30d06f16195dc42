/*
 * Holds one shared Zootool account whose saves go through the default ZTProxy. Each save gets a
 * number in m_pendingSaves, so cancelSaves can answer every waiting save and their late replies
 * find nothing left to do.
 */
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
    // isShare true gives public 1, which likeItem sends as public=y.
    item.isPublic = isShare ? 1 : 0;
    item.title = title;
    item.url = QUrl(url);
    // The whole text becomes one list entry. likeItem adds a comma after it, so "news tech" goes
    // out as "news tech,".
    if (!tags.trimmed().isEmpty())
        item.tags = QVariantList{tags};
    const quint64 save = ++m_lastSave;
    m_pendingSaves.emplace(save, std::move(completion));
    // `this` is the static account, which outlives every reply.
    proxy.likeItem(item, [this, &proxy, save](bool saved) {
        auto pending = m_pendingSaves.extract(save);
        // The save was already answered by cancelSaves, so this reply stores nothing and shows no
        // alert.
        if (pending.empty())
            return;
        const std::function<void(bool)> finished = std::move(pending.mapped());
        isZooCoolError = proxy.isZooCoolError();
        if (saved)
            saveAccount();
        else
            GRShareAlerts::showFailed(proxy.lastServerMessage());
        finished(saved);
    });
}

void GRZootoolAccount::cancelSaves()
{
    ZTProxy::defaultProxy().cancelFetches();
    isZooCoolError = true;
    // The map is exchanged out first, so a completion that starts a new save cannot alter the
    // loop.
    for (const auto &[save, completion] : std::exchange(m_pendingSaves, {}))
        completion(false);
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
