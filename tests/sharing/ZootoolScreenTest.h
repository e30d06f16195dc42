#pragma once

#include "net/Endpoints.h"
#include "sharing/SharingScreenTest.h"
#include "sharing/clients/FakeZootool.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/zootool/GRZootoolAccount.h"
#include "sharing/zootool/ZTProxy.h"

// A sharing screen test with Zootool served by a fake that knows the user "zoo" with the password
// "keeper"; the stored Zootool pair starts as "stored" / "stored".
class ZootoolScreenTest : public SharingScreenTest {
protected:
    static inline const QString kUser = QStringLiteral("zoo");
    static inline const QString kPassword = QStringLiteral("keeper");

    void SetUp() override
    {
        SharingScreenTest::SetUp();
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Zootool, zootool.server.baseUrl());
        ZTProxy::defaultProxy().doNotUseCredential();
        storePair(QStringLiteral("stored"), QStringLiteral("stored"));
    }

    void storePair(const QString &user, const QString &password)
    {
        settings().setValue(user, GRZootoolAccount::UsernameKey);
        settings().setValue(password, GRZootoolAccount::PasswordKey);
    }
    QString stored(const QString &key) { return settings().valueForKey(key).toString(); }
    // The values of the last save the service received.
    QMap<QString, QString> lastSave() const { return testsupport::decodedPairs(zootool.server.lastRequest().query); }
    bool progressCalls(qsizetype count)
    {
        return QTest::qWaitFor([&] { return progress.calls.size() >= count; }, 10000);
    }

    testsupport::FakeZootool zootool{kUser, kPassword};
};
