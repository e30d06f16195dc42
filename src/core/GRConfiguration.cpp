/*
 * Routes each setting either to the standard defaults (the three public keys, the account list,
 * the current e-mail and the device records) or to the current account's settings file, which is
 * held in m_privateUserDefaults behind m_mutex. While no account is current, reads fall back from
 * the signed-out changes to the pending registered defaults, then to what a new account would
 * start with, and writes collect in the signed-out map. setCurrentAccountEmail swaps the file,
 * hands over the pending and signed-out values, runs the account hooks and saves, and only then
 * stores the new e-mail. setValue announces every generic write with its old and new values.
 */
#include "core/GRConfiguration.h"

#include "core/CurrentAccountHooks.h"
#include "core/GRPrivateUserDefaults.h"
#include "core/GRUtility.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <utility>

using foundation::UserDefaults;

namespace {
const QString AccountsKey = QStringLiteral("GRAccounts");
const QString CurrentAccountEmailKey = QStringLiteral("GRCurrentAccountEmail");
// Account settings changed while no account is current, until an account takes them over.
const QString SignedOutSettingsKey = QStringLiteral("GRSignedOutSettings");
const QString AccountEmailEntryKey = QStringLiteral("AccountEmail");

const QString FontSizeKey = QStringLiteral("GRFontSize");
const QString FontFamilyKey = QStringLiteral("GRFontFamily");
// applyFontCorrections resets any size at or below SmallestFontSize to StandardFontSize; for
// example, a stored 8 becomes 17.
const int SmallestFontSize = 9;
const int StandardFontSize = 17;
const QString StandardFontFamily = QStringLiteral("Helvetica");

// Property names of the observable accessors, answered by valueForKey for change records.
using PropertyReader = std::function<QVariant(const GRConfiguration &)>;
// Each reader calls the typed getter, so a change record holds, say, showNewItems as a bool rather
// than its stored 0 or 1, and a null fontFamily as an invalid QVariant.
const QHash<QString, PropertyReader> &observableProperties()
{
    static const QHash<QString, PropertyReader> properties = {
        {"currentAccountEmail", [](const GRConfiguration &c) { return QVariant(c.currentAccountEmail()); }},
        {"swipeMode", [](const GRConfiguration &c) { return QVariant(c.swipeMode()); }},
        {"themeStyle", [](const GRConfiguration &c) { return QVariant(c.themeStyle()); }},
        {"showNewItems", [](const GRConfiguration &c) { return QVariant(c.showNewItems()); }},
        {"feedSortType", [](const GRConfiguration &c) { return QVariant(c.feedSortType()); }},
        {"downloadImages", [](const GRConfiguration &c) { return QVariant(c.downloadImages()); }},
        {"downloadFullPost", [](const GRConfiguration &c) { return QVariant(c.downloadFullPost()); }},
        {"loadSummary", [](const GRConfiguration &c) { return QVariant(c.loadSummary()); }},
        {"fontFamily",
         [](const GRConfiguration &c) { return c.fontFamily().isNull() ? QVariant() : QVariant(c.fontFamily()); }},
        {"fontSize", [](const GRConfiguration &c) { return QVariant(c.fontSize()); }},
        {"showingGroup", [](const GRConfiguration &c) { return QVariant(c.showingGroup()); }},
    };
    return properties;
}

// Share list order; each service is offered when its switch in the account's settings is on.
const QList<std::pair<QString, QString>> &integrationSwitches()
{
    static const QList<std::pair<QString, QString>> switches = {
        {"Note", "isNoteOn"},
        {"Email", "isEmailOn"},
        {"Twitter", "isTwitterOn"},
        {"Facebook", "isFacebookOn"},
        {"ReadItLater", "isReadItLaterOn"},
        {"Instapaper", "isInstapaperOn"},
        {"Delicious", "isDeliciousOn"},
        {"Evernote", "isEvernoteOn"},
        {"Pinboard", "isPinBoardOn"},
        {"SinaMiniBlog", "isSinaWeiBoOn"},
        {"Zootool", "isZootoolOn"},
        {"Safari", "isOpenInSafariOn"},
        {"CopyLink", "isCopyLinkOn"},
        {"GMobilizer", "isGMobilizerOn"},
        {"IMobilizer", "isIMobilizerOn"},
    };
    return switches;
}
} // namespace

GRConfiguration *GRConfiguration::sharedInstance()
{
    // Built once, on the first call, over the standard user defaults.
    static GRConfiguration instance(UserDefaults::standardUserDefaults());
    return &instance;
}

GRConfiguration::GRConfiguration(UserDefaults &defaults)
    : m_defaults(defaults)
    , m_publicKeys({"GRVersion", "GRAccountEmail", "GRAccountPassword"})
{
    // Registered values are only fallbacks, so stored ones win; on a first launch the current
    // e-mail reads as "".
    m_defaults.registerDefaults(
        {{"GRPositions", QVariantList()}, {AccountsKey, QVariantList()}, {CurrentAccountEmailKey, QString("")}});
    const QString email = currentAccountEmail();
    // Exactly one of the two is set here: the account's file when an e-mail is current, otherwise
    // the map that collects registerDefaults calls for the first account made current.
    if (!email.isEmpty())
        m_privateUserDefaults = openAccountSettings(email);
    else
        m_pendingDefaults = std::make_unique<QVariantMap>();
}

GRConfiguration::~GRConfiguration() = default;

std::unique_ptr<GRPrivateUserDefaults> GRConfiguration::openAccountSettings(const QString &email)
{
    // A new account starts from the settings schema's defaults.
    return std::make_unique<GRPrivateUserDefaults>(email, GRUtility::defaultsWithPlistFile("Root"));
}

// Generic access

QVariant GRConfiguration::settingForKey(const QString &key) const
{
    // Public keys are read straight from the standard defaults, without taking m_mutex.
    if (isPublicKey(key))
        return m_defaults.objectForKey(key);
    // The lock is held through the return, so another thread cannot swap the settings file while
    // the value is being read.
    QMutexLocker lock(&m_mutex);
    if (m_privateUserDefaults)
        return m_privateUserDefaults->valueForKey(key);
    // Signed out, the settings read as a new account would start with them.
    const QVariantMap changed = m_defaults.objectForKey(SignedOutSettingsKey).toMap();
    if (changed.contains(key))
        return changed.value(key);
    if (m_pendingDefaults && m_pendingDefaults->contains(key))
        return m_pendingDefaults->value(key);
    // Built on the first signed-out read that misses, then cached in the mutable member; the
    // schema values are inserted over otherDefaults, so they win on a shared key.
    if (!m_newAccountDefaults) {
        m_newAccountDefaults = GRPrivateUserDefaults::otherDefaults();
        m_newAccountDefaults->insert(GRUtility::defaultsWithPlistFile(QStringLiteral("Root")));
    }
    return m_newAccountDefaults->value(key);
}

void GRConfiguration::storeSetting(const QVariant &value, const QString &key)
{
    if (isPublicKey(key)) {
        m_defaults.setObject(value, key);
        return;
    }
    // A value that foundation::isNullValue reports as null becomes an invalid QVariant, which
    // removes the key from whichever store receives it.
    const QVariant stored = foundation::isNullValue(value) ? QVariant() : value;
    {
        QMutexLocker lock(&m_mutex);
        if (m_privateUserDefaults) {
            m_privateUserDefaults->setValue(stored, key);
            return;
        }
    }
    // Kept (in the owner-only standard settings) for the next account made current.
    QVariantMap changed = m_defaults.objectForKey(SignedOutSettingsKey).toMap();
    // Signed out, setting GRTheme to 2 stores {GRTheme: 2}; a later null write erases that entry,
    // so reads fall back to the pending or new-account defaults again.
    if (stored.isValid())
        changed.insert(key, stored);
    else
        changed.remove(key);
    m_defaults.setObject(changed, SignedOutSettingsKey);
}

void GRConfiguration::takeOverSignedOutSettings()
{
    const QVariantMap changed = m_defaults.objectForKey(SignedOutSettingsKey).toMap();
    // Checked before locking; when no account is current the map is left in place for a later one.
    if (changed.isEmpty())
        return;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_privateUserDefaults)
            return;
        // The signed-out values overwrite the account's stored ones for the same keys.
        for (auto entry = changed.constBegin(); entry != changed.constEnd(); ++entry)
            m_privateUserDefaults->setValue(entry.value(), entry.key());
    }
    // Removed only after the copy, so an early return while signed out keeps the values.
    m_defaults.removeObject(SignedOutSettingsKey);
}

QVariant GRConfiguration::valueForKey(const QString &key) const
{
    // Property names are checked first, so a setting key equal to one of them would never reach
    // settingForKey.
    const auto property = observableProperties().constFind(key);
    if (property != observableProperties().constEnd())
        return (*property)(*this);
    return settingForKey(key);
}

void GRConfiguration::setValue(const QVariant &value, const QString &key)
{
    // The old value is read before storing so the notification can carry both; an invalid new or
    // old value is left out of userInfo rather than posted.
    const QVariant oldValue = settingForKey(key);
    storeSetting(value, key);
    QVariantMap userInfo{{GRConfigurationChangedKey, key}};
    if (value.isValid())
        userInfo.insert(GRConfigurationChangedNewValue, value);
    if (oldValue.isValid())
        userInfo.insert(GRConfigurationChangedOldValue, oldValue);
    // Posted on every call, even when the value did not change, with this configuration as the
    // sender.
    foundation::NotificationCenter::defaultCenter().post(GRConfigurationDidChangeNotification, this, userInfo);
}

bool GRConfiguration::boolForKey(const QString &key) const
{
    return foundation::boolValue(settingForKey(key));
}

qint64 GRConfiguration::integerForKey(const QString &key) const
{
    return foundation::integerValue(settingForKey(key));
}

float GRConfiguration::floatForKey(const QString &key) const
{
    return float(foundation::doubleValue(settingForKey(key)));
}

void GRConfiguration::setBool(bool value, const QString &key)
{
    setValue(value, key);
}

void GRConfiguration::setInteger(qint64 value, const QString &key)
{
    setValue(value, key);
}

void GRConfiguration::setFloat(float value, const QString &key)
{
    // Widened to double for storage; floatForKey narrows it back, and that round trip returns the
    // same float.
    setValue(double(value), key);
}

void GRConfiguration::setObservedValue(const QString &property, const QVariant &value, const QString &key)
{
    // Besides the generic notification from setValue, the write is wrapped in the property's
    // key-value change, whose values valueForKey answers through the typed getter.
    changeValueForKey(property, [&] { setValue(value, key); });
}

void GRConfiguration::registerDefaults(const QVariantMap &defaults)
{
    QVariantMap publicDefaults;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_privateUserDefaults) {
            // Kept for the first account made current; dropped when this configuration began with one.
            if (m_pendingDefaults)
                m_pendingDefaults->insert(defaults);
            return;
        }
        // Private keys register on the account's file under the lock; public ones are collected
        // and sent to the standard defaults after the lock is released.
        for (auto entry = defaults.constBegin(); entry != defaults.constEnd(); ++entry) {
            if (isPublicKey(entry.key()))
                publicDefaults.insert(entry.key(), entry.value());
            else
                m_privateUserDefaults->registerValue(entry.value(), entry.key());
        }
    }
    if (!publicDefaults.isEmpty())
        m_defaults.registerDefaults(publicDefaults);
}

void GRConfiguration::synchronize()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_privateUserDefaults)
            m_privateUserDefaults->synchronize();
    }
    // The account file is handed to the writer first, then the standard defaults, both without
    // waiting.
    m_defaults.synchronize();
}

bool GRConfiguration::synchronizeAndWait()
{
    bool saved = true;
    {
        QMutexLocker lock(&m_mutex);
        if (m_privateUserDefaults)
            saved = m_privateUserDefaults->synchronizeAndWait();
    }
    // m_defaults is waited on even when the account file failed, because saved was computed before
    // the && and the call comes first.
    return m_defaults.synchronizeAndWait() && saved;
}

// Accounts

QVariantList GRConfiguration::accounts() const
{
    return m_defaults.arrayForKey(AccountsKey);
}

void GRConfiguration::insertObjectInAccountsAtIndex(const QVariantMap &account, int index)
{
    QVariantList list = accounts();
    // An index equal to the count appends.
    QF_ASSERT(index >= 0 && index <= list.size());
    list.insert(index, account);
    m_defaults.setObject(list, AccountsKey);
}

void GRConfiguration::removeObjectFromAccountsAtIndex(int index)
{
    QVariantList list = accounts();
    QF_ASSERT(index >= 0 && index < list.size());
    list.removeAt(index);
    m_defaults.setObject(list, AccountsKey);
}

void GRConfiguration::updateObjectFromAccountsAtIndex(int index, const QVariantMap &account)
{
    QVariantList list = accounts();
    QF_ASSERT(index >= 0 && index < list.size());
    list[index] = account;
    m_defaults.setObject(list, AccountsKey);
}

void GRConfiguration::addAccount(const QVariantMap &account)
{
    const QString email = account.value(AccountEmailEntryKey).toString();
    // An e-mail already listed is ignored without switching; a new account is appended and made
    // current, which opens its settings file.
    if (containsAccountByEmail(email))
        return;
    insertObjectInAccountsAtIndex(account, int(accounts().size()));
    setCurrentAccountEmail(email);
}

void GRConfiguration::removeAccount(const QVariantMap &account)
{
    // Matched by whole-map equality, so an entry that differs in any field, such as the password,
    // is not removed.
    const int index = int(accounts().indexOf(QVariant(account)));
    if (index < 0)
        return;
    removeObjectFromAccountsAtIndex(index);

    const QString email = account.value(AccountEmailEntryKey).toString();
    if (email.isEmpty())
        return;
    if (email == currentAccountEmail()) {
        // The open settings keep serving from memory but are no longer stored.
        QMutexLocker lock(&m_mutex);
        if (m_privateUserDefaults)
            m_privateUserDefaults->removeFile();
        return;
    }
    // Another account's file is opened only so it can be deleted.
    openAccountSettings(email)->removeFile();
}

bool GRConfiguration::removeAccountByEmail(const QString &email)
{
    if (email.isNull())
        return false;
    for (const QVariant &entry : accounts()) {
        if (entry.toMap().value(AccountEmailEntryKey).toString() == email) {
            removeAccount(entry.toMap());
            return true;
        }
    }
    return false;
}

void GRConfiguration::updateAccount(const QVariantMap &account, int index)
{
    // Out-of-range indexes and empty maps are ignored silently, unlike the asserting ...AtIndex
    // methods.
    if (index >= 0 && index < accounts().size() && !account.isEmpty())
        updateObjectFromAccountsAtIndex(index, account);
}

bool GRConfiguration::containsAccountByEmail(const QString &email) const
{
    if (email.isNull())
        return false;
    const QVariantList list = accounts();
    return std::any_of(list.begin(), list.end(), [&](const QVariant &entry) {
        return entry.toMap().value(AccountEmailEntryKey).toString() == email;
    });
}

QVariantMap GRConfiguration::currentAccountDictionary() const
{
    const QString email = currentAccountEmail();
    // With no current account, "" also matches an entry whose e-mail is missing, since a missing
    // key reads as a null string and null equals "".
    for (const QVariant &entry : accounts()) {
        if (entry.toMap().value(AccountEmailEntryKey).toString() == email)
            return entry.toMap();
    }
    return {};
}

// The current account

QString GRConfiguration::currentAccountEmail() const
{
    return m_defaults.stringForKey(CurrentAccountEmailKey);
}

void GRConfiguration::setCurrentAccountEmail(const QString &email)
{
    // A null e-mail always goes through, so the current account can be cleared even when the
    // stored e-mail already compares equal to it; an unchanged e-mail only reruns the font
    // corrections.
    if (email.isNull() || email != currentAccountEmail()) {
        // An empty e-mail means no account, as at start-up: it has no settings file of its own.
        std::unique_ptr<GRPrivateUserDefaults> opened;
        if (!email.isEmpty())
            opened = openAccountSettings(email);
        {
            QMutexLocker lock(&m_mutex);
            // After the swap, opened holds the previous file so it can close outside the lock;
            // pending defaults go to the first account made current and are then cleared.
            std::swap(opened, m_privateUserDefaults);
            if (m_privateUserDefaults && m_pendingDefaults && !m_pendingDefaults->isEmpty()) {
                m_privateUserDefaults->registerDefaults(*m_pendingDefaults);
                m_pendingDefaults->clear();
            }
        }
        opened.reset(); // the previous account's settings are written as they close
        // Runs after the swap, so the signed-out values land in the new account rather than the
        // previous one.
        takeOverSignedOutSettings();

        // The hooks run once the new file is open but before the e-mail is stored, so
        // currentAccountEmail() inside a hook still returns the previous account.
        CurrentAccountHooks::run();
        synchronize();

        // The e-mail is stored last, inside the property's change, so observers react once the new
        // settings are in place; a null e-mail is stored as an invalid QVariant.
        changeValueForKey("currentAccountEmail", [&] {
            m_defaults.setObject(email.isNull() ? QVariant() : QVariant(email), CurrentAccountEmailKey);
        });
    }
    // Runs on every call, including when the e-mail is unchanged, and each correction is saved at
    // once.
    applyFontCorrections();
}

void GRConfiguration::applyFontCorrections()
{
    if (fontSize() <= SmallestFontSize) {
        setFontSize(StandardFontSize);
        synchronize();
    }
    // The raw setting is checked, not fontFamily(), so only a missing family is replaced and a
    // stored empty string stays.
    if (!settingForKey(FontFamilyKey).isValid()) {
        setFontFamily(StandardFontFamily);
        synchronize();
    }
}

// Device-wide records

QString GRConfiguration::versionString() const
{
    // GRVersion is a public key, so this reads the standard defaults whichever account is current.
    return foundation::stringValue(valueForKey("GRVersion"));
}

void GRConfiguration::setVersionString(const QString &version)
{
    setValue(version, "GRVersion");
}

QVariantList GRConfiguration::positions() const
{
    return m_defaults.arrayForKey("GRPositions");
}

void GRConfiguration::setPositions(const QVariantList &positions)
{
    // Device records write m_defaults directly and bypass setValue, so no change notification is
    // posted.
    m_defaults.setObject(positions, "GRPositions");
}

bool GRConfiguration::needHintForDragPane() const
{
    return m_defaults.boolForKey("GRNeedHintForDragPane");
}

void GRConfiguration::setNeedHintForDragPane(bool need)
{
    m_defaults.setBool(need, "GRNeedHintForDragPane");
}

bool GRConfiguration::needHintForDragEdge() const
{
    return m_defaults.boolForKey("GRNeedHintForDragEdge");
}

void GRConfiguration::setNeedHintForDragEdge(bool need)
{
    m_defaults.setBool(need, "GRNeedHintForDragEdge");
}

bool GRConfiguration::appLaunched() const
{
    return m_defaults.boolForKey("GRAppLaunched");
}

void GRConfiguration::setAppLaunched(bool launched)
{
    m_defaults.setBool(launched, "GRAppLaunched");
}

QString GRConfiguration::accountEmail() const
{
    // GRAccountEmail and GRAccountPassword are public keys, shared by every account.
    return foundation::stringValue(valueForKey("GRAccountEmail"));
}

void GRConfiguration::setAccountEmail(const QString &email)
{
    setValue(email, "GRAccountEmail");
}

QString GRConfiguration::accountPassword() const
{
    return foundation::stringValue(valueForKey("GRAccountPassword"));
}

void GRConfiguration::setAccountPassword(const QString &password)
{
    setValue(password, "GRAccountPassword");
}

// Settings of the current account

int GRConfiguration::swipeMode() const
{
    return int(integerForKey("GRSwipeMode"));
}

void GRConfiguration::setSwipeMode(int mode)
{
    setObservedValue("swipeMode", qint64(mode), "GRSwipeMode");
}

int GRConfiguration::themeStyle() const
{
    return int(integerForKey("GRTheme"));
}

void GRConfiguration::setThemeStyle(int style)
{
    setObservedValue("themeStyle", qint64(style), "GRTheme");
}

int GRConfiguration::tagsShowType() const
{
    return int(integerForKey("kGRShowNewTags"));
}

void GRConfiguration::setTagsShowType(int type)
{
    // The plain setters go through setInteger or setBool and post only the generic notification,
    // with no key-value change.
    setInteger(type, "kGRShowNewTags");
}

bool GRConfiguration::showNewItems() const
{
    // Stored as 0 or 1 by setShowNewItems; any nonzero value reads as true.
    return integerForKey("kGRShowNewItems") != 0;
}

void GRConfiguration::setShowNewItems(bool show)
{
    setObservedValue("showNewItems", qint64(show ? 1 : 0), "kGRShowNewItems");
}

int GRConfiguration::feedSortType() const
{
    return int(integerForKey("GRSortFolderOrFeedType"));
}

void GRConfiguration::setFeedSortType(int type)
{
    setObservedValue("feedSortType", qint64(type), "GRSortFolderOrFeedType");
}

int GRConfiguration::downloadImages() const
{
    return int(integerForKey("GRDownloadImages"));
}

void GRConfiguration::setDownloadImages(int mode)
{
    setObservedValue("downloadImages", qint64(mode), "GRDownloadImages");
}

int GRConfiguration::downloadFullPost() const
{
    return int(integerForKey("GRDownloadFullPost"));
}

void GRConfiguration::setDownloadFullPost(int mode)
{
    setObservedValue("downloadFullPost", qint64(mode), "GRDownloadFullPost");
}

bool GRConfiguration::loadSummary() const
{
    return boolForKey("GRLoadSummary");
}

void GRConfiguration::setLoadSummary(bool load)
{
    setObservedValue("loadSummary", load, "GRLoadSummary");
}

QString GRConfiguration::fontFamily() const
{
    const QVariant family = settingForKey(FontFamilyKey);
    // An unset family returns a null QString, which setFontFamily turns back into removing the
    // key.
    return family.isValid() ? foundation::stringValue(family) : QString();
}

void GRConfiguration::setFontFamily(const QString &family)
{
    setObservedValue("fontFamily", family.isNull() ? QVariant() : QVariant(family), FontFamilyKey);
}

int GRConfiguration::fontSize() const
{
    return int(integerForKey(FontSizeKey));
}

void GRConfiguration::setFontSize(int size)
{
    setObservedValue("fontSize", qint64(size), FontSizeKey);
}

int GRConfiguration::showingGroup() const
{
    return int(integerForKey("GRShowingGroup"));
}

void GRConfiguration::setShowingGroup(int group)
{
    setObservedValue("showingGroup", qint64(group), "GRShowingGroup");
}

bool GRConfiguration::synchronizeItems() const
{
    return boolForKey("GRSynchronizeItems");
}

void GRConfiguration::setSynchronizeItems(bool synchronize)
{
    setBool(synchronize, "GRSynchronizeItems");
}

bool GRConfiguration::sortByOldest() const
{
    return boolForKey("GRTagSortOrder");
}

void GRConfiguration::setSortByOldest(bool oldestFirst)
{
    setBool(oldestFirst, "GRTagSortOrder");
}

int GRConfiguration::shortenType() const
{
    return int(integerForKey("GRShortenUrl"));
}

void GRConfiguration::setShortenType(int type)
{
    setInteger(type, "GRShortenUrl");
}

bool GRConfiguration::showUnreadBadge() const
{
    return boolForKey("GRShowUnreadBadge");
}

void GRConfiguration::setShowUnreadBadge(bool show)
{
    setBool(show, "GRShowUnreadBadge");
}

bool GRConfiguration::showMarkAllAsReadAlert() const
{
    return boolForKey("GRShowMarkAllAsReadAlert");
}

void GRConfiguration::setShowMarkAllAsReadAlert(bool show)
{
    setBool(show, "GRShowMarkAllAsReadAlert");
}

bool GRConfiguration::showKeepUnreadAlert() const
{
    return boolForKey("GRShowKeepUnreadAlert");
}

void GRConfiguration::setShowKeepUnreadAlert(bool show)
{
    setBool(show, "GRShowKeepUnreadAlert");
}

int GRConfiguration::recentItemsCount() const
{
    // The code is stored, not the count; for example, a stored 3 yields 50, and 0, 1 or 7 all
    // yield 15.
    switch (integerForKey("GRShowCount")) {
    case 2:
        return 25;
    case 3:
        return 50;
    case 4:
        return 100;
    default:
        return 15;
    }
}

void GRConfiguration::setRecentItemsCount(int code)
{
    setInteger(code, "GRShowCount");
}

QVariantMap GRConfiguration::deliciousAccessToken() const
{
    // A missing or non-map setting gives an empty map.
    return settingForKey("GRDeliciousAccessToken").toMap();
}

void GRConfiguration::setDeliciousAccessToken(const QVariantMap &token)
{
    setValue(token, "GRDeliciousAccessToken");
}

QStringList GRConfiguration::availableIntegrations() const
{
    QStringList names;
    // Names keep the integrationSwitches order, not the order in which services were switched on.
    for (const auto &[name, switchKey] : integrationSwitches()) {
        if (boolForKey(switchKey))
            names << name;
    }
    return names;
}

QString GRConfiguration::applicationName()
{
    return QStringLiteral("Quillfeed HD");
}

QString GRConfiguration::applicationBitlyUrl()
{
    // QStringLiteral needs QUILLFEED_SHORT_LINK to expand to a string literal.
    return QStringLiteral(QUILLFEED_SHORT_LINK);
}

QString GRConfiguration::applicationiTunesURL()
{
    return QStringLiteral(QUILLFEED_STORE_LINK);
}
