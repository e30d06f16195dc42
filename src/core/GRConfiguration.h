#pragma once

#include "platform/foundation/Observable.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace foundation {
class UserDefaults;
}
class GRPrivateUserDefaults;

inline const QString GRConfigurationDidChangeNotification = QStringLiteral("GRConfigurationDidChangeNotification");
inline const QString GRConfigurationChangedKey = QStringLiteral("GRConfigurationChangedKey");
inline const QString GRConfigurationChangedNewValue = QStringLiteral("GRConfigurationChangedNewValue");
inline const QString GRConfigurationChangedOldValue = QStringLiteral("GRConfigurationChangedOldValue");

// The application's settings. A few public keys and the device-wide records live in the standard
// user defaults; every other key lives in the current account's settings file, so each account
// keeps its own options. Generic writes are announced with GRConfigurationDidChangeNotification;
// the accessors marked "observable" also send key-value changes under their property name.
//
// Writes come from the main thread; reads are safe from any thread.
class GRConfiguration : public QObject, public foundation::Observable {
public:
    static GRConfiguration *sharedInstance();

    // A configuration over the given device-wide defaults (tests make their own).
    explicit GRConfiguration(foundation::UserDefaults &defaults);
    ~GRConfiguration() override;

    // Generic access: public keys go to the standard user defaults, the others to the current
    // account's settings (nothing while no account is current). An invalid value removes the key.
    // Property names of the observable accessors answer their typed value, for change records.
    QVariant valueForKey(const QString &key) const override;
    QVariant objectForKey(const QString &key) const { return valueForKey(key); }
    void setValue(const QVariant &value, const QString &key);
    void setObject(const QVariant &value, const QString &key) { setValue(value, key); }
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    float floatForKey(const QString &key) const;
    void setBool(bool value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setFloat(float value, const QString &key);

    void registerDefaults(const QVariantMap &defaults);
    // Hands the current account's settings, then the standard user defaults, to the file writer;
    // the caller does not wait for the disk.
    void synchronize();
    // synchronize(), then waits (bounded) until both files hold the values; false when a write
    // failed or did not finish in time. For the moments the application may end after.
    bool synchronizeAndWait();

    // Configured Google accounts: maps with "AccountEmail" and "AccountPassword".
    QVariantList accounts() const;
    void addAccount(const QVariantMap &account);
    void removeAccount(const QVariantMap &account);
    bool removeAccountByEmail(const QString &email);
    void updateAccount(const QVariantMap &account, int index);
    bool containsAccountByEmail(const QString &email) const;
    // The entry of the current account; empty when none matches.
    QVariantMap currentAccountDictionary() const;
    void insertObjectInAccountsAtIndex(const QVariantMap &account, int index);
    void removeObjectFromAccountsAtIndex(int index);
    void updateObjectFromAccountsAtIndex(int index, const QVariantMap &account);

    // "" when no account is current. Setting it switches the settings file (observable).
    QString currentAccountEmail() const;
    void setCurrentAccountEmail(const QString &email);

    // Device-wide records.
    QString versionString() const;
    void setVersionString(const QString &version);
    QVariantList positions() const;
    void setPositions(const QVariantList &positions);
    bool needHintForDragPane() const;
    void setNeedHintForDragPane(bool need);
    bool needHintForDragEdge() const;
    void setNeedHintForDragEdge(bool need);
    bool appLaunched() const;
    void setAppLaunched(bool launched);
    // The single account of the older layout.
    QString accountEmail() const;
    void setAccountEmail(const QString &email);
    QString accountPassword() const;
    void setAccountPassword(const QString &password);

    // Settings of the current account.
    int swipeMode() const; // observable
    void setSwipeMode(int mode);
    int themeStyle() const; // observable
    void setThemeStyle(int style);
    int tagsShowType() const;
    void setTagsShowType(int type);
    bool showNewItems() const; // observable
    void setShowNewItems(bool show);
    int feedSortType() const; // observable
    void setFeedSortType(int type);
    int downloadImages() const; // observable
    void setDownloadImages(int mode);
    int downloadFullPost() const; // observable
    void setDownloadFullPost(int mode);
    bool loadSummary() const; // observable
    void setLoadSummary(bool load);
    QString fontFamily() const; // observable
    void setFontFamily(const QString &family);
    int fontSize() const; // observable
    void setFontSize(int size);
    int showingGroup() const; // observable
    void setShowingGroup(int group);
    bool synchronizeItems() const;
    void setSynchronizeItems(bool synchronize);
    bool sortByOldest() const;
    void setSortByOldest(bool oldestFirst);
    int shortenType() const;
    void setShortenType(int type);
    bool showUnreadBadge() const;
    void setShowUnreadBadge(bool show);
    bool showMarkAllAsReadAlert() const;
    void setShowMarkAllAsReadAlert(bool show);
    bool showKeepUnreadAlert() const;
    void setShowKeepUnreadAlert(bool show);
    // Items per stream request, from the stored code: 2 -> 25, 3 -> 50, 4 -> 100, else 15.
    int recentItemsCount() const;
    void setRecentItemsCount(int code);
    QVariantMap deliciousAccessToken() const;
    void setDeliciousAccessToken(const QVariantMap &token);

    // Names of the enabled sharing services, in the share list's order.
    QStringList availableIntegrations() const;

    static QString applicationName();
    static QString applicationBitlyUrl();
    static QString applicationiTunesURL();

private:
    static std::unique_ptr<GRPrivateUserDefaults> openAccountSettings(const QString &email);
    bool isPublicKey(const QString &key) const { return m_publicKeys.contains(key); }
    QVariant settingForKey(const QString &key) const;
    void storeSetting(const QVariant &value, const QString &key);
    // The account just made current takes the settings changed while none was.
    void takeOverSignedOutSettings();
    void setObservedValue(const QString &property, const QVariant &value, const QString &key);
    void applyFontCorrections();

    foundation::UserDefaults &m_defaults;
    const QSet<QString> m_publicKeys;
    // Guards the settings file and the pending defaults against readers on other threads.
    mutable QMutex m_mutex;
    std::unique_ptr<GRPrivateUserDefaults> m_privateUserDefaults;
    std::unique_ptr<QVariantMap> m_pendingDefaults;
    // What a new account starts with: read while no account is current.
    mutable std::optional<QVariantMap> m_newAccountDefaults;
};
